// Leaving out the parts of a mesh that lie outside the view changes no pixel: the cluster
// test only gives up boxes that are wholly outside, and the device draws the same picture
// with and without it, while submitting fewer triangles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/d3d8/matrix.h"
#include "platform/d3d8/triangle_clusters.h"
#include "platform/d3dx/math.h"
#include "tests/platform/gl_test_support.h"

namespace {

constexpr float kFieldOfView = 0.785398f;  // 45 degrees

// Builds a right-handed look-at view with y up. The clip-space test and every ground shot below
// share it, so the eye and target points read as world positions.
D3DMATRIX View(D3DXVECTOR3 eye, D3DXVECTOR3 at) {
  D3DMATRIX view;
  const D3DXVECTOR3 up{0, 1, 0};
  D3DXMatrixLookAtRH(&view, &eye, &at, &up);
  return view;
}

// Near plane 1 and far plane 300 decide the depth cases below. The box at z -0.5 with half size
// 0.2 spans -0.3 to -0.7, wholly nearer than 1. The box at -400 with half size 10 spans -390 to
// -410, wholly beyond 300.
D3DMATRIX Projection(float aspect) {
  D3DMATRIX projection;
  D3DXMatrixPerspectiveFovRH(&projection, kFieldOfView, aspect, 1.0f, 300.0f);
  return projection;
}

// Only the index count, centre and half extents are set; every other cluster field keeps its
// default. The box runs from centre - half to centre + half on each axis.
d3d8::TriangleCluster Box(double x, double y, double z, double half) {
  d3d8::TriangleCluster cluster;
  cluster.indexCount = 3;
  cluster.centre[0] = x, cluster.centre[1] = y, cluster.centre[2] = z;
  for (double& e : cluster.halfExtent) e = half;
  return cluster;
}

// The same box with no depth, so that its distance to the eye is exactly 10.
d3d8::TriangleCluster Flat(d3d8::TriangleCluster box) {
  box.halfExtent[2] = 0;
  return box;
}

TEST(TriangleClusters, OnlyBoxesWhollyOutsideTheViewAreLeftOut) {
  // The eye at the origin looks down -z; the view is 100 x 100 pixels.
  const d3d8::ClipSpace clip = d3d8::MakeClipSpace(d3d8::IdentityMatrix(), View({0, 0, 0}, {0, 0, -1}),
                                                   Projection(1.0f), 100, 100, true);
  // At distance 10 the half-width of the view is 10 * tan(22.5 degrees), 4.142; a pixel
  // there is 0.083 wide.
  const double edge = 10.0 * std::tan(kFieldOfView / 2.0);
  // The two "pixel" cases bound the margin the test allows. At distance 10 a pixel is 0.083 wide.
  // A right face 0.04 beyond the edge (about half a pixel) still counts as inside. A right face
  // 0.25 beyond the edge (three pixels) counts as outside.
  struct Case {
    const char* name;
    d3d8::TriangleCluster box;
    bool outside;
  } cases[] = {
      {"in front", Box(0, 0, -10, 1), false},
      {"behind the eye", Box(0, 0, 10, 1), true},
      {"across the eye", Box(0, 0, 0, 2), false},
      {"nearer than the near plane", Box(0, 0, -0.5, 0.2), true},
      {"across the near plane", Box(0, 0, -1, 0.2), false},
      {"beyond the far plane", Box(0, 0, -400, 10), true},
      {"far to the left", Box(-edge - 3, 0, -10, 1), true},
      {"half a pixel left of the edge", Flat(Box(-edge - 0.04 - 0.5, 0, -10, 0.5)), false},
      {"three pixels left of the edge", Flat(Box(-edge - 0.25 - 0.5, 0, -10, 0.5)), true},
      {"above", Box(0, edge + 3, -10, 1), true},
      {"below, touching the edge", Box(0, -edge - 1, -10, 1), false},
      {"left and behind", Box(-50, 0, 20, 1), true},
  };
  // "below, touching the edge" has its top face exactly on the lower edge (centre -edge - 1, half
  // size 1), so touching is not outside. "across the eye" spans z -2 to 2 around the eye and must
  // be kept.
  for (const Case& c : cases) EXPECT_EQ(d3d8::OutsideView(c.box, clip), c.outside) << c.name;

  // This box sits behind the eye and would be left out if its size were known. An infinite half
  // extent must make OutsideView answer false, so the cluster is drawn.
  d3d8::TriangleCluster unknown = Box(0, 0, 10, 1);
  unknown.halfExtent[0] = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(d3d8::OutsideView(unknown, clip)) << "a box of unknown size is drawn";
}

TEST(TriangleClusters, RunsFollowTheSubsetInOrder) {
  const d3d8::Mesh field = gltest::QuadMesh({{0, 0, 1, 1, 0.5f}, {2, 0, 3, 1, 0.5f}, {4, 0, 5, 1, 0.5f}});
  const d3d8::Subset tail{3, 15};  // the subset starts within the first quad
  // The last argument groups the subset's 15 indices (5 triangles) two triangles at a time. That
  // gives runs of 6, 6 and 3 indices starting at indices 3, 9 and 15, in subset order.
  const auto clusters = d3d8::ClusterTriangles(field.vertices, field.indices, tail, 2);
  ASSERT_EQ(clusters.size(), 3u);
  EXPECT_EQ(clusters[0].firstIndex, 3u);
  EXPECT_EQ(clusters[0].indexCount, 6u);
  EXPECT_EQ(clusters[2].firstIndex, 15u);
  EXPECT_EQ(clusters[2].indexCount, 3u);
}

// A ground of 48 x 48 cells round the eye, textured in stripes and lit by a point light:
// the camera stands on it, so most of it is behind or beside the view.
d3d8::Mesh Ground() {
  // 49 x 49 vertices spaced 2 apart span -48 to 48 on x and z. A low sine and cosine wave lifts y
  // by at most 0.3, so the ground is not flat.
  constexpr int kCells = 48;
  constexpr float kSize = 2.0f;
  d3d8::Mesh mesh;
  for (int z = 0; z <= kCells; ++z)
    for (int x = 0; x <= kCells; ++x) {
      d3d8::Vertex v;
      const float px = (static_cast<float>(x) - kCells / 2.0f) * kSize, pz = (static_cast<float>(z) - kCells / 2.0f) * kSize;
      v.position = {px, 0.3f * std::sin(px * 0.7f) * std::cos(pz * 0.5f), pz};
      v.normal = {0, 1, 0};
      // u and v step a quarter per cell, so the 8 x 8 texture repeats every four cells.
      v.u = static_cast<float>(x) / 4.0f;
      v.v = static_cast<float>(z) / 4.0f;
      mesh.vertices.push_back(v);
    }
  for (int z = 0; z < kCells; ++z)
    for (int x = 0; x < kCells; ++x) {
      const auto at = [](int cx, int cz) { return static_cast<std::uint32_t>(cz * (kCells + 1) + cx); };
      // Each cell gives two triangles (six indices). 48 x 48 cells make 4608 triangles, the count
      // the whole-picture render must report.
      for (std::uint32_t i : {at(x, z), at(x, z + 1), at(x + 1, z), at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)})
        mesh.indices.push_back(i);
    }
  // One subset over every index with one material, so DrawSubset(ground, 0) draws the whole
  // ground.
  mesh.subsets.push_back({0, static_cast<std::uint32_t>(mesh.indices.size())});
  mesh.materials.resize(1);
  mesh.faceCount = static_cast<std::uint32_t>(mesh.indices.size() / 3);
  mesh.hasNormals = mesh.hasTextureCoords = true;
  return mesh;
}

TEST(TriangleClusters, TheDeviceDrawsTheSamePictureWithFewerTriangles) {
  auto device = gltest::MakeHeadlessDevice(160, 120);
  ASSERT_NE(device, nullptr) << "no head-less OpenGL 3.3 context";
  ID3DXMesh* ground = gltest::MakeMesh(*device, Ground());
  ASSERT_NE(ground, nullptr);
  d3d8::Image stripes = gltest::SolidImage(8, 8, 60, 160, 60, 255);
  // Each texel takes four bytes, so i * 4 is a red byte. The first 32 texels are the top four rows
  // of the 8 x 8 image, which become the red stripe.
  for (std::size_t i = 0; i < 32; ++i) stripes.rgba[i * 4] = 220;
  device->SetTexture(0, gltest::MakeTexture(*device, {stripes}));
  D3DLIGHT8 light;
  light.Type = D3DLIGHT_POINT;
  light.Diffuse = {0.9f, 0.9f, 0.8f, 0};
  light.Ambient = {0.2f, 0.2f, 0.2f, 0};
  light.Position = {3, 4, -6};
  light.Range = 60;
  light.Attenuation0 = 1;
  device->SetLight(0, &light);
  device->LightEnable(0, TRUE);
  D3DMATERIAL8 material;
  material.Diffuse = material.Ambient = {1, 1, 1, 1};
  device->SetMaterial(&material);
  // With face culling off, both windings are drawn, and the triangle counts can differ only
  // through the cluster test.
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  const D3DMATRIX projection = Projection(160.0f / 120.0f);
  device->SetTransform(D3DTS_PROJECTION, &projection);

  struct Shot {
    const char* name;
    D3DXVECTOR3 eye, at;
  } shots[] = {
      {"standing, looking along", {0, 1.5f, 0}, {10, 1.0f, -10}},
      {"at the rim, looking out", {46, 2, 46}, {80, 2, 80}},
      {"low, looking down", {-10, 3, 5}, {-12, 0, 2}},
      {"high, the whole ground", {0, 150, 1}, {0, 0, 0}},
  };
  for (const Shot& shot : shots) {
    SCOPED_TRACE(shot.name);
    const D3DMATRIX view = View(shot.eye, shot.at);
    device->SetTransform(D3DTS_VIEW, &view);
    // TakeCosts is called once before drawing to drop earlier counts. The second call then returns
    // only this frame's submitted triangles.
    auto render = [&](bool cull, std::size_t& triangles) {
      device->CullClustersOutsideView(cull);
      device->MeasureCosts(true);
      device->TakeCosts();
      device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030, 1.0f, 0);
      device->BeginScene();
      device->DrawSubset(ground, 0);
      device->EndScene();
      triangles = device->TakeCosts().triangles;
      device->MeasureCosts(false);
      d3d8::Image picture;
      EXPECT_TRUE(device->ReadBackBuffer(picture));
      return picture;
    };
    std::size_t all = 0, culled = 0;
    const d3d8::Image whole = render(false, all);
    const d3d8::Image parts = render(true, culled);
    EXPECT_EQ(all, 48u * 48u * 2u);
    EXPECT_TRUE(whole.rgba == parts.rgba) << "the pictures differ";
    // From 150 up, the view's half-width (about 62 units, more across) covers the ±48 ground. No
    // cluster is outside, so culling must submit every triangle.
    if (std::string_view(shot.name).starts_with("high")) {
      EXPECT_EQ(culled, all);
    } else {
      EXPECT_LT(culled, all) << "triangles submitted";
    }
  }
}

}  // namespace
