/*
 * Serialises a Mesh as a DirectX .X file in three forms with one layout: a Mesh object with
 * positions and triangles, nested MeshNormals and MeshTextureCoords, optional MeshVertexColors,
 * and a MeshMaterialList holding Material objects. WriteText builds the text form with template
 * declarations in front. WriteBinary builds the token form through BinaryStream. WriteCompressed
 * takes WriteBinary's bytes and deflates everything after their 16-byte header in separate chunks.
 * Text and binary both take their material list and per-face material indices from
 * MaterialsToWrite and FaceMaterials, so all three forms agree on them.
 */
#include "platform/d3dx/xfile_writer.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

#include <zlib.h>

namespace xfile {
namespace {

// Material index of every triangle, from the subsets; uncovered triangles keep 0.
std::vector<std::uint32_t> FaceMaterials(const Mesh& mesh) {
  // One entry per whole triangle; a trailing one or two indices get no entry.
  std::vector<std::uint32_t> faceMaterial(mesh.indices.size() / 3, 0);
  // Later subsets overwrite earlier ones where their face ranges overlap.
  for (std::size_t s = 0; s < mesh.subsets.size(); ++s) {
    const Subset& subset = mesh.subsets[s];
    // Index ranges become face ranges by dividing by 3: firstIndex 6 and indexCount 9 cover faces
    // 2, 3 and 4.
    const std::size_t first = subset.firstIndex / 3;
    const std::size_t count = subset.indexCount / 3;
    // The size check drops whatever part of a subset runs past the index list.
    for (std::size_t f = first; f < first + count && f < faceMaterial.size(); ++f)
      faceMaterial[f] = static_cast<std::uint32_t>(s);
  }
  return faceMaterial;
}

std::vector<Material> MaterialsToWrite(const Mesh& mesh) {
  if (!mesh.materials.empty()) return mesh.materials;
  Material white;
  white.material.Diffuse = {1, 1, 1, 1};
  return {white};
}

// Fixed notation, at most six decimals, no trailing zeros beyond the first decimal, no "-0".
// Every number keeps its decimal point ("25.0", not "25"): FLOAT members written as whole
// numbers are refused by some readers.
void AppendNumber(std::string& out, float value) {
  char buffer[64];
  // Converted through double with six fixed decimals, so 0.1f prints as "0.100000" before
  // trimming.
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                    std::chars_format::fixed, 6);
  // A failed conversion is written as zero.
  if (error != std::errc()) {
    out += "0.0";
    return;
  }
  // Zeros are cut while the digit before them is not the point, so "25.000000" ends as "25.0" and
  // "1.250000" as "1.25"; fixed notation always puts a point in the buffer, so the loop stops
  // there.
  char* last = end;
  while (last[-1] == '0' && last[-2] != '.') --last;
  std::string_view text(buffer, static_cast<std::size_t>(last - buffer));
  // Small negatives such as -0.0000001 round to "-0.000000", which trims to "-0.0".
  if (text == "-0.0") text = "0.0";
  out += text;
}

void AppendInteger(std::string& out, std::uint64_t value) {
  // 24 bytes hold the 20 digits of the largest 64-bit value, so the conversion has room for any
  // input.
  char buffer[24];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)error;
  out.append(buffer, end);
}

void AppendFloats(std::string& out, std::initializer_list<float> values) {
  // Every value, the last one included, gets its ';'; the caller then adds ',' between elements or
  // ';' to close the list.
  for (float v : values) {
    AppendNumber(out, v);
    out += ';';
  }
}

// Texture names hold no quote in a valid file: a quote would end the string early.
std::string SafeTextureName(const std::string& name) {
  std::string safe = name;
  for (char& c : safe)
    if (c == '"') c = '_';
  return safe;
}

// Declarations of every template the text body uses, written ahead of the data. Material and Mesh
// end in [...] so that they can hold TextureFilename and the Mesh* children.
constexpr std::string_view kTemplates =
    "template Header {\n <3D82AB43-62DA-11cf-AB39-0020AF71E433>\n WORD major;\n WORD minor;\n"
    " DWORD flags;\n}\n\n"
    "template Vector {\n <3D82AB5E-62DA-11cf-AB39-0020AF71E433>\n FLOAT x;\n FLOAT y;\n"
    " FLOAT z;\n}\n\n"
    "template Coords2d {\n <F6F23F44-7686-11cf-8F52-0040333594A3>\n FLOAT u;\n FLOAT v;\n}\n\n"
    "template ColorRGBA {\n <35FF44E0-6C7C-11cf-8F52-0040333594A3>\n FLOAT red;\n"
    " FLOAT green;\n FLOAT blue;\n FLOAT alpha;\n}\n\n"
    "template ColorRGB {\n <D3E16E81-7835-11cf-8F52-0040333594A3>\n FLOAT red;\n"
    " FLOAT green;\n FLOAT blue;\n}\n\n"
    "template IndexedColor {\n <1630B820-7842-11cf-8F52-0040333594A3>\n DWORD index;\n"
    " ColorRGBA indexColor;\n}\n\n"
    "template TextureFilename {\n <A42790E1-7810-11cf-8F52-0040333594A3>\n STRING filename;\n}\n\n"
    "template Material {\n <3D82AB4D-62DA-11cf-AB39-0020AF71E433>\n ColorRGBA faceColor;\n"
    " FLOAT power;\n ColorRGB specularColor;\n ColorRGB emissiveColor;\n [...]\n}\n\n"
    "template MeshFace {\n <3D82AB5F-62DA-11cf-AB39-0020AF71E433>\n DWORD nFaceVertexIndices;\n"
    " array DWORD faceVertexIndices[nFaceVertexIndices];\n}\n\n"
    "template MeshTextureCoords {\n <F6F23F40-7686-11cf-8F52-0040333594A3>\n"
    " DWORD nTextureCoords;\n array Coords2d textureCoords[nTextureCoords];\n}\n\n"
    "template MeshVertexColors {\n <1630B821-7842-11cf-8F52-0040333594A3>\n"
    " DWORD nVertexColors;\n array IndexedColor vertexColors[nVertexColors];\n}\n\n"
    "template MeshMaterialList {\n <F6F23F42-7686-11cf-8F52-0040333594A3>\n DWORD nMaterials;\n"
    " DWORD nFaceIndexes;\n array DWORD faceIndexes[nFaceIndexes];\n"
    " [Material <3D82AB4D-62DA-11cf-AB39-0020AF71E433>]\n}\n\n"
    "template MeshNormals {\n <F6F23F43-7686-11cf-8F52-0040333594A3>\n DWORD nNormals;\n"
    " array Vector normals[nNormals];\n DWORD nFaceNormals;\n"
    " array MeshFace faceNormals[nFaceNormals];\n}\n\n"
    "template Mesh {\n <3D82AB44-62DA-11cf-AB39-0020AF71E433>\n DWORD nVertices;\n"
    " array Vector vertices[nVertices];\n DWORD nFaces;\n array MeshFace faces[nFaces];\n"
    " [...]\n}\n\n";

// "3;a,b,c;" for every triangle, the list closed by ";" after the last one.
void AppendFaces(std::string& out, const Mesh& mesh) {
  const std::size_t faces = mesh.indices.size() / 3;
  AppendInteger(out, faces);
  out += ";\n";
  for (std::size_t f = 0; f < faces; ++f) {
    out += "  3;";
    AppendInteger(out, mesh.indices[3 * f]);
    out += ',';
    AppendInteger(out, mesh.indices[3 * f + 1]);
    out += ',';
    AppendInteger(out, mesh.indices[3 * f + 2]);
    // Example with triangles 0,1,2 and 2,1,3: "2;" then "  3;0,1,2;," and "  3;2,1,3;;", where the
    // double semicolon closes the face array.
    out += f + 1 < faces ? ";,\n" : ";;\n";
  }
}

// Little-endian fields of the binary format.
void PutU16(std::vector<std::byte>& out, std::uint16_t v) {
  // Low byte first: 0x1234 is written as 0x34, 0x12.
  out.push_back(std::byte(v & 0xFF));
  out.push_back(std::byte(v >> 8));
}
void PutU32(std::vector<std::byte>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(std::byte((v >> (8 * i)) & 0xFF));
}

// Appends binary tokens to bytes. Each call writes a 16-bit token code, and names, strings and
// lists follow it with a 32-bit count and the payload. Every Open writes a name and an opening
// token and must be matched by a Close.
class BinaryStream {
 public:
  std::vector<std::byte> bytes;

  void Name(std::string_view name) {
    PutU16(bytes, 1);
    PutU32(bytes, static_cast<std::uint32_t>(name.size()));
    // Raw bytes with no terminator; the count alone gives the length.
    for (char c : name) bytes.push_back(std::byte(c));
  }
  // Unlike Name, a string is followed by a terminator token of its own.
  void String(std::string_view text) {
    PutU16(bytes, 2);
    PutU32(bytes, static_cast<std::uint32_t>(text.size()));
    for (char c : text) bytes.push_back(std::byte(c));
    PutU16(bytes, 20);  // ';'
  }
  void IntegerList(const std::vector<std::uint32_t>& values) {
    PutU16(bytes, 6);
    PutU32(bytes, static_cast<std::uint32_t>(values.size()));
    for (auto v : values) PutU32(bytes, v);
  }
  void FloatList(const std::vector<float>& values) {
    PutU16(bytes, 7);
    PutU32(bytes, static_cast<std::uint32_t>(values.size()));
    for (float v : values) {
      std::uint32_t bits;
      // Each float goes out as its four-byte bit pattern, matching the 32-bit float size the
      // header declares.
      std::memcpy(&bits, &v, sizeof bits);
      PutU32(bytes, bits);
    }
  }
  void Open(std::string_view type) {
    Name(type);
    PutU16(bytes, 10);
  }
  void Close() { PutU16(bytes, 11); }
};

// The binary face array as one integer list: the face count, then 3 and the three indices of each
// face. Two faces give 9 values: 2, 3,a,b,c, 3,d,e,f.
std::vector<std::uint32_t> FaceList(const Mesh& mesh) {
  const std::size_t faces = mesh.indices.size() / 3;
  std::vector<std::uint32_t> list;
  list.reserve(1 + 4 * faces);
  list.push_back(static_cast<std::uint32_t>(faces));
  for (std::size_t f = 0; f < faces; ++f) {
    list.push_back(3);
    for (int k = 0; k < 3; ++k) list.push_back(mesh.indices[3 * f + k]);
  }
  return list;
}

}  // namespace

std::string WriteText(const Mesh& mesh) {
  const std::size_t n = mesh.vertices.size();
  std::string out;
  // Only a capacity guess; the string grows past it as needed.
  out.reserve(256 + n * 96 + mesh.indices.size() * 16);
  out += "xof 0303txt 0032\n\n";
  out += kTemplates;
  // Header object: major 1, minor 0, flags 1, in the member order of the Header template.
  out += "Header {\n 1;\n 0;\n 1;\n}\n\n";

  out += "Mesh {\n ";
  AppendInteger(out, n);
  out += ";\n";
  for (std::size_t i = 0; i < n; ++i) {
    const auto& p = mesh.vertices[i].position;
    out += "  ";
    AppendFloats(out, {p.x, p.y, p.z});
    // Each vector already ends in ';' from AppendFloats; a ',' goes between elements and a ';'
    // after the last, so the list ends ";;".
    out += i + 1 < n ? ",\n" : ";\n";
  }
  out += ' ';
  AppendFaces(out, mesh);

  out += "\n MeshNormals {\n ";
  AppendInteger(out, n);
  out += ";\n";
  for (std::size_t i = 0; i < n; ++i) {
    const auto& v = mesh.vertices[i].normal;
    out += "  ";
    AppendFloats(out, {v.x, v.y, v.z});
    out += i + 1 < n ? ",\n" : ";\n";
  }
  out += ' ';
  // Normals are per vertex, so the normal-face list repeats the triangle list unchanged: normal i
  // belongs to vertex i.
  AppendFaces(out, mesh);
  out += " }\n";

  out += "\n MeshTextureCoords {\n ";
  AppendInteger(out, n);
  out += ";\n";
  for (std::size_t i = 0; i < n; ++i) {
    out += "  ";
    AppendFloats(out, {mesh.vertices[i].u, mesh.vertices[i].v});
    out += i + 1 < n ? ",\n" : ";\n";
  }
  out += " }\n";

  if (mesh.hasVertexColors) {
    out += "\n MeshVertexColors {\n ";
    AppendInteger(out, n);
    out += ";\n";
    for (std::size_t i = 0; i < n; ++i) {
      const D3DCOLOR c = mesh.vertices[i].diffuse;
      out += "  ";
      // Each entry carries its vertex index, as IndexedColor requires.
      AppendInteger(out, i);
      out += ';';
      // D3DCOLOR packs ARGB, and the channels are written in ColorRGBA order: 0x80FF0000 gives
      // 1.0;0.0;0.0;0.501961.
      AppendFloats(out, {((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f,
                         (c & 0xFF) / 255.0f, (c >> 24) / 255.0f});
      out += i + 1 < n ? ";,\n" : ";;\n";
    }
    out += " }\n";
  }

  // nMaterials counts the materials actually written, which is 1 for a mesh without materials.
  const auto materials = MaterialsToWrite(mesh);
  const auto faceMaterial = FaceMaterials(mesh);
  out += "\n MeshMaterialList {\n ";
  AppendInteger(out, materials.size());
  out += ";\n ";
  AppendInteger(out, faceMaterial.size());
  out += ";\n";
  for (std::size_t f = 0; f < faceMaterial.size(); ++f) {
    out += "  ";
    AppendInteger(out, faceMaterial[f]);
    out += f + 1 < faceMaterial.size() ? ",\n" : ";\n";
  }
  for (const auto& m : materials) {
    const auto& d = m.material;
    out += "\n  Material {\n   ";
    AppendFloats(out, {d.Diffuse.r, d.Diffuse.g, d.Diffuse.b, d.Diffuse.a});
    out += ";\n   ";
    AppendNumber(out, d.Power);
    out += ";\n   ";
    AppendFloats(out, {d.Specular.r, d.Specular.g, d.Specular.b});
    out += ";\n   ";
    AppendFloats(out, {d.Emissive.r, d.Emissive.g, d.Emissive.b});
    out += ";\n";
    if (!m.textureFileName.empty()) {
      out += "   TextureFilename {\n    \"";
      out += SafeTextureName(m.textureFileName);
      out += "\";\n   }\n";
    }
    out += "  }\n";
  }
  // Closes MeshMaterialList, then Mesh.
  out += " }\n}\n";
  return out;
}

std::vector<std::byte> WriteCompressed(const Mesh& mesh) {
  // After inflation the compressed file's body is the binary file's body byte for byte, so both
  // come from one writer.
  const std::vector<std::byte> plain = WriteBinary(mesh);
  constexpr std::size_t kHeader = 16;
  constexpr std::size_t kChunk = 32768;
  // The 16-byte binary header is kept, with its format field overwritten from "bin " to "bzip".
  std::vector<std::byte> out(plain.begin(), plain.begin() + kHeader);
  std::memcpy(out.data() + 8, "bzip", 4);
  // The recorded size counts the 16 header bytes. A 70000-byte binary file records 70000, and its
  // 69984 body bytes are cut into chunks of 32768, 32768 and 4448.
  PutU32(out, static_cast<std::uint32_t>(plain.size()));
  // Worst-case room for one deflated chunk plus slack, so a single deflate call with Z_FINISH has
  // space for all of it.
  std::vector<Bytef> packed(compressBound(kChunk) + 64);
  for (std::size_t at = kHeader; at < plain.size(); at += kChunk) {
    const std::size_t size = std::min(kChunk, plain.size() - at);
    // Each chunk is deflated on its own, without the previous chunk as history: readers that
    // start every chunk afresh read the file as well as those that keep the history.
    z_stream stream{};
    // Level 9, windowBits -15 for raw deflate with no zlib header or checksum, memory level 9; any
    // failure empties the whole result.
    if (deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(plain.data() + at));
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    const int status = deflate(&stream, Z_FINISH);
    const std::size_t packedSize = packed.size() - stream.avail_out;
    deflateEnd(&stream);
    // The stored compressed size includes the two "CK" bytes and must fit in 16 bits.
    if (status != Z_STREAM_END || packedSize + 2 > 0xFFFF) return {};
    // Each chunk is its uncompressed size, its compressed size plus 2, "CK", then the deflate
    // data.
    PutU16(out, static_cast<std::uint16_t>(size));
    PutU16(out, static_cast<std::uint16_t>(packedSize + 2));
    out.push_back(std::byte{'C'});
    out.push_back(std::byte{'K'});
    out.insert(out.end(), reinterpret_cast<const std::byte*>(packed.data()),
               reinterpret_cast<const std::byte*>(packed.data() + packedSize));
  }
  return out;
}

std::vector<std::byte> WriteBinary(const Mesh& mesh) {
  BinaryStream s;
  // Exactly 16 bytes; WriteCompressed copies and patches that length.
  const std::string_view header = "xof 0303bin 0032";
  for (char c : header) s.bytes.push_back(std::byte(c));

  s.Open("Header");
  s.IntegerList({1, 0, 1});
  s.Close();

  const auto n = static_cast<std::uint32_t>(mesh.vertices.size());
  // Built once and written twice, for Mesh and for MeshNormals.
  const auto faces = FaceList(mesh);
  std::vector<float> floats;

  // Mesh stays open to the end, so every object that follows nests in it.
  s.Open("Mesh");
  s.IntegerList({n});
  floats.clear();
  for (const auto& v : mesh.vertices) floats.insert(floats.end(), {v.position.x, v.position.y, v.position.z});
  s.FloatList(floats);
  s.IntegerList(faces);

  s.Open("MeshNormals");
  s.IntegerList({n});
  floats.clear();
  for (const auto& v : mesh.vertices) floats.insert(floats.end(), {v.normal.x, v.normal.y, v.normal.z});
  s.FloatList(floats);
  s.IntegerList(faces);
  s.Close();

  s.Open("MeshTextureCoords");
  s.IntegerList({n});
  floats.clear();
  for (const auto& v : mesh.vertices) floats.insert(floats.end(), {v.u, v.v});
  s.FloatList(floats);
  s.Close();

  if (mesh.hasVertexColors) {
    s.Open("MeshVertexColors");
    s.IntegerList({n});
    // Each IndexedColor is a one-element integer list with the index, then a four-float list in
    // the text writer's channel order.
    for (std::uint32_t i = 0; i < n; ++i) {
      const D3DCOLOR c = mesh.vertices[i].diffuse;
      s.IntegerList({i});
      s.FloatList({((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f,
                   (c >> 24) / 255.0f});
    }
    s.Close();
  }

  const auto materials = MaterialsToWrite(mesh);
  const auto faceMaterial = FaceMaterials(mesh);
  s.Open("MeshMaterialList");
  // nMaterials, nFaceIndexes and the face indexes go out as one integer list.
  std::vector<std::uint32_t> list{static_cast<std::uint32_t>(materials.size()),
                                  static_cast<std::uint32_t>(faceMaterial.size())};
  list.insert(list.end(), faceMaterial.begin(), faceMaterial.end());
  s.IntegerList(list);
  for (const auto& m : materials) {
    const auto& d = m.material;
    s.Open("Material");
    s.FloatList({d.Diffuse.r, d.Diffuse.g, d.Diffuse.b, d.Diffuse.a, d.Power, d.Specular.r,
                 d.Specular.g, d.Specular.b, d.Emissive.r, d.Emissive.g, d.Emissive.b});
    if (!m.textureFileName.empty()) {
      s.Open("TextureFilename");
      // Written as given, without the quote replacement the text form applies.
      s.String(m.textureFileName);
      s.Close();
    }
    s.Close();
  }
  s.Close();  // MeshMaterialList
  s.Close();  // Mesh
  return std::move(s.bytes);
}

}  // namespace xfile
