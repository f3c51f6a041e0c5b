// Baked ambient occlusion on a tiny scene: a floor with a box standing on it. The floor at
// the box's foot is darker than the floor in the open, the open floor and the box's top are
// not darkened at all, and a bake gives the same bytes every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "datagen/ambient_occlusion.h"
#include "datagen/mesh_builder.h"

namespace {

using datagen::Vec3;

// A 10 x 10 floor cut into 0.5-unit cells, with a unit cube on it in the middle.
datagen::MeshBuilder FloorWithBox() {
  datagen::MeshBuilder m;
  m.AddMaterial("floor.jpg");
  m.Panel({-5, 5, 0}, {10, 0, 0}, {0, -10, 0}, {0, 0, 1}, {}, 0, 0, 0.5);
  m.Box({-0.5, -0.5, 0}, {0.5, 0.5, 1}, {}, 0, 1.0, 63 & ~16);
  return m;
}

datagen::OcclusionScene SceneOf(const xfile::Mesh& mesh) {
  datagen::OcclusionScene scene;
  scene.AddMesh(mesh);
  scene.Build();
  return scene;
}

TEST(AmbientOcclusion, TheFootOfABoxIsDarkAndTheOpenIsNot) {
  const xfile::Mesh mesh = FloorWithBox().Build();
  const datagen::OcclusionScene scene = SceneOf(mesh);
  const Vec3 up{0, 0, 1};
  const double foot = scene.Openness({0.55, 0.1, 0}, up, 1.0);
  const double corner = scene.Openness({0.55, 0.55, 0}, up, 1.0);
  const double nearby = scene.Openness({1.2, 0.1, 0}, up, 1.0);
  EXPECT_LT(foot, 0.8);
  EXPECT_LT(foot, nearby);
  EXPECT_LT(nearby, 1.0);
  EXPECT_GT(corner, foot);  // beside the edge, only a quarter of the box is near
  // Nothing within reach: the open floor, the top of the box, the box's side looking away.
  EXPECT_EQ(scene.Openness({3, 3, 0}, up, 1.0), 1.0);
  EXPECT_EQ(scene.Openness({0, 0, 1}, up, 1.0), 1.0);
  // The side of the box sees the floor: darker low down than high up.
  EXPECT_LT(scene.Openness({0.5, 0, 0.05}, {1, 0, 0}, 1.0), scene.Openness({0.5, 0, 0.95}, {1, 0, 0}, 1.0));
}

TEST(AmbientOcclusion, VertexColoursDarkenOnlyWhereOccludedAndRepeatExactly) {
  xfile::Mesh mesh = FloorWithBox().Build();
  ASSERT_FALSE(mesh.hasVertexColors);
  const datagen::OcclusionScene scene = SceneOf(mesh);
  const datagen::OcclusionBake bake{.reach = 1.0, .strength = 0.8, .rays = 48, .baseColor = 0.95};
  xfile::Mesh baked = mesh;
  datagen::BakeVertexOcclusion(baked, scene, bake);
  ASSERT_TRUE(baked.hasVertexColors);
  const D3DCOLOR open = datagen::PackColor({0.95, 0.95, 0.95});
  int darkened = 0;
  for (const auto& v : baked.vertices) {
    const double fromBox = std::max(std::abs(v.position.x), std::abs(v.position.y));
    if (v.normal.z == 1 && fromBox > 1.6) {
      EXPECT_EQ(v.diffuse, open) << v.position.x << "," << v.position.y;
    }
    // The floor half a unit in front of a side of the box, and the foot of the box's sides.
    const double alongSide = std::min(std::abs(v.position.x), std::abs(v.position.y));
    const bool floorNear = v.normal.z == 1 && fromBox > 0.9 && fromBox < 1.1 && alongSide < 0.6;
    const bool sideFoot = v.normal.z == 0 && v.position.z == 0;
    if (floorNear || sideFoot) {
      EXPECT_LT(v.diffuse & 0xFF, open & 0xFF) << v.position.x << "," << v.position.y << "," << v.position.z;
      EXPECT_EQ(v.diffuse >> 24, 0xFFu);  // opaque as before
      ++darkened;
    }
  }
  EXPECT_GT(darkened, 0);

  // Existing colours are multiplied, not replaced.
  datagen::MeshBuilder tinted = FloorWithBox();
  xfile::Mesh red = tinted.Build();
  for (auto& v : red.vertices) v.diffuse = datagen::PackColor({1, 0, 0});
  red.hasVertexColors = true;
  datagen::BakeVertexOcclusion(red, scene, bake);
  for (const auto& v : red.vertices) EXPECT_EQ(v.diffuse & 0xFFFF, 0u);

  xfile::Mesh again = mesh;
  datagen::BakeVertexOcclusion(again, scene, bake);
  for (std::size_t i = 0; i < baked.vertices.size(); ++i) ASSERT_EQ(again.vertices[i].diffuse, baked.vertices[i].diffuse);
}

}  // namespace
