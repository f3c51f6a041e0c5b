// Fonts by description: fontconfig picks the file, FreeType opens it. Nothing here throws;
// a font that cannot be had comes back as the reason why (see platform/diagnostics/result.h).
// The header names FreeType's handle types without including FreeType, so that a class
// holding a Face does not hand FreeType's headers to everyone who includes it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/diagnostics/result.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct FT_Bitmap_;

namespace fonts {

// What a font should be. Unset properties are left to fontconfig's defaults, which is not
// always the same as asking for the default explicitly: configuration rules may match on
// what the caller said.
struct FontQuery {
  // In order of preference; fontconfig's own substitutes follow the last one.
  std::vector<std::string> families;
  std::optional<int> weight;   // OpenType scale: 400 regular, 700 bold (1 … 1000)
  std::optional<bool> italic;  // true: italic slant, false: roman
  bool scalableOnly = false;   // refuse bitmap faces
  // Refuse a match from another family than the first one asked for, rather than take
  // whatever fontconfig falls back to.
  bool sameFamilyOnly = false;
};

struct FontFile {
  std::string path;
  int index = 0;  // the face inside a collection
};

// fontconfig's best match for the query.
Result<FontFile> FindFont(const FontQuery& query);

// A FreeType library with one face opened in it, closed together.
class Face {
 public:
  static Result<Face> Open(const FontFile& file);
  // FindFont, then Open.
  static Result<Face> Open(const FontQuery& query);

  Face(Face&& other) noexcept;
  Face& operator=(Face&& other) noexcept;
  ~Face();

  FT_FaceRec_* get() const { return face_.get(); }
  FT_FaceRec_* operator->() const { return face_.get(); }
  const FontFile& file() const { return file_; }

 private:
  struct CloseLibrary {
    void operator()(FT_LibraryRec_* library) const;
  };
  struct CloseFace {
    void operator()(FT_FaceRec_* face) const;
  };
  Face() = default;

  // The face belongs to the library and must go first; every member function keeps that.
  std::unique_ptr<FT_LibraryRec_, CloseLibrary> library_;
  std::unique_ptr<FT_FaceRec_, CloseFace> face_;
  FontFile file_;
};

// A rendered glyph's bitmap as one byte of coverage a pixel, rows without padding: a
// monochrome bitmap's bits become 0 and 255, a grey one is copied.
std::vector<std::uint8_t> CoverageOf(const FT_Bitmap_& bitmap);

}  // namespace fonts
