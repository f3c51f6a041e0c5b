/*
 * Finds a font file through fontconfig and opens it with FreeType. FindFont builds a pattern from
 * the query, applies configuration and default substitutions, takes fontconfig's best match, and
 * reads its file path and face index. Face::Open(FontQuery) chains that into Face::Open(FontFile),
 * which creates a FreeType library holding the one face. CoverageOf turns a rendered glyph's
 * bitmap into one byte per pixel.
 */
#include "platform/fonts/fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace fonts {

namespace {

struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

const FcChar8* FcText(const std::string& text) { return reinterpret_cast<const FcChar8*>(text.c_str()); }

std::string Describe(const FontQuery& query) {
  std::string text;
  // Families {"serif", "mono"} give "serif, mono" in quotes; no families give "the default face".
  for (const std::string& family : query.families) text += (text.empty() ? "" : ", ") + family;
  return "\"" + (text.empty() ? std::string("the default face") : text) + "\"";
}

}  // namespace

Result<FontFile> FindFont(const FontQuery& query) {
  if (FcInit() == FcFalse) return Result<FontFile>::Failure("fontconfig did not start");
  Pattern pattern(FcPatternCreate());
  if (!pattern) return Result<FontFile>::Failure("out of memory");
  for (const std::string& family : query.families)
    FcPatternAddString(pattern.get(), FC_FAMILY, FcText(family));
  if (query.weight)
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(std::clamp(*query.weight, 1, 1000)));
  if (query.italic)
    FcPatternAddInteger(pattern.get(), FC_SLANT, *query.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  if (query.scalableOnly) FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  // Configuration rules, then defaults for anything still unset, must be applied to the pattern
  // before matching.
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());

  FcResult result = FcResultNoMatch;
  Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
  if (!match) return Result<FontFile>::Failure("no font matches " + Describe(query));
  // Only the match's first family is compared, case-insensitively, with the first family asked
  // for.
  if (query.sameFamilyOnly && !query.families.empty()) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch ||
        FcStrCmpIgnoreCase(family, FcText(query.families.front())) != 0)
      return Result<FontFile>::Failure("no font of the family " + Describe(query));
  }
  FcChar8* path = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &path) != FcResultMatch || path == nullptr)
    return Result<FontFile>::Failure("the font matching " + Describe(query) + " has no file");
  FontFile file;
  // The path points into match, so it is copied here before match is destroyed on return.
  file.path = reinterpret_cast<const char*>(path);
  // A match without an index leaves the default 0.
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &file.index);
  return {std::move(file), {}};
}

void Face::CloseLibrary::operator()(FT_LibraryRec_* library) const { FT_Done_FreeType(library); }
void Face::CloseFace::operator()(FT_FaceRec_* face) const { FT_Done_Face(face); }

Result<Face> Face::Open(const FontFile& file) {
  Face face;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return Result<Face>::Failure("FreeType did not start");
  // The library is owned before the face is opened, so a failing FT_New_Face still frees it when
  // face is destroyed.
  face.library_.reset(library);
  FT_Face opened = nullptr;
  if (FT_New_Face(library, file.path.c_str(), file.index, &opened) != 0)
    return Result<Face>::Failure("cannot open the font file " + file.path);
  face.face_.reset(opened);
  face.file_ = file;
  return {std::move(face), {}};
}

Result<Face> Face::Open(const FontQuery& query) {
  Result<FontFile> file = FindFont(query);
  if (!file) return Result<Face>::Failure(std::move(file.error));
  return Open(*file.value);
}

Face::Face(Face&& other) noexcept
    : library_(std::move(other.library_)), face_(std::move(other.face_)), file_(std::move(other.file_)) {}

Face& Face::operator=(Face&& other) noexcept {
  if (this != &other) {
    face_.reset();  // before the library it lives in
    library_ = std::move(other.library_);
    face_ = std::move(other.face_);
    file_ = std::move(other.file_);
  }
  return *this;
}

Face::~Face() = default;

std::vector<std::uint8_t> CoverageOf(const FT_Bitmap& bitmap) {
  std::vector<std::uint8_t> coverage(static_cast<std::size_t>(bitmap.width) * bitmap.rows);
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    // Source rows step by pitch, which can exceed width; target rows step by width.
    const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    std::uint8_t* target = coverage.data() + static_cast<std::size_t>(row) * bitmap.width;
    for (unsigned column = 0; column < bitmap.width; ++column) {
      // A mono row packs eight pixels per byte, leftmost in the top bit: column 10 is byte 1, mask
      // 0x20.
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
        target[column] = (source[column / 8] & (0x80 >> (column % 8))) != 0 ? 255 : 0;
      else
        target[column] = source[column];
    }
  }
  return coverage;
}

}  // namespace fonts
