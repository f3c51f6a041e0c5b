// The .X reader against hand-made fixtures (tests/fixtures/xfile; binary and compressed ones
// come from make_fixtures.py), broken files, and, when present, a corpus of real files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/d3dx/xfile.h"
#include "tests/support/corpus_manifest.h"

namespace {

namespace fs = std::filesystem;

// XFILE_FIXTURES comes from the build, which must define it as the fixture folder.
std::string Fixture(const std::string& name) { return std::string(XFILE_FIXTURES) + "/" + name; }

xfile::ReadResult ReadFixture(const std::string& name) { return xfile::ReadMeshFile(Fixture(name)); }

// On a read failure this records a non-fatal failure carrying the reader's error and returns an
// empty Mesh. The calling test carries on, and its later checks on the empty mesh fail as well.
xfile::Mesh MustRead(const std::string& name) {
  auto result = ReadFixture(name);
  if (!result.value) {
    ADD_FAILURE() << name << ": " << result.error;
    return {};
  }
  return *std::move(result.value);
}

// What every mesh the reader returns must satisfy, whatever the file.
void ExpectWellFormed(const xfile::Mesh& mesh, const std::string& what) {
  SCOPED_TRACE(what);
  // Every face has become triangles by now, so there are exactly three indices per face. Widening
  // to std::size_t keeps faceCount * 3 from wrapping in 32 bits.
  ASSERT_EQ(mesh.indices.size(), std::size_t{mesh.faceCount} * 3);
  for (std::uint32_t index : mesh.indices) ASSERT_LT(index, mesh.vertices.size());
  ASSERT_FALSE(mesh.subsets.empty());
  // There is one subset per material, and the subsets must tile the index list in order with no
  // gap or overlap. For example, subsets of 12 and 24 indices must start at 0 and 12 and end at
  // 36.
  ASSERT_EQ(mesh.subsets.size(), mesh.materials.size());
  std::uint32_t next = 0;
  for (const auto& subset : mesh.subsets) {
    EXPECT_EQ(subset.firstIndex, next);
    next += subset.indexCount;
  }
  EXPECT_EQ(next, mesh.indices.size());
}

// Gives the face count of each subset in subset order (indexCount / 3), so cube.x yields {4, 8}.
std::vector<std::uint32_t> SubsetFaces(const xfile::Mesh& mesh) {
  std::vector<std::uint32_t> faces;
  for (const auto& subset : mesh.subsets) faces.push_back(subset.indexCount / 3);
  return faces;
}

// at() throws on a subset number past the list. The returned copy holds that subset's indices in
// draw order.
std::vector<std::uint32_t> SubsetIndices(const xfile::Mesh& mesh, std::size_t subset) {
  const auto& s = mesh.subsets.at(subset);
  return {mesh.indices.begin() + s.firstIndex, mesh.indices.begin() + s.firstIndex + s.indexCount};
}

// EXPECT_FLOAT_EQ lets each component differ by a few units in the last place.
void ExpectVector(const D3DVECTOR& actual, float x, float y, float z) {
  EXPECT_FLOAT_EQ(actual.x, x);
  EXPECT_FLOAT_EQ(actual.y, y);
  EXPECT_FLOAT_EQ(actual.z, z);
}

// Feeds an in-memory string to ReadMesh as raw bytes, so tests can build files inline or cut real
// files short without touching disk.
xfile::ReadResult ReadText(const std::string& text) {
  return xfile::ReadMesh(std::as_bytes(std::span(text.data(), text.size())));
}

// The expected coordinates of one vertex, found by its index in the reader's output list.
struct Position {
  std::uint32_t vertex;
  float x, y, z;
};

// Expectations for one good fixture. An empty positions list means only the counts are checked.
struct GoodFile {
  const char* file;
  std::size_t vertices;
  std::uint32_t faces;
  std::vector<std::uint32_t> subsetFaces;
  std::vector<Position> positions;
};

TEST(XFileFixtures, ReadsEveryEncodingAndLayout) {
  // Vertices 0 and 16 both sit at corner (-1,-1,-1): the reader splits a corner once per distinct
  // normal, so the copies appear further down the list.
  const std::vector<Position> cubeCorners = {{0, -1, -1, -1}, {7, 1, 1, 1}, {16, -1, -1, -1}};
  const std::vector<GoodFile> files = {
      {"cube.x", 24, 12, {4, 8}, cubeCorners},
      {"cube_bin.x", 24, 12, {4, 8}, cubeCorners},
      {"cube_bin64.x", 24, 12, {4, 8}, cubeCorners},
      {"cube_tzip.x", 24, 12, {4, 8}, cubeCorners},
      {"cube_bzip.x", 24, 12, {4, 8}, cubeCorners},
      // Several compressed chunks that refer back into earlier ones.
      {"grid_tzip.x", 1681, 3200, {3200}, {{0, 0, 0, 0}, {1680, 40, 0, 40}}},
      {"grid_bzip.x", 1681, 3200, {3200}, {{41, 0, 0, 1}, {1680, 40, 0, 40}}},
      {"frames.x", 12, 4, {4}, {{1, 1, 0, 0}, {3, 0, 0, 2}, {6, 0, 0, 5}, {9, 10, 1, 0}, {10, 9, 1, 0}}},
      {"ngon.x", 6, 7, {7}, {{2, 2, 1, 0}}},
      {"no_material_list.x", 3, 1, {1}, {{2, 0, 1, 0}}},
      {"material_ref.x", 6, 4, {3, 1}, {{5, 2, 1, 0}}},
      {"quirks.x", 4, 2, {2}, {{1, 1, 0, 0}, {2, 1, 1, 0}, {3, 0, 15, 0}}},
      {"vertex_colors.x", 3, 1, {1}, {}},
      {"merged.x", 10, 5, {1, 1, 3}, {{3, 5, 0, 0}, {9, 9, 1, 0}}},
      {"mesh_reference.x", 6, 2, {2}, {{1, 1, 0, 0}, {4, 1, 1, 0}}},
  };
  // The same checks run for every encoding of the cube, so all of them must produce identical
  // counts and corner positions.
  for (const auto& file : files) {
    SCOPED_TRACE(file.file);
    const xfile::Mesh mesh = MustRead(file.file);
    ExpectWellFormed(mesh, file.file);
    EXPECT_EQ(mesh.vertices.size(), file.vertices);
    EXPECT_EQ(mesh.faceCount, file.faces);
    EXPECT_EQ(SubsetFaces(mesh), file.subsetFaces);
    for (const auto& p : file.positions) {
      SCOPED_TRACE("vertex " + std::to_string(p.vertex));
      // ASSERT_LT ends this file's checks before an index past the vertex list could be read.
      ASSERT_LT(p.vertex, mesh.vertices.size());
      ExpectVector(mesh.vertices[p.vertex].position, p.x, p.y, p.z);
    }
  }
}

// The text cube is the reference. memcmp compares the float bits exactly, so any rounding
// difference on the binary or compressed paths fails, and so does -0 against 0.
TEST(XFileFixtures, BinaryAndCompressedEncodingsGiveTheTextResult) {
  const xfile::Mesh text = MustRead("cube.x");
  for (const char* file : {"cube_bin.x", "cube_bin64.x", "cube_tzip.x", "cube_bzip.x"}) {
    SCOPED_TRACE(file);
    const xfile::Mesh other = MustRead(file);
    ASSERT_EQ(other.vertices.size(), text.vertices.size());
    for (std::size_t i = 0; i < text.vertices.size(); ++i) {
      const auto& a = text.vertices[i];
      const auto& b = other.vertices[i];
      EXPECT_TRUE(std::memcmp(&a.position, &b.position, sizeof a.position) == 0 &&
                  std::memcmp(&a.normal, &b.normal, sizeof a.normal) == 0 && a.u == b.u &&
                  a.v == b.v)
          << "vertex " << i;
    }
    EXPECT_EQ(other.indices, text.indices);
    ASSERT_EQ(other.materials.size(), text.materials.size());
    for (std::size_t i = 0; i < text.materials.size(); ++i) {
      EXPECT_EQ(other.materials[i].textureFileName, text.materials[i].textureFileName);
      // For materials, only the texture name and the green diffuse channel are compared.
      EXPECT_FLOAT_EQ(other.materials[i].material.Diffuse.g, text.materials[i].material.Diffuse.g);
    }
    EXPECT_TRUE(other.hasNormals && other.hasTextureCoords && !other.hasVertexColors);
  }
}

// Each broken fixture must give no value and an error containing the listed fragment. Using find
// lets the message carry more detail around that fragment.
TEST(XFileFixtures, BrokenFilesFailWithTheirReason) {
  const std::vector<std::pair<const char*, const char*>> files = {
      {"empty.x", "empty"},
      {"short_header.x", "shorter than the 16-byte"},
      {"bad_magic.x", "not an .X file"},
      {"bad_version.x", "version \"0102\""},
      {"bad_format.x", "format \"cmp \""},
      {"bad_float_size.x", "float size \"0050\""},
      {"no_mesh.x", "no mesh with vertices"},
      {"truncated.x", "ends inside Mesh"},
      {"unbalanced_brace.x", "closes nothing"},
      {"vertex_index_out_of_range.x", "face 0 uses vertex 3, but the mesh has 3"},
      {"huge_vertex_count.x", "too short for the 4000000000 vertices"},
      {"unresolved_material.x", "{Missing} names no earlier Material"},
      {"material_index_out_of_range.x", "uses material 1, but the material list has 1"},
      {"material_count_mismatch.x", "declares 2 materials but holds 1"},
      {"normals_face_count.x", "MeshNormals lists 2 faces, but the mesh has 1"},
      {"normal_index_out_of_range.x", "uses normal 1, but MeshNormals has 1"},
      {"texture_coord_count.x", "MeshTextureCoords has 2 entries for 3 vertices"},
      {"color_index_out_of_range.x", "colours vertex 3"},
      {"unterminated_string.x", "no closing quote"},
      {"malformed_number.x", "malformed number 1.2.3"},
      {"empty_reference.x", "names nothing"},
      {"deep_nesting.x", "nest deeper"},
      {"reference_bomb.x", "more memory than its size justifies"},
      {"binary_unknown_token.x", "unknown token id 99"},
      {"binary_truncated_list.x", "longer than the rest of the file"},
      {"binary_name_too_long.x", "a name is longer than the rest of the file"},
      {"binary_list_too_long.x", "list of 1073741824 values is longer"},
      {"zip_bad_signature.x", "lacks its \"CK\" signature"},
      {"zip_corrupt_data.x", "is corrupt"},
      {"zip_chunk_size.x", "compressed chunk 1 unpacks to"},
      {"zip_total_size.x", "but the file declares"},
      {"zip_declared_huge.x", "more than this reader unpacks"},
      {"zip_truncated.x", "cut off"},
  };
  for (const auto& [file, reason] : files) {
    SCOPED_TRACE(file);
    const auto result = ReadFixture(std::string("broken/") + file);
    EXPECT_FALSE(result.value.has_value());
    EXPECT_NE(result.error.find(reason), std::string::npos) << "error: " << result.error;
  }
  // A path that does not exist is its own case, and the error must be exactly "not found".
  const auto missing = xfile::ReadMeshFile(Fixture("no/such/file.x"));
  EXPECT_FALSE(missing.value.has_value());
  EXPECT_EQ(missing.error, "not found");
}

// Every prefix of a good file is a truncated file: it must fail (or, for a prefix that
// still holds a whole mesh, succeed) without crashing.
TEST(XFileFixtures, EveryTruncationFailsCleanly) {
  // One text, one binary and one compressed encoding cover each reading path.
  for (const char* file : {"cube.x", "cube_bin.x", "cube_bzip.x"}) {
    std::ifstream in(Fixture(file), std::ios::binary);
    // istreambuf_iterator copies every byte, whitespace included, so the prefixes are true cuts of
    // the file.
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Sizes run from 0, the empty input, up to one byte short of the whole file.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
      const auto result = ReadText(bytes.substr(0, size));
      // A prefix that parses must still meet the same invariants as a full file. A prefix that
      // does not parse must come with an error message.
      if (result.value) {
        ExpectWellFormed(*result.value, std::string(file) + " cut at " + std::to_string(size));
      } else {
        EXPECT_FALSE(result.error.empty());
      }
    }
  }
}

TEST(XFileMesh, NormalsSplitVerticesByValueInFirstUseOrder) {
  const xfile::Mesh cube = MustRead("cube.x");
  ASSERT_EQ(cube.vertices.size(), 24u);
  // Face 2 (-y) meets corner 0 first after face 0 gave it -z: the copy is vertex 8.
  ExpectVector(cube.vertices[0].normal, 0, 0, -1);
  // Vertex 8 is the copy of corner 0 made when face 2 first reaches it with a normal different
  // from the -z it already has.
  ExpectVector(cube.vertices[8].position, -1, -1, -1);
  ExpectVector(cube.vertices[8].normal, 0, -1, 0);
  ExpectVector(cube.vertices[16].normal, -1, 0, 0);
  // Copies keep their source's texture coordinates.
  EXPECT_EQ(cube.vertices[23].u, cube.vertices[5].u);
  EXPECT_EQ(cube.vertices[23].v, cube.vertices[5].v);
  // Every triangle is flat: its three corners carry the same normal.
  for (std::size_t t = 0; t < cube.indices.size(); t += 3) {
    const auto& n = cube.vertices[cube.indices[t]].normal;
    for (int k = 1; k < 3; ++k) ExpectVector(cube.vertices[cube.indices[t + k]].normal, n.x, n.y, n.z);
  }

  // Two normal entries with one value do not split.
  const auto shared = ReadText(
      "xof 0303txt 0032\nMesh { 4; 0;0;0;, 1;0;0;, 0;1;0;, 1;1;0;;\n 2; 3;0,1,2;, 3;2,1,3;;\n"
      " MeshNormals { 2; 0;0;2;, 0;0;1;; 2; 3;0,0,0;, 3;1,1,1;; } }\n");
  ASSERT_TRUE(shared.value) << shared.error;
  EXPECT_EQ(shared.value->vertices.size(), 4u);
  ExpectVector(shared.value->vertices[3].normal, 0, 0, 1);  // normalised on reading
}

TEST(XFileMesh, FacesBecomeFansFromTheirFirstCorner) {
  const xfile::Mesh ngon = MustRead("ngon.x");
  EXPECT_EQ(ngon.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 0, 3, 4, 5, 0, 1, 5, 1, 2,
                                                     5, 2, 3, 5, 3, 4}));

  // Faces of fewer than three corners draw nothing, a face of none last or alone included,
  // with the corners listed by the faces or split by their normals.
  const struct {
    const char* faces;
    const char* normals;
    std::vector<std::uint32_t> indices;
  } cases[] = {
      {"3; 3;0,1,2;, 2;0,1;, 0;;", "", {0, 1, 2}},
      {"3; 3;0,1,2;, 2;0,1;, 0;;", " MeshNormals { 1; 0;0;1;; 3; 3;0,0,0;, 2;0,0;, 0;; }", {0, 1, 2}},
      {"1; 0;;", "", {}},
      {"1; 0;;", " MeshNormals { 1; 0;0;1;; 1; 0;; }", {}},
  };
  // Each case puts its face list, and sometimes a normals block, into the same three-vertex mesh.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.faces) + c.normals);
    const auto read = ReadText(std::string("xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;;\n ") + c.faces +
                               c.normals + " }\n");
    ASSERT_TRUE(read.value) << read.error;
    ExpectWellFormed(*read.value, "fewer than three corners");
    // Only the one full triangle survives; faces of zero or two corners add no indices, with or
    // without normals.
    EXPECT_EQ(read.value->indices, c.indices);
  }
}

TEST(XFileMesh, FrameTransformsApplyLocalThenParentToPositionsAndNormals) {
  const xfile::Mesh mesh = MustRead("frames.x");
  // The quarter turn about z sends the finger's normal (1,0,0) to (0,1,0); the parent's
  // translation does not touch normals.
  ASSERT_EQ(mesh.vertices.size(), 12u);
  EXPECT_TRUE(mesh.hasNormals);
  ExpectVector(mesh.vertices[9].normal, 0, 1, 0);
  ExpectVector(mesh.vertices[11].position, 10, 1, 1);
  ExpectVector(mesh.vertices[0].normal, 0, 0, 0);  // meshes without normals get none

  // Non-uniform scale keeps normals perpendicular to the surface.
  const auto scaled = ReadText(
      "xof 0303txt 0032\nFrame { FrameTransformMatrix { 2,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n"
      " Mesh { 3; 0;0;0;, 1;1;0;, 0;0;1;; 1; 3;0,1,2;;\n"
      "  MeshNormals { 1; 0.707107;-0.707107;0;; 1; 3;0,0,0;; } } }\n");
  ASSERT_TRUE(scaled.value) << scaled.error;
  const auto& n = scaled.value->vertices[0].normal;
  EXPECT_NEAR(n.x, 0.4472136, 1e-5);
  EXPECT_NEAR(n.y, -0.8944272, 1e-5);
}

TEST(XFileMesh, MaterialsFollowTheirListsAndSubsetsHoldTheirFaces) {
  const xfile::Mesh strip = MustRead("material_ref.x");
  ASSERT_EQ(strip.materials.size(), 2u);
  const D3DMATERIAL8& red = strip.materials[0].material;
  EXPECT_EQ(strip.materials[0].textureFileName, "red.jpg");
  // The reader sets the alpha of specular and ambient to 1.
  EXPECT_EQ(red.Diffuse.r, 1.0f);
  EXPECT_EQ(red.Power, 5.0f);
  EXPECT_EQ(red.Specular.a, 1.0f);
  EXPECT_EQ(red.Ambient.a, 1.0f);
  EXPECT_EQ(strip.materials[1].material.Diffuse.b, 1.0f);
  // Face 0 uses material 1; faces 1-3 repeat the last listed index, 0.
  EXPECT_EQ(SubsetIndices(strip, 0), (std::vector<std::uint32_t>{2, 1, 3, 2, 3, 4, 4, 3, 5}));
  EXPECT_EQ(SubsetIndices(strip, 1), (std::vector<std::uint32_t>{0, 1, 2}));

  // Texture names stay as written, backslashes and all.
  EXPECT_EQ(MustRead("cube.x").materials[0].textureFileName, "textures\\\\stone.jpg");
  EXPECT_EQ(MustRead("quirks.x").materials[0].textureFileName, "C:\\\\art\\\\bark.jpg");

  // No material list anywhere: one default grey material holds everything.
  const xfile::Mesh plain = MustRead("no_material_list.x");
  ASSERT_EQ(plain.materials.size(), 1u);
  EXPECT_EQ(plain.materials[0].material.Diffuse.r, 0.5f);
  EXPECT_EQ(plain.materials[0].material.Diffuse.a, 0.0f);
  EXPECT_EQ(plain.materials[0].material.Specular.g, 0.5f);
  EXPECT_TRUE(plain.materials[0].textureFileName.empty());

  // Later meshes' attributes follow the earlier meshes' materials; the list-less mesh at
  // the end joins the last subset instead of a subset nobody draws.
  const xfile::Mesh merged = MustRead("merged.x");
  // Subset 2 gathers indices from two meshes: its material's own faces first, then the list-less
  // mesh's triangles appended after them.
  EXPECT_EQ(SubsetIndices(merged, 0), (std::vector<std::uint32_t>{0, 2, 1}));
  EXPECT_EQ(SubsetIndices(merged, 1), (std::vector<std::uint32_t>{0, 1, 2}));
  EXPECT_EQ(SubsetIndices(merged, 2), (std::vector<std::uint32_t>{3, 4, 5, 3, 5, 6, 7, 8, 9}));
  EXPECT_EQ(merged.materials[2].material.Diffuse.b, 1.0f);
}

// The expected colours are packed ARGB values. Vertex 1, which has no entry, gets white with alpha
// 0.
TEST(XFileMesh, VertexColorsAreClampedAndUnlistedVerticesAreTransparentWhite) {
  const xfile::Mesh mesh = MustRead("vertex_colors.x");
  EXPECT_TRUE(mesh.hasVertexColors);
  EXPECT_EQ(mesh.vertices[0].diffuse, D3DCOLOR_ARGB(255, 255, 128, 0));
  EXPECT_EQ(mesh.vertices[1].diffuse, D3DCOLOR_ARGB(0, 255, 255, 255));
  EXPECT_EQ(mesh.vertices[2].diffuse, D3DCOLOR_ARGB(128, 255, 0, 64));
}

// The shared corpus of real files, as its manifest says D3DX takes each one: whether it
// loads, the material count it reports and, where known, the triangles of the merged mesh.
TEST(XFileCorpus, EveryFileAsTheManifestSays) {
  // XFILE_CORPUS comes from the build. When that folder is absent the test is skipped, not failed.
  const fs::path corpus = XFILE_CORPUS;
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus of real .X files at " << corpus;
  // Rows are keyed by column name; at() throws if a row lacks a column.
  const auto rows = corpus::ReadManifest(corpus);
  EXPECT_FALSE(rows.empty());
  for (const auto& row : rows) {
    const std::string& name = row.at("file");
    SCOPED_TRACE(name);
    const auto result = xfile::ReadMeshFile((corpus / name).string());
    const bool expectOk = row.at("expect_ok") == "1";
    // A load outcome that differs from the manifest ends the test, because the checks after it
    // assume the expected outcome.
    ASSERT_EQ(result.value.has_value(), expectOk) << result.error;
    if (!result.value) {
      EXPECT_FALSE(result.error.empty());
      continue;
    }
    ExpectWellFormed(*result.value, name);
    // The counts are compared as text because the manifest fields are strings.
    EXPECT_EQ(std::to_string(result.value->materials.size()), row.at("expect_materials"));
    // An empty expect_faces means the triangle count is unknown, so it goes unchecked.
    if (const std::string& faces = row.at("expect_faces"); !faces.empty()) {
      EXPECT_EQ(std::to_string(result.value->faceCount), faces);
    }
  }
}

}  // namespace
