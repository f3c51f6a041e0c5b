// Parse throughput of our .X reader beside Assimp's importer, on text and binary grid
// meshes of about 1 MB and 20 MB (normals, texture coordinates, four materials), built in
// memory before timing.
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/d3dx/xfile.h"

namespace {

// A heightfield of (n + 1) x (n + 1) vertices spaced 0.25 apart, with n x n quads; n = 32 gives
// 1089 vertices and 1024 faces. The text and binary writers both read these arrays, so both kinds
// of file hold the same mesh.
struct Grid {
  int n = 0;  // quads per side
  std::vector<float> positions, normals, uvs;
  // quads holds four vertex indices per face, and materials holds one material index per face.
  std::vector<std::uint32_t> quads, materials;

  explicit Grid(int quadsPerSide) : n(quadsPerSide) {
    for (int j = 0; j <= n; ++j) {
      for (int i = 0; i <= n; ++i) {
        const float y = 0.5f * std::sin(i * 0.3f) * std::cos(j * 0.2f);
        positions.insert(positions.end(), {i * 0.25f, y, j * 0.25f});
        // The slopes are the derivatives of y with respect to i and j, divided by the 0.25 spacing
        // to make them per world unit. The normal is then (-dx, 1, -dz), normalised.
        const float dx = 0.15f * std::cos(i * 0.3f) * std::cos(j * 0.2f) / 0.25f;
        const float dz = -0.1f * std::sin(i * 0.3f) * std::sin(j * 0.2f) / 0.25f;
        const float length = std::sqrt(dx * dx + 1 + dz * dz);
        normals.insert(normals.end(), {-dx / length, 1 / length, -dz / length});
        uvs.insert(uvs.end(), {static_cast<float>(i) / n, static_cast<float>(j) / n});
      }
    }
    // Row-major vertex index: vertex (i, j) is j * (n + 1) + i, so with n = 32, vertex (1, 1) is
    // 34.
    const auto at = [&](int i, int j) { return static_cast<std::uint32_t>(j * (n + 1) + i); };
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        quads.insert(quads.end(), {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)});
        // Integer division puts each face in one quadrant, numbered 0 to 3. With n = 4, the face
        // at i = 3, j = 1 gets 2*3/4 + 2*(2*1/4) = 1 + 0 = 1.
        materials.push_back(static_cast<std::uint32_t>((2 * i / n) + 2 * (2 * j / n)));
      }
    }
  }
  std::size_t vertexCount() const { return positions.size() / 3; }
  std::size_t faceCount() const { return materials.size(); }
};

// ---- text ----

void AppendFloats(std::string& out, const float* values, int count, const char* end) {
  char buffer[32];
  for (int k = 0; k < count; ++k) {
    // Each value ends with ';', and the caller's `end` closes the vector: ",\n" between vectors
    // and ";\n" after the last.
    std::snprintf(buffer, sizeof buffer, "%.6f;", static_cast<double>(values[k]));
    out += buffer;
  }
  out += end;
}

void AppendFaces(std::string& out, const std::vector<std::uint32_t>& quads) {
  char buffer[64];
  for (std::size_t q = 0; q < quads.size(); q += 4) {
    // One face per line as "4;a,b,c,d;", followed by "," or, after the last face, ";".
    std::snprintf(buffer, sizeof buffer, "4;%u,%u,%u,%u;%s\n", quads[q], quads[q + 1], quads[q + 2],
                  quads[q + 3], q + 4 == quads.size() ? ";" : ",");
    out += buffer;
  }
}

std::string TextGrid(const Grid& grid) {
  // The header declares text format and 32-bit floats.
  std::string out = "xof 0303txt 0032\n\nMesh Grid {\n" + std::to_string(grid.vertexCount()) + ";\n";
  for (std::size_t v = 0; v < grid.vertexCount(); ++v)
    AppendFloats(out, &grid.positions[v * 3], 3, v + 1 == grid.vertexCount() ? ";\n" : ",\n");
  out += std::to_string(grid.faceCount()) + ";\n";
  AppendFaces(out, grid.quads);
  // The normals block repeats the face list unchanged, because each vertex has its normal at its
  // own index.
  out += "MeshNormals {\n" + std::to_string(grid.vertexCount()) + ";\n";
  for (std::size_t v = 0; v < grid.vertexCount(); ++v)
    AppendFloats(out, &grid.normals[v * 3], 3, v + 1 == grid.vertexCount() ? ";\n" : ",\n");
  out += std::to_string(grid.faceCount()) + ";\n";
  AppendFaces(out, grid.quads);
  out += "}\nMeshTextureCoords {\n" + std::to_string(grid.vertexCount()) + ";\n";
  for (std::size_t v = 0; v < grid.vertexCount(); ++v)
    AppendFloats(out, &grid.uvs[v * 2], 2, v + 1 == grid.vertexCount() ? ";\n" : ",\n");
  out += "}\nMeshMaterialList {\n4;\n" + std::to_string(grid.faceCount()) + ";\n";
  for (std::size_t f = 0; f < grid.faceCount(); ++f)
    out += std::to_string(grid.materials[f]) + (f + 1 == grid.faceCount() ? ";;\n" : ",\n");
  for (int m = 0; m < 4; ++m)
    out += "Material {\n0.8;0.8;0.8;1.0;;\n10.0;\n0.2;0.2;0.2;;\n0.0;0.0;0.0;;\n"
           "TextureFilename { \"texture" + std::to_string(m) + ".jpg\"; }\n}\n";
  out += "}\n}\n";
  return out;
}

// ---- binary, packed the way Microsoft's writer packs it ----

class BinaryWriter {
 public:
  explicit BinaryWriter(std::string& out) : out_(out) {}
  // Token ids are those of the binary .X format: 1 name, 2 string, 6 integer list, 7 float list,
  // 10 and 11 braces, 20 semicolon. All values go out in host byte order.
  void Token(std::uint16_t id) { Raw(&id, 2); }
  // A name is token 1, then a 32-bit length, then the characters with no terminator.
  void Name(const std::string& name) {
    Token(1);
    Dword(static_cast<std::uint32_t>(name.size()));
    out_ += name;
  }
  void String(const std::string& text) {
    Token(2);
    Dword(static_cast<std::uint32_t>(text.size()));
    out_ += text;
    Token(20);  // ';'
  }
  // An integer list is token 6, a count, then count 4-byte values.
  void Ints(const std::vector<std::uint32_t>& values) {
    Token(6);
    Dword(static_cast<std::uint32_t>(values.size()));
    Raw(values.data(), values.size() * 4);
  }
  // Floats take 4 bytes each, matching the 32-bit float size the header declares.
  void Floats(const std::vector<float>& values) {
    Token(7);
    Dword(static_cast<std::uint32_t>(values.size()));
    Raw(values.data(), values.size() * 4);
  }
  // Open writes only a template name and a brace. For that reason BinaryGrid writes the Mesh
  // header, which has an instance name, by hand.
  void Open(const std::string& type) {
    Name(type);
    Token(10);
  }
  void Close() { Token(11); }

 private:
  void Dword(std::uint32_t value) { Raw(&value, 4); }
  void Raw(const void* data, std::size_t size) { out_.append(static_cast<const char*>(data), size); }
  std::string& out_;
};

// Holds the face count, then for each face a 4 and its four indices: 1 + 5 * faces values, which
// is 5121 for n = 32.
std::vector<std::uint32_t> FaceList(const Grid& grid) {
  std::vector<std::uint32_t> list = {static_cast<std::uint32_t>(grid.faceCount())};
  for (std::size_t q = 0; q < grid.quads.size(); q += 4)
    list.insert(list.end(), {4, grid.quads[q], grid.quads[q + 1], grid.quads[q + 2], grid.quads[q + 3]});
  return list;
}

std::string BinaryGrid(const Grid& grid) {
  std::string out = "xof 0303bin 0032";
  BinaryWriter w(out);
  const auto count = static_cast<std::uint32_t>(grid.vertexCount());
  const std::vector<std::uint32_t> faces = FaceList(grid);
  // Template name, then instance name, then the opening brace.
  w.Name("Mesh");
  w.Name("Grid");
  w.Token(10);
  w.Ints({count});
  w.Floats(grid.positions);
  w.Ints(faces);
  w.Open("MeshNormals");
  w.Ints({count});
  w.Floats(grid.normals);
  w.Ints(faces);
  w.Close();
  w.Open("MeshTextureCoords");
  w.Ints({count});
  w.Floats(grid.uvs);
  w.Close();
  w.Open("MeshMaterialList");
  // Material count 4, face count, then one material index per face, all in a single integer list.
  std::vector<std::uint32_t> list = {4, static_cast<std::uint32_t>(grid.faceCount())};
  list.insert(list.end(), grid.materials.begin(), grid.materials.end());
  w.Ints(list);
  for (int m = 0; m < 4; ++m) {
    w.Open("Material");
    // The eleven material values in text order (colour, power, specular, emissive) go in one float
    // list.
    w.Floats({0.8f, 0.8f, 0.8f, 1.0f, 10.0f, 0.2f, 0.2f, 0.2f, 0.0f, 0.0f, 0.0f});
    w.Open("TextureFilename");
    w.String("texture" + std::to_string(m) + ".jpg");
    w.Close();
    w.Close();
  }
  // The first Close ends MeshMaterialList; the second ends the Mesh.
  w.Close();
  w.Close();
  return out;
}

// The grid whose file comes closest to the wanted size (sizes grow with n squared), made
// once per kind and size.
const std::string& File(bool binary, std::size_t megabytes) {
  static std::map<std::pair<bool, std::size_t>, std::string> cache;
  // operator[] inserts an empty string on first use, so an empty entry means the file has not been
  // built yet.
  std::string& file = cache[{binary, megabytes}];
  if (file.empty()) {
    const auto make = binary ? BinaryGrid : TextGrid;
    // The probe measures the bytes of a 32 x 32 grid. Since size grows with n squared, n = 32 *
    // sqrt(wanted / probe). For example, a 256 KiB probe and 1 MiB wanted give a ratio of 4, so n
    // = 64.
    const double probe = static_cast<double>(make(Grid(32)).size());
    file = make(Grid(static_cast<int>(32 * std::sqrt((megabytes << 20) / probe))));
  }
  return file;
}

void Ours(benchmark::State& state, const std::string& file) {
  // The reader gets a byte view over the string's own storage.
  const auto bytes = std::as_bytes(std::span(file.data(), file.size()));
  std::size_t vertices = 0;
  for (auto _ : state) {
    // Only the parse is timed. A failed read stops this benchmark with the reader's error.
    const xfile::ReadResult result = xfile::ReadMesh(bytes);
    if (!result.value) {
      state.SkipWithError(result.error.c_str());
      return;
    }
    // The last iteration's vertex count becomes a counter, so both readers' results can be
    // compared for the same file.
    vertices = result.value->vertices.size();
    benchmark::DoNotOptimize(result.value->indices.data());
  }
  // Reporting bytes processed lets the output show throughput per second.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
  state.counters["vertices"] = static_cast<double>(vertices);
  // fileMB is counted in units of 1 << 20 bytes.
  state.counters["fileMB"] = static_cast<double>(file.size()) / (1 << 20);
}

void Assimp(benchmark::State& state, const std::string& file) {
  std::size_t vertices = 0;
  for (auto _ : state) {
    // A new importer is made each iteration. Each parse starts fresh, and the previous scene is
    // freed inside the timed loop.
    Assimp::Importer importer;
    // Flags 0 request no post-processing. The "x" hint names the format, since memory carries no
    // file extension.
    const aiScene* scene = importer.ReadFileFromMemory(file.data(), file.size(), 0, "x");
    if (scene == nullptr || scene->mNumMeshes == 0) {
      state.SkipWithError(importer.GetErrorString());
      return;
    }
    vertices = 0;
    // Vertices are summed over every mesh the importer returns.
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) vertices += scene->mMeshes[m]->mNumVertices;
    benchmark::DoNotOptimize(scene);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
  state.counters["vertices"] = static_cast<double>(vertices);
  state.counters["fileMB"] = static_cast<double>(file.size()) / (1 << 20);
}

void RegisterAll() {
  // Each size gets four benchmarks (text and binary, ours and Assimp), with names such as
  // "text_20MB/assimp".
  for (std::size_t mb : {1, 20}) {
    const std::string size = std::to_string(mb) + "MB";
    // The lambda calls File when the benchmark first runs. The file is therefore built before any
    // timed loop and is shared by both readers of the same kind and size.
    benchmark::RegisterBenchmark(("text_" + size + "/ours").c_str(),
                                 [mb](benchmark::State& s) { Ours(s, File(false, mb)); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("text_" + size + "/assimp").c_str(),
                                 [mb](benchmark::State& s) { Assimp(s, File(false, mb)); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("binary_" + size + "/ours").c_str(),
                                 [mb](benchmark::State& s) { Ours(s, File(true, mb)); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("binary_" + size + "/assimp").c_str(),
                                 [mb](benchmark::State& s) { Assimp(s, File(true, mb)); })
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  // Any argument the library did not recognise ends the program with status 1.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
