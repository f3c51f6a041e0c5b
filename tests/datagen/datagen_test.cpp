// The data pack generator: the .X writer against our reader, every generated file through
// the demo's own loaders, the same bytes on every run, and the pack's fit with the cameras
// that film it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "platform/d3d8/gl_device.h"
#include "platform/d3dx/image.h"
#include "platform/d3dx/math.h"
#include "platform/d3dx/xfile.h"
#include "platform/d3dx/xfile_writer.h"
#include "platform/sound/mp3_decoder.h"
#include "render/assets.h"
#include "tests/platform/gl_test_support.h"
#include "tools/contact_sheet.h"
#include "datagen/dmath.h"
#include "datagen/pack.h"
#include "datagen/world.h"

namespace {

using datagen::Files;

std::span<const std::byte> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::byte*>(text.data()), text.size()};
}

// ---- the .X writer ----------------------------------------------------------------------

d3d8::Mesh TwoMaterialMesh() {
  d3d8::Mesh mesh;
  const float positions[4][3] = {{0, 0, 0}, {1.5f, 0, 0}, {1.5f, 2.25f, 0.000125f}, {-3, 12345.678f, -0.5f}};
  for (int i = 0; i < 4; ++i) {
    d3d8::Vertex v;
    v.position = {positions[i][0], positions[i][1], positions[i][2]};
    v.normal = {0, 0, 1};
    v.u = 0.25f * i;
    v.v = 1 - 0.25f * i;
    v.diffuse = 0xFF000000u | (0x40u * i);
    mesh.vertices.push_back(v);
  }
  mesh.indices = {0, 1, 2, 0, 2, 3};
  mesh.subsets = {{0, 3}, {3, 3}};
  xfile::Material stone, gold;
  stone.material.Diffuse = {0.5f, 0.25f, 0.125f, 1};
  stone.textureFileName = "stone.jpg";
  gold.material.Diffuse = {1, 0.75f, 0, 1};
  gold.textureFileName = "gold \"leaf\".jpg";  // a quote would end the string early
  mesh.materials = {stone, gold};
  mesh.faceCount = 2;
  mesh.hasNormals = mesh.hasTextureCoords = mesh.hasVertexColors = true;
  return mesh;
}

TEST(XFileWriter, WhatIsWrittenReadsBackTheSame) {
  const d3d8::Mesh original = TwoMaterialMesh();
  const std::string text = xfile::WriteText(original);
  const std::vector<std::byte> binary = xfile::WriteBinary(original);
  const std::vector<std::byte> compressed = xfile::WriteCompressed(original);
  struct Case {
    const char* format;
    std::span<const std::byte> file;
    const char* goldTexture;  // a text string cannot hold a quote; a binary one can
  };
  for (const Case& c : {Case{"text", Bytes(text), "gold _leaf_.jpg"}, Case{"binary", binary, "gold \"leaf\".jpg"},
                        Case{"compressed", compressed, "gold \"leaf\".jpg"}}) {
    SCOPED_TRACE(c.format);
    const auto& file = c.file;
    const xfile::ReadResult read = xfile::ReadMesh(file);
    ASSERT_TRUE(read.value) << read.error;
    const d3d8::Mesh& mesh = *read.value;
    ASSERT_EQ(mesh.vertices.size(), original.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
      const auto& a = mesh.vertices[i];
      const auto& b = original.vertices[i];
      EXPECT_NEAR(a.position.x, b.position.x, 1e-3);
      EXPECT_NEAR(a.position.y, b.position.y, 1e-3);
      EXPECT_NEAR(a.position.z, b.position.z, 1e-6);
      EXPECT_NEAR(a.u, b.u, 1e-6);
      EXPECT_NEAR(a.v, b.v, 1e-6);
      EXPECT_FLOAT_EQ(a.normal.z, 1);
      EXPECT_EQ(a.diffuse, b.diffuse) << "vertex " << i;
    }
    ASSERT_EQ(mesh.subsets.size(), 2u);
    EXPECT_EQ(mesh.subsets[0].indexCount, 3u);
    EXPECT_EQ(mesh.subsets[1].indexCount, 3u);
    EXPECT_EQ(mesh.materials[0].textureFileName, "stone.jpg");
    EXPECT_EQ(mesh.materials[1].textureFileName, c.goldTexture);
    EXPECT_FLOAT_EQ(mesh.materials[1].material.Diffuse.g, 0.75f);
    EXPECT_TRUE(mesh.hasVertexColors);
  }
  // Every FLOAT keeps its decimal point, whole numbers and zero too: strict readers refuse
  // "0;" where a FLOAT is declared.
  EXPECT_NE(text.find("  0.0;0.0;0.0;,\n"), std::string::npos);
  EXPECT_NE(text.find("  -3.0;12345.677734;-0.5;"), std::string::npos);
  EXPECT_NE(text.find("1.0;0.75;0.0;1.0;;"), std::string::npos);
  // Exponent notation is not understood by every .X parser.
  for (std::size_t i = text.find("\nMesh {"); i + 1 < text.size(); ++i)
    if ((text[i] == 'e' || text[i] == 'E') && std::isdigit(static_cast<unsigned char>(text[i - 1])) &&
        (text[i + 1] == '-' || text[i + 1] == '+' || std::isdigit(static_cast<unsigned char>(text[i + 1]))))
      FAIL() << "exponent near " << text.substr(i - 5, 12);
}

// A mesh whose binary form spans many 32 KiB chunks comes back whole from the compressed file,
// which is a small part of the text one.
TEST(XFileWriter, ALargeMeshSurvivesCompression) {
  d3d8::Mesh mesh = TwoMaterialMesh();
  mesh.vertices.clear();
  mesh.indices.clear();
  for (int i = 0; i < 30000; ++i) {
    d3d8::Vertex v;
    v.position = {static_cast<float>(i % 173), static_cast<float>(i / 173), static_cast<float>((i * 7919) % 101) / 8};
    v.normal = {0, 0, 1};
    v.u = static_cast<float>(i % 173) / 172;
    mesh.vertices.push_back(v);
    if (i >= 2) mesh.indices.insert(mesh.indices.end(), {std::uint32_t(i - 2), std::uint32_t(i - 1), std::uint32_t(i)});
  }
  mesh.subsets = {{0, static_cast<std::uint32_t>(mesh.indices.size() / 2 / 3 * 3)},
                  {static_cast<std::uint32_t>(mesh.indices.size() / 2 / 3 * 3),
                   static_cast<std::uint32_t>(mesh.indices.size() - mesh.indices.size() / 2 / 3 * 3)}};
  mesh.faceCount = static_cast<std::uint32_t>(mesh.indices.size() / 3);
  const std::vector<std::byte> compressed = xfile::WriteCompressed(mesh);
  EXPECT_LT(compressed.size(), xfile::WriteText(mesh).size() / 3);
  const xfile::ReadResult read = xfile::ReadMesh(compressed);
  ASSERT_TRUE(read.value) << read.error;
  ASSERT_EQ(read.value->vertices.size(), mesh.vertices.size());
  EXPECT_EQ(read.value->indices, mesh.indices);
  EXPECT_EQ(read.value->vertices.back().position.z, mesh.vertices.back().position.z);
  EXPECT_EQ(read.value->subsets[1].indexCount, mesh.subsets[1].indexCount);
}

TEST(XFileWriter, AMeshWithoutMaterialsStillDraws) {
  d3d8::Mesh mesh = TwoMaterialMesh();
  mesh.materials.clear();
  mesh.subsets.clear();
  const xfile::ReadResult read = xfile::ReadMesh(Bytes(xfile::WriteText(mesh)));
  ASSERT_TRUE(read.value) << read.error;
  ASSERT_EQ(read.value->subsets.size(), 1u);
  EXPECT_EQ(read.value->subsets[0].indexCount, 6u);
}

// ---- the deterministic elementary functions ------------------------------------------

TEST(DeterministicMath, AgreesWithTheLibraryToTheLastFewBits) {
  using namespace datagen::dm;
  for (double x : {-1000.25, -7.0, -3.14159, -1.0, -1e-9, 0.0, 0.3, 0.7853981633974483, 1.5707963267948966, 2.5, 6.28, 100.0, 12345.6}) {
    EXPECT_NEAR(Sin(x), std::sin(x), 4e-15 * std::max(1.0, std::fabs(x))) << x;
    EXPECT_NEAR(Cos(x), std::cos(x), 4e-15 * std::max(1.0, std::fabs(x))) << x;
    EXPECT_NEAR(Atan(x), std::atan(x), 1e-15) << x;
    EXPECT_NEAR(Atan2(x, 0.75), std::atan2(x, 0.75), 1e-15) << x;
    EXPECT_NEAR(Atan2(0.75, x), std::atan2(0.75, x), 1e-15) << x;
    EXPECT_NEAR(Tanh(x / 10), std::tanh(x / 10), 1e-15) << x;
  }
  for (double x : {-700.0, -20.0, -1.0, -1e-8, 0.0, 0.5, 1.0, 10.0, 300.0})
    EXPECT_NEAR(Exp(x) / std::exp(x), 1.0, 1e-14) << x;
  for (double x : {1e-300, 1e-5, 0.5, 0.7071, 1.0, 1.4142, 2.0, 10.0, 1e10, 1e300})
    EXPECT_NEAR(Log(x), std::log(x), 1e-14 * std::max(1.0, std::fabs(std::log(x)))) << x;
  EXPECT_NEAR(Pow(2, 0.5), std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(Pow(440, 1.0 / 12), std::pow(440, 1.0 / 12), 1e-14);
}

// ---- the generated pack -----------------------------------------------------------------

// The files of the pack but the music, each family made once, when a test first needs one
// of its files.
const std::vector<std::byte>& PackFile(const std::string& name) {
  static std::map<std::string, std::vector<std::byte>> made;
  static std::vector<std::string> familiesMade;
  if (auto it = made.find(name); it != made.end()) return it->second;
  for (const auto& family : datagen::Families()) {
    if (family.name == "music" || std::find(familiesMade.begin(), familiesMade.end(), family.name) != familiesMade.end())
      continue;
    familiesMade.emplace_back(family.name);
    for (auto& file : family.make()) made[file.name] = std::move(file.bytes);
    if (made.contains(name)) return made[name];
  }
  static const std::vector<std::byte> none;
  return none;
}

std::string NameInData(const char* demoName) {
  const std::string name = demoName;
  return name.substr(name.find('\\') + 1);
}

// Every file the demo loads is made, and loads through the demo's own loaders: the meshes
// with their parts and the normals and texture coordinates that lighting and texturing need,
// the images at sizes that need no resizing.
TEST(DataPack, EveryFileTheDemoLoadsIsMadeAndLoads) {
  std::vector<std::string> names;
  for (const AssetFile& asset : AssetFiles)
    if (asset.table != AssetTable::Music) names.push_back(NameInData(asset.file));
  const std::map<std::string, std::size_t> subsets{
      {"kapelle_innen.x", 1}, {"jesus.x", 6},    {"woman.x", 4},   {"kapelle.x", 1}, {"moench.x", 3},
      {"terrain.x", 1},       {"skydome.x", 1},  {"heavensgate.x", 1}, {"skydome2.x", 1}, {"tree.x", 1},
      {"picture.x", 1}};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const auto& bytes = PackFile(name);
    ASSERT_FALSE(bytes.empty());
    if (name.ends_with(".x")) {
      const xfile::ReadResult read = xfile::ReadMesh(bytes);
      ASSERT_TRUE(read.value) << read.error;
      const d3d8::Mesh& mesh = *read.value;
      EXPECT_EQ(mesh.subsets.size(), subsets.at(name));
      for (const auto& subset : mesh.subsets) EXPECT_GT(subset.indexCount, 0u);
      EXPECT_TRUE(mesh.hasNormals);
      EXPECT_TRUE(mesh.hasTextureCoords);
      EXPECT_LE(mesh.vertices.size(), 65535u);  // the demo asks for 16-bit indices
      for (const auto& v : mesh.vertices) {
        const float length = std::sqrt(v.normal.x * v.normal.x + v.normal.y * v.normal.y + v.normal.z * v.normal.z);
        ASSERT_NEAR(length, 1.0f, 1e-3f);
      }
    } else {
      const d3dx::ImageResult decoded = d3dx::DecodeJpeg(bytes);
      ASSERT_TRUE(decoded.value) << decoded.error;
      for (int side : {decoded.value->width, decoded.value->height}) {
        EXPECT_GE(side, 256);
        EXPECT_LE(side, 2048);
        EXPECT_EQ(side & (side - 1), 0) << side;
      }
    }
  }
}

// The tree atlas keys out nothing: a keyed texel would still write depth, and, minified, fade
// the rim of the card beside it. So every texel is opaque after the key, and none is near
// black beside a keyed one (the fringe the key would miss, were anything keyed again).
TEST(DataPack, TreeAtlasKeysOutNothing) {
  const d3dx::ImageResult decoded = d3dx::DecodeJpeg(PackFile("Treemaps.jpg"));
  ASSERT_TRUE(decoded.value) << decoded.error;
  d3d8::Image image = *decoded.value;
  const std::vector<std::uint8_t> colours = image.rgba;
  d3dx::ApplyColorKey(image, 0xFF000000);
  auto alpha = [&](int x, int y) { return image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3]; };
  auto nearBlack = [&](int x, int y) {
    const std::uint8_t* c = &colours[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return c[0] < 32 && c[1] < 32 && c[2] < 32 && (c[0] | c[1] | c[2]) != 0;
  };
  std::size_t keyed = 0, fringe = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      if (alpha(x, y) != 0) continue;
      if (keyed++ == 0) ADD_FAILURE() << "the texel " << x << "," << y << " is keyed";
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < image.width && ny < image.height && nearBlack(nx, ny)) ++fringe;
        }
    }
  EXPECT_EQ(keyed, 0u);
  EXPECT_EQ(fringe, 0u) << "near-black texels within 2 pixels of a keyed one";
}

// Calls `covered(x, y)` for every texel of a width x height atlas whose centre a triangle of
// the tree mesh covers, laid on the atlas by its texture coordinates (once per triangle).
void ForEachTreeTexel(const d3d8::Mesh& mesh, int width, int height, const std::function<void(int, int)>& covered) {
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    double x[3], y[3];
    for (int k = 0; k < 3; ++k) {
      const d3d8::Vertex& v = mesh.vertices[mesh.indices[i + k]];
      x[k] = v.u * width, y[k] = v.v * height;
    }
    const double area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (area == 0) continue;
    // A texel centre is covered when it lies on the inner side of all three edges.
    auto side = [&](int a, int b, double px, double py) {
      return ((x[b] - x[a]) * (py - y[a]) - (y[b] - y[a]) * (px - x[a])) * (area > 0 ? 1 : -1);
    };
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({x[0], x[1], x[2]}))));
    const int x1 = std::min(width - 1, static_cast<int>(std::ceil(std::max({x[0], x[1], x[2]}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({y[0], y[1], y[2]}))));
    const int y1 = std::min(height - 1, static_cast<int>(std::ceil(std::max({y[0], y[1], y[2]}))));
    for (int ty = y0; ty <= y1; ++ty)
      for (int tx = x0; tx <= x1; ++tx) {
        const double px = tx + 0.5, py = ty + 0.5;
        if (side(0, 1, px, py) >= 0 && side(1, 2, px, py) >= 0 && side(2, 0, px, py) >= 0) covered(tx, ty);
      }
  }
}

// Whatever side a tree is seen from, its cards draw no keyed texel: one would write depth
// over the trees behind it. Every texel whose centre a card covers must be opaque.
TEST(DataPack, TreeCardsDrawNoKeyedTexel) {
  const d3dx::ImageResult decoded = d3dx::DecodeJpeg(PackFile("Treemaps.jpg"));
  ASSERT_TRUE(decoded.value) << decoded.error;
  d3d8::Image atlas = *decoded.value;
  d3dx::ApplyColorKey(atlas, 0xFF000000);
  const xfile::ReadResult trees = xfile::ReadMesh(PackFile("tree.x"));
  ASSERT_TRUE(trees.value) << trees.error;
  std::size_t keyedTexels = 0, texels = 0;
  ForEachTreeTexel(*trees.value, atlas.width, atlas.height, [&](int tx, int ty) {
    ++texels;
    if (atlas.rgba[(static_cast<std::size_t>(ty) * atlas.width + tx) * 4 + 3] != 0) return;
    if (keyedTexels++ == 0) ADD_FAILURE() << "a card covers the keyed texel " << tx << "," << ty;
  });
  EXPECT_EQ(keyedTexels, 0u) << "keyed texels inside the tree cards, of " << texels;
  EXPECT_GT(texels, 1000000u);  // the cards were laid on the atlas at all
}

// Where a card reaches beyond its painted leaves and bark, the texels there still read as
// leaves and bark: a fill of one colour shows close up as a flat patch on the crown, in
// 8-texel steps, and widens a trunk with a flat band. So few of the 8 x 8 blocks wholly
// inside the cards are flat (every texel within 2 levels of the block's first, in every
// channel): some clumps are painted so, but a fill makes one block in six flat.
TEST(DataPack, TreeCardsShowNoFlatFill) {
  const d3dx::ImageResult decoded = d3dx::DecodeJpeg(PackFile("Treemaps.jpg"));
  ASSERT_TRUE(decoded.value) << decoded.error;
  const d3d8::Image& atlas = *decoded.value;
  const xfile::ReadResult trees = xfile::ReadMesh(PackFile("tree.x"));
  ASSERT_TRUE(trees.value) << trees.error;
  std::vector<std::uint8_t> inCard(static_cast<std::size_t>(atlas.width) * atlas.height, 0);
  ForEachTreeTexel(*trees.value, atlas.width, atlas.height,
                   [&](int tx, int ty) { inCard[static_cast<std::size_t>(ty) * atlas.width + tx] = 1; });
  std::size_t blocks = 0, flat = 0;
  for (int by = 0; by + 8 <= atlas.height; by += 8)
    for (int bx = 0; bx + 8 <= atlas.width; bx += 8) {
      bool inside = true, same = true;
      const std::uint8_t* first = &atlas.rgba[(static_cast<std::size_t>(by) * atlas.width + bx) * 4];
      for (int y = by; y < by + 8; ++y)
        for (int x = bx; x < bx + 8; ++x) {
          const std::size_t at = static_cast<std::size_t>(y) * atlas.width + x;
          inside = inside && inCard[at] != 0;
          for (int channel = 0; channel < 3; ++channel) same = same && std::abs(atlas.rgba[at * 4 + channel] - first[channel]) <= 2;
        }
      if (!inside) continue;
      ++blocks;
      flat += same ? 1 : 0;
    }
  ASSERT_GT(blocks, 10000u);
  EXPECT_LT(flat * 50, blocks) << flat << " of the " << blocks << " blocks inside the cards are flat";
}

// Every tree, near or scattered far over the hills, reaches down to the ground beneath it: a
// crown without its trunk floats (as when a card's outline, averaged over cells of texels,
// loses a thin painted trunk, or a trunk's tube is left out).
TEST(DataPack, EveryTreeStandsOnTheGround) {
  using namespace datagen::world;
  const xfile::ReadResult trees = xfile::ReadMesh(PackFile("tree.x"));
  ASSERT_TRUE(trees.value) << trees.error;
  for (const Tree& tree : Trees()) {
    const double ground = TerrainHeight(tree.x, tree.y);
    double lowest = HUGE_VAL;
    for (const d3d8::Vertex& v : trees.value->vertices)
      if (std::hypot(v.position.x - tree.x, v.position.y - tree.y) < TreeWidth(tree) / 4)
        lowest = std::min<double>(lowest, v.position.z);
    EXPECT_LT(lowest - ground, 0.02 * tree.height) << "the tree at " << tree.x << "," << tree.y;
  }
}

// The cameras circle the old tree. A flat piece of its crown seen edge-on shows as a streak of
// squeezed foliage, so no heading may see much of the crown so: the share of the tree's area
// (crown, wood and all) in faces within 5 degrees of edge-on, heading by heading round it.
TEST(DataPack, NoHeadingSeesMuchOfTheOldTreeEdgeOn) {
  const xfile::ReadResult trees = xfile::ReadMesh(PackFile("tree.x"));
  ASSERT_TRUE(trees.value) << trees.error;
  const d3d8::Mesh& mesh = *trees.value;
  const datagen::world::Tree& old = *std::find_if(datagen::world::Trees().begin(), datagen::world::Trees().end(),
                                                  [](const auto& tree) { return tree.kind == datagen::world::TreeKind::kOld; });
  const double reach = datagen::world::TreeWidth(old) / 2 + 2;
  struct Face {
    double area, normal[3];
  };
  std::vector<Face> faces;
  double total = 0;
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const d3d8::Vertex* v[3];
    bool near = true;
    for (int k = 0; k < 3; ++k) {
      v[k] = &mesh.vertices[mesh.indices[i + k]];
      near = near && std::hypot(v[k]->position.x - old.x, v[k]->position.y - old.y) < reach;
    }
    if (!near) continue;
    const double a[3] = {v[1]->position.x - v[0]->position.x, v[1]->position.y - v[0]->position.y, v[1]->position.z - v[0]->position.z};
    const double b[3] = {v[2]->position.x - v[0]->position.x, v[2]->position.y - v[0]->position.y, v[2]->position.z - v[0]->position.z};
    const double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length == 0) continue;
    faces.push_back({length / 2, {n[0] / length, n[1] / length, n[2] / length}});
    total += length / 2;
  }
  ASSERT_GT(total, 100.0);  // square metres: the old tree is there
  double worst = 0;
  int worstHeading = 0;
  for (int heading = 0; heading < 360; ++heading) {
    const double radians = heading * std::numbers::pi / 180;
    const double view[3] = {std::cos(radians), std::sin(radians), 0};
    double edgeOn = 0;
    for (const Face& face : faces)
      if (std::fabs(face.normal[2]) < 0.2 && std::fabs(face.normal[0] * view[0] + face.normal[1] * view[1]) < std::sin(5 * std::numbers::pi / 180))
        edgeOn += face.area;
    if (edgeOn / total > worst) worst = edgeOn / total, worstHeading = heading;
  }
  EXPECT_LT(worst, 0.15) << "seen from heading " << worstHeading << " degrees";
}

TEST(DataPack, GeneratingAgainGivesTheSameBytes) {
  for (const auto& family : datagen::Families()) {
    if (family.name == "music") continue;
    SCOPED_TRACE(std::string(family.name));
    for (const auto& file : family.make()) EXPECT_TRUE(file.bytes == PackFile(file.name)) << file.name;
  }
}

// Light baked into the pack: in the nave the floor under the pews is darker than the floor of
// the open aisle between them, and the statues carry their occlusion in their vertex colours,
// from the material's own brightness in the open down to dark in their folds.
TEST(DataPack, OcclusionIsBakedIntoTheNaveAndTheStatues) {
  const xfile::ReadResult nave = xfile::ReadMesh(PackFile("kapelle_innen.x"));
  ASSERT_TRUE(nave.value) << nave.error;
  ASSERT_TRUE(nave.value->hasVertexColors);
  double underPews = 0, aisle = 0;
  int underCount = 0, aisleCount = 0;
  for (const auto& v : nave.value->vertices) {
    if (v.position.z != 0 || v.normal.z < 0.99f || v.position.y < -9 || v.position.y > -2) continue;
    const double green = ((v.diffuse >> 8) & 0xFF) / 255.0;
    if (std::abs(v.position.x) < 0.6) aisle += green, ++aisleCount;
    if (std::abs(v.position.x) > 3 && std::abs(v.position.x) < 8) underPews += green, ++underCount;
  }
  ASSERT_GT(underCount, 0);
  ASSERT_GT(aisleCount, 0);
  EXPECT_LT(underPews / underCount, 0.9 * (aisle / aisleCount));

  for (const char* name : {"jesus.x", "woman.x", "moench.x"}) {
    SCOPED_TRACE(name);
    const xfile::ReadResult figure = xfile::ReadMesh(PackFile(name));
    ASSERT_TRUE(figure.value) << figure.error;
    ASSERT_TRUE(figure.value->hasVertexColors);
    unsigned darkest = 255, brightest = 0;
    for (const auto& v : figure.value->vertices) {
      darkest = std::min(darkest, v.diffuse & 0xFF);
      brightest = std::max(brightest, v.diffuse & 0xFF);
    }
    EXPECT_EQ(brightest, 242u);  // 0.95, the figures' material, where nothing is near
    EXPECT_LT(darkest, 140u);
  }
}

// The windows of the nave lie a few centimetres in front of their walls and shade nothing:
// at the windows' height the side walls are as light behind a window as between two, so no
// dark frame shows round the glass.
TEST(DataPack, TheNaveWindowsCastNoShadowOnTheirWalls) {
  const xfile::ReadResult nave = xfile::ReadMesh(PackFile("kapelle_innen.x"));
  ASSERT_TRUE(nave.value) << nave.error;
  unsigned darkest = 255, brightest = 0;
  int count = 0;
  for (const auto& v : nave.value->vertices) {
    const bool sideWall = std::abs(std::abs(v.position.x) - 11.5f) < 1e-3f && std::abs(v.normal.x) > 0.99f;
    if (!sideWall || v.position.z < 4.5f || v.position.z > 7.5f || std::abs(v.position.y) > 9) continue;
    const unsigned green = (v.diffuse >> 8) & 0xFF;
    darkest = std::min(darkest, green), brightest = std::max(brightest, green), ++count;
  }
  ASSERT_GT(count, 10);
  EXPECT_GE(darkest, brightest * 9 / 10) << count << " wall vertices";
}

// The beginning of the piece, rendered twice: the same bytes, and an MP3 that our own
// decoder plays at 44.1 kHz stereo for as long as asked, below full scale.
TEST(Music, AnExcerptIsRepeatableAndPlays) {
  const Files first = datagen::MakeMusic(6.0);
  const Files second = datagen::MakeMusic(6.0);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].name, "user@example.com3");
  ASSERT_FALSE(first[0].bytes.empty());
  EXPECT_TRUE(first[0].bytes == second[0].bytes);
  // 192 kbit/s for six seconds, give or take a frame.
  EXPECT_NEAR(static_cast<double>(first[0].bytes.size()), 6.0 * 192000 / 8, 1500);

  const std::string path = ::testing::TempDir() + "/datagen_music_excerpt.mp3";
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(first[0].bytes.data()), static_cast<std::streamsize>(first[0].bytes.size()));
  }
  auto opened = sound::Mp3Decoder::Open(path);
  ASSERT_TRUE(opened.value) << opened.error;
  auto& decoder = *opened.value;
  EXPECT_EQ(decoder->Format().rate, 44100);
  EXPECT_EQ(decoder->Format().channels, 2);
  std::vector<std::byte> chunk(decoder->ChunkCapacity());
  std::size_t frames = 0;
  int peak = 0;
  double energy = 0;
  for (;;) {
    const auto piece = decoder->Read(chunk);
    const auto* samples = reinterpret_cast<const std::int16_t*>(chunk.data());
    for (std::size_t i = 0; i < piece.bytes / 2; ++i) {
      peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
      energy += static_cast<double>(samples[i]) * samples[i];
    }
    frames += piece.bytes / 4;
    if (piece.status == sound::Mp3Decoder::Status::kEnd) break;
  }
  std::filesystem::remove(path);
  EXPECT_NEAR(frames / 44100.0, 6.0, 0.1);
  EXPECT_LT(peak, 32000);
  EXPECT_GT(energy / (2.0 * frames), 100.0 * 100.0);  // not silent
}

// The picture quad seen by the interlude's fixed camera: it fills the frame, and what is at
// the top left of the picture is at the top left of the screen.
TEST(DataPack, PictureFillsTheFrameTheRightWayRound) {
  auto device = gltest::MakeHeadlessDevice(160, 120);
  ASSERT_TRUE(device);
  const xfile::ReadResult read = xfile::ReadMesh(PackFile("picture.x"));
  ASSERT_TRUE(read.value) << read.error;
  ID3DXMesh* mesh = gltest::MakeMesh(*device, *read.value);
  ASSERT_TRUE(mesh);
  d3d8::Image marker = gltest::SolidImage(64, 64, 0, 0, 255);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      marker.rgba[(y * 64 + x) * 4] = 255;
      marker.rgba[(y * 64 + x) * 4 + 2] = 0;
    }
  IDirect3DTexture8* texture = gltest::MakeTexture(*device, {marker});
  ASSERT_TRUE(texture);

  D3DXMATRIX projection, view;
  D3DXMatrixPerspectiveFovRH(&projection, 0.78539819f, 1.3333f, 1.0f, 5000.0f);
  const D3DXVECTOR3 eye{0, 60.3f, 0}, at{0, 0, 0}, up{0, 0, 1};
  D3DXMatrixLookAtRH(&view, &eye, &at, &up);
  device->SetTransform(D3DTS_PROJECTION, &projection);
  device->SetTransform(D3DTS_VIEW, &view);
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF00FF00, 1.0f, 0);
  device->BeginScene();
  device->SetTexture(0, texture);
  device->DrawSubset(mesh, 0);
  device->EndScene();
  d3d8::Image frame;
  ASSERT_TRUE(device->ReadBackBuffer(frame));

  EXPECT_TRUE(gltest::Near(gltest::Pixel(frame, 6, 5), {255, 0, 0}, 8)) << "top left";
  EXPECT_TRUE(gltest::Near(gltest::Pixel(frame, 154, 5), {0, 0, 255}, 8)) << "top right";
  EXPECT_TRUE(gltest::Near(gltest::Pixel(frame, 6, 114), {0, 0, 255}, 8)) << "bottom left";
  for (auto [x, y] : {std::pair{0, 0}, {159, 0}, {0, 119}, {159, 119}})
    EXPECT_FALSE(gltest::Near(gltest::Pixel(frame, x, y), {0, 255, 0}, 8)) << "corner " << x << "," << y;
}

// ---- the contact sheet ------------------------------------------------------------------

TEST(ContactSheet, LaysFramesOutInRowsWithCaptionsUnder) {
  const std::vector<d3d8::Image> frames{gltest::SolidImage(40, 30, 255, 0, 0), gltest::SolidImage(40, 30, 0, 255, 0),
                                        gltest::SolidImage(40, 30, 0, 0, 255)};
  const d3d8::Image sheet = orchard::ContactSheet(frames, {"12000 ms", "50000 ms", "260000 ms"}, 2);
  // Two columns, two rows; each frame with its caption band below.
  ASSERT_GT(sheet.width, 80);
  ASSERT_GT(sheet.height, 60);
  auto at = [&](int x, int y) { return gltest::Pixel(sheet, x, y); };
  const int left = 4, right = 4 + 40 + 4;
  EXPECT_TRUE(gltest::Near(at(left + 20, 4 + 15), {255, 0, 0}));
  EXPECT_TRUE(gltest::Near(at(right + 20, 4 + 15), {0, 255, 0}));
  const int secondRow = sheet.height / 2 + 15;
  EXPECT_TRUE(gltest::Near(at(left + 20, secondRow), {0, 0, 255}));
  // Under the first frame some caption text stands out from the background.
  int bright = 0;
  for (int y = 4 + 30; y < 4 + 30 + 22; ++y)
    for (int x = left; x < left + 40; ++x) bright += at(x, y).r > 128;
  EXPECT_GT(bright, 10);
}

// ---- the layout against the camera paths -------------------------------------------------

struct Eye {
  double x, y, z;
};
constexpr double kDegree = 0.017453292;

// Eye positions of every exterior shot, sampled along the shot.
std::vector<Eye> ExteriorEyes() {
  std::vector<Eye> eyes;
  auto circle = [&](double cx, double cy, double r, double aDeg, double z) {
    eyes.push_back({cx + r * std::cos(aDeg * kDegree), cy + r * std::sin(aDeg * kDegree), z});
  };
  for (double u = 0; u < 3500; u += 25) circle(31.5, 24, 12, u / 25, 13);
  for (double u = 0; u < 10300; u += 25) circle(31.5, 12, 40, -u / 35, 10 + u / 1000);
  for (double u = 0; u < 3500; u += 25) circle(31.5, 24, 12, u / 25, 18);
  for (double u = 0; u < 12700; u += 25) eyes.push_back({40 - u / 300, 43, 3.3});
  for (double u = 0; u < 8000; u += 25) circle(-2, 33, 2.5, u / 90, 3);
  for (double u = 0; u < 3200; u += 25) circle(31.5, 24, 12 - u / 500, u / 25, 16 + u / 500);
  for (double u = 0; u < 8000; u += 25) eyes.push_back({-17, u / 457 - 7.5, 4});
  for (double u = 0; u < 8000; u += 25) eyes.push_back({18, 10 - u / 457, 4});
  for (double u = 0; u < 8000; u += 25) eyes.push_back({25 + u / 600, -10.5, 3.7});
  for (double u = 0; u < 8000; u += 25) eyes.push_back({33, u / 533 - 30, 6.25});
  for (double u = 0; u < 23000; u += 25) circle(0, 0, 12 + u / 400, u / 35, 5 + u / 500);
  for (double u = 0; u < 20000; u += 25) circle(-19.3, -20.5, 30 - u / 1250, u / 25, 18.5 - u / 2000);
  for (double u = 0; u < 20000; u += 25) eyes.push_back({-12, -20.5, 10 - u / 2500});
  for (double u = 0; u < 20000; u += 25) eyes.push_back({u / 2500 - 16.5, -20.5, 3.95});
  for (double u = 0; u < 10000; u += 25) circle(0, 0, 12 + u / 75, u / 20, 5 + u / 75);
  return eyes;
}

TEST(WorldLayout, ExteriorCamerasStayClearOfGroundChapelAndTrees) {
  using namespace datagen::world;
  // The near plane is one unit away and half as high as it is far, so an eye needs a little
  // more than half a unit of air below it.
  for (const Eye& e : ExteriorEyes()) {
    ASSERT_GT(e.z - TerrainHeight(e.x, e.y), 0.7) << e.x << "," << e.y << "," << e.z;
    const bool overChapel = e.x > kTowerX - kNaveHalfWidth - 1 && e.x < kTowerX + kNaveHalfWidth + 1 &&
                            e.y > kNaveSouth - 1 && e.y < kTowerY + kTowerHalf + 1;
    if (overChapel) {
      ASSERT_GT(e.z, kSpireTop + 1.3) << e.x << "," << e.y << "," << e.z;
    }
    // No tree's quad comes nearer than the near plane.
    for (const Tree& tree : Trees()) {
      const double ground = TerrainHeight(tree.x, tree.y);
      const double half = TreeWidth(tree) / 2;
      for (double angle : TreeQuadAngles(tree)) {
        const double dx = e.x - tree.x, dy = e.y - tree.y;
        const double along = dx * std::cos(angle) + dy * std::sin(angle);
        const double across = -dx * std::sin(angle) + dy * std::cos(angle);
        const double a = along - std::clamp(along, -half, half);
        const double h = e.z - std::clamp(e.z, ground - 0.25, ground + tree.height);
        ASSERT_GT(std::sqrt(a * a + across * across + h * h), 1.0)
            << "eye " << e.x << "," << e.y << "," << e.z << " at the tree at " << tree.x << "," << tree.y;
      }
    }
  }
  // The ground where the low shots look stays low.
  EXPECT_LT(TerrainHeight(-12, -20.5), 2.5);
  EXPECT_LT(TerrainHeight(kMonkX, kMonkY), 3.0);
  for (double x = -5; x <= 42; x += 1) EXPECT_LT(TerrainHeight(x, 43), 3.3 - 0.7) << x;
  // The hills rise towards the edge, where the sky meets them.
  EXPECT_GT(TerrainHeight(500, 0), 40);
  EXPECT_GT(TerrainHeight(0, -500), 40);
}

// The interior shots circle the statues inside the nave: the eye keeps clear of walls,
// ceiling, the beam across the chancel, the pews and the hanging lamps.
TEST(WorldLayout, InteriorCamerasStayInsideTheNave) {
  std::vector<Eye> eyes;
  auto circle = [&](double cy, double r, double aDeg, double z) {
    eyes.push_back({r * std::cos(aDeg * kDegree), cy + r * std::sin(aDeg * kDegree), z});
  };
  for (double u = 0; u < 12000; u += 20) eyes.push_back({u / 2400 - 2.5, 6.0, 6.5});
  for (double u = 0; u < 10000; u += 20) circle(1.75, 1.5 + u / 2500, u / 25, 2.4 + u / 7500);
  for (double u = 0; u < 10000; u += 20) circle(1.75, 5 + u / 5000, -u / 35, 4.3 + u / 2500);
  for (double u = 0; u < 8000; u += 20) eyes.push_back({0, 7, 4.5 + u / 1670});
  for (double u = 0; u < 20000; u += 20) circle(1.75, 5.6 + u / 5000, u / 20, 4.3 + u / 3400);
  for (double u = 0; u < 8000; u += 20) circle(4.9, 5.6 - u / 1500, u / 20, std::max(2.5, 7 - u / 1750));
  for (const Eye& e : eyes) {
    const double ceiling = 11.0 + (11.5 - std::fabs(e.x)) * 5.5 / 11.5 - 0.45;  // rafters hang below
    ASSERT_LT(std::fabs(e.x), 11.5 - 1.0) << e.x << "," << e.y << "," << e.z;
    ASSERT_GT(e.y, -10.5 + 1.0);
    ASSERT_LT(e.y, 14.5 - 1.0);
    ASSERT_LT(e.z, ceiling - 1.0) << e.x << "," << e.y << "," << e.z;
    if (std::fabs(e.y - 10.5) < 1.2) {
      ASSERT_LT(e.z, 11.225 - 1.0) << e.x << "," << e.y << "," << e.z;
    }
    const bool overPews = std::fabs(e.x) > 1.6 && std::fabs(e.x) < 9.8 &&
                          ((e.y > -9.3 && e.y < -0.7) || (e.y > 4.5 && e.y < 8.7));
    if (overPews) {
      ASSERT_GT(e.z, 1.12 + 0.7) << e.x << "," << e.y << "," << e.z;
    }
    for (double lampX : {-2.2, 2.2}) {
      const double dx = e.x - lampX, dy = e.y - 11.3, dz = e.z - 6.6;
      ASSERT_GT(std::sqrt(dx * dx + dy * dy + dz * dz), 1.3) << e.x << "," << e.y << "," << e.z;
    }
  }
}

// The finale flies along x = 0 at height 5, circling six units round its target as it passes
// the gate, then rises at the end of the avenue: nothing of the gate may stand in that tube.
TEST(WorldLayout, NothingStandsInTheFinalesFlightPath) {
  const xfile::ReadResult read = xfile::ReadMesh(PackFile("heavensgate.x"));
  ASSERT_TRUE(read.value) << read.error;
  for (const auto& v : read.value->vertices) {
    const auto& p = v.position;
    if (std::fabs(p.x) >= 7.2 || p.y > 520 || p.y < -660) continue;
    ASSERT_TRUE(p.z < 3.5 || p.z > 7.5) << p.x << "," << p.y << "," << p.z;
    if (p.y < -470) {
      ASSERT_LT(p.z, 1.0) << p.x << "," << p.y << "," << p.z;
    }
  }
}

}  // namespace
