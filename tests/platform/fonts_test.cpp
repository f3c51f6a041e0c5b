// Fonts by description: what fontconfig is asked for shows in the face FreeType opens, and
// every way of not getting a font is a reason, not an exception.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <utility>

#include "platform/fonts/fonts.h"

namespace {

fonts::FontQuery Family(const char* family) {
  fonts::FontQuery query;
  query.families = {family};
  query.scalableOnly = true;
  query.sameFamilyOnly = true;
  return query;
}

// Weights go in on the OpenType scale; fontconfig has a scale of its own.
TEST(FindFont, WeightAndSlantChooseTheStyle) {
  if (!fonts::FindFont(Family("DejaVu Sans"))) GTEST_SKIP() << "DejaVu Sans is not installed";
  struct Case {
    int weight;
    bool italic;
    bool bold, slanted;
  } cases[] = {{400, false, false, false}, {700, false, true, false}, {400, true, false, true},
               {700, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "weight " << c.weight << (c.italic ? " italic" : ""));
    fonts::FontQuery query = Family("DejaVu Sans");
    query.weight = c.weight;
    query.italic = c.italic;
    const Result<fonts::Face> face = fonts::Face::Open(query);
    ASSERT_TRUE(face) << face.error;
    EXPECT_EQ(((*face.value)->style_flags & FT_STYLE_FLAG_BOLD) != 0, c.bold) << face.value->file().path;
    EXPECT_EQ(((*face.value)->style_flags & FT_STYLE_FLAG_ITALIC) != 0, c.slanted)
        << face.value->file().path;
  }
}

TEST(FindFont, AnUnknownFamilyFallsBackUnlessHeldToIt) {
  fonts::FontQuery query = Family("No Such Family Anywhere");
  const Result<fonts::FontFile> held = fonts::FindFont(query);
  EXPECT_FALSE(held);
  EXPECT_NE(held.error.find("No Such Family Anywhere"), std::string::npos) << held.error;

  query.sameFamilyOnly = false;
  const Result<fonts::FontFile> fallback = fonts::FindFont(query);
  ASSERT_TRUE(fallback) << fallback.error;
  EXPECT_FALSE(fallback.value->path.empty());
}

TEST(Face, AMissingFileIsAReason) {
  const Result<fonts::Face> face = fonts::Face::Open(fonts::FontFile{"/no/such/font.ttf", 0});
  EXPECT_FALSE(face);
  EXPECT_NE(face.error.find("/no/such/font.ttf"), std::string::npos) << face.error;
}

// A face lives in its library: moving one over another must close the old face before the
// old library, and leave the moved face usable.
TEST(Face, MovesKeepTheFaceWithItsLibrary) {
  Result<fonts::Face> first = fonts::Face::Open(fonts::FontQuery{});
  Result<fonts::Face> second = fonts::Face::Open(fonts::FontQuery{});
  if (!first || !second) GTEST_SKIP() << "no font at all: " << first.error;
  fonts::Face kept = std::move(*first.value);
  EXPECT_EQ(first.value->get(), nullptr);
  kept = std::move(*second.value);
  ASSERT_NE(kept.get(), nullptr);
  EXPECT_EQ(FT_Set_Pixel_Sizes(kept.get(), 0, 16), 0);
  EXPECT_EQ(FT_Load_Char(kept.get(), 'A', FT_LOAD_RENDER), 0);
  EXPECT_GT(kept->glyph->bitmap.rows, 0u);
}

}  // namespace
