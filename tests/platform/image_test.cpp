// Texture images: JPEG decoding, the colour key and the mip chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/d3dx/image.h"
#include "platform/d3dx/jpeg_encoder.h"
#include "platform/d3dx/texture_levels.h"
#include "tests/support/corpus_manifest.h"

namespace {

namespace fs = std::filesystem;
using namespace std::literals;

const fs::path kFixtures = fs::path(ORCHARD_SOURCE_DIR) / "tests/fixtures/jpeg";

std::vector<std::byte> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> chars{std::istreambuf_iterator<char>(in), {}};
  std::vector<std::byte> bytes(chars.size());
  std::memcpy(bytes.data(), chars.data(), chars.size());
  return bytes;
}

bool Contains(const std::vector<std::byte>& bytes, std::string_view needle) {
  const auto* data = reinterpret_cast<const char*>(bytes.data());
  return std::string_view(data, bytes.size()).find(needle) != std::string_view::npos;
}

struct Rgb {
  int r, g, b;
};

::testing::AssertionResult TexelNear(const d3dx::Image& image, int x, int y, Rgb want) {
  const std::uint8_t* t = &image.rgba[4 * (std::size_t(y) * image.width + x)];
  const int tolerance = 6;
  if (std::abs(t[0] - want.r) <= tolerance && std::abs(t[1] - want.g) <= tolerance &&
      std::abs(t[2] - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "texel (" << x << "," << y << ") is (" << int(t[0])
                                       << "," << int(t[1]) << "," << int(t[2]) << "), want ("
                                       << want.r << "," << want.g << "," << want.b << ")";
}

// Each colour fixture is 48 x 16: three flat 16 x 16 blocks, sampled at their centres.
TEST(DecodeJpeg, FixturesDecodeAtTheirOwnSizeToTheirColours) {
  const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
  struct Case {
    const char* file;
    std::string_view marker;  // what makes the file the kind it stands for
    Rgb blocks[3];
  } cases[] = {
      {"baseline.jpg", "\xFF\xC0"sv, {red, green, blue}},
      {"progressive.jpg", "\xFF\xC2"sv, {red, green, blue}},
      {"restart.jpg", "\xFF\xDD"sv, {red, green, blue}},
      {"ycck.jpg", "Adobe\x00\x64\x00\x00\x00\x00\x02"sv, {red, green, blue}},  // transform 2
      {"grayscale.jpg", "\xFF\xC0\x00\x0B\x08\x00\x10\x00\x30\x01"sv,  // one component
       {{0, 0, 0}, {128, 128, 128}, {255, 255, 255}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(Contains(ReadBytes(kFixtures / c.file), c.marker));
    const d3dx::ImageResult result = d3dx::DecodeJpegFile(kFixtures / c.file);
    ASSERT_TRUE(result.value) << result.error;
    const d3dx::Image& image = *result.value;
    // 48 is no power of two: the file's size is kept, not rounded up.
    ASSERT_EQ(image.width, 48);
    ASSERT_EQ(image.height, 16);
    ASSERT_EQ(image.rgba.size(), 48u * 16 * 4);
    for (int block = 0; block < 3; ++block)
      EXPECT_TRUE(TexelNear(image, 16 * block + 8, 8, c.blocks[block])) << "block " << block;
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) ASSERT_EQ(image.rgba[i], 0xFF);
  }
}

TEST(DecodeJpeg, FourComponentFilesReadAsInvertedCmyk) {
  // Left half red (magenta and yellow ink), right half half-strength black ink only.
  std::vector<std::uint8_t> cmyk;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      const std::uint8_t texel[2][4] = {{255, 0, 0, 255}, {255, 255, 255, 128}};
      cmyk.insert(cmyk.end(), texel[x / 16], texel[x / 16] + 4);
    }
  struct Case {
    const char* name;
    d3dx::JpegStorage stored;
    std::string_view adobeMarker;  // its last byte is the colour transform
  } cases[] = {
      {"CMYK", d3dx::JpegStorage::Cmyk, "Adobe\x00\x64\x00\x00\x00\x00\x00"sv},
      {"YCCK", d3dx::JpegStorage::Ycck, "Adobe\x00\x64\x00\x00\x00\x00\x02"sv},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto encoded = d3dx::EncodeJpeg(cmyk, 32, 16, d3dx::JpegInput::Cmyk,
                                          {.quality = 95, .storage = c.stored});
    ASSERT_TRUE(encoded) << encoded.error;
    const std::vector<std::byte>& file = *encoded.value;
    ASSERT_TRUE(Contains(file, c.adobeMarker));
    const d3dx::ImageResult result = d3dx::DecodeJpeg(file);
    ASSERT_TRUE(result.value) << result.error;
    EXPECT_TRUE(TexelNear(*result.value, 8, 8, {255, 0, 0}));
    EXPECT_TRUE(TexelNear(*result.value, 24, 8, {128, 128, 128}));
  }
}

// 32 x 16: the left half orange, the right half teal, in the layout the input asks for
// (grayscale as their luma).
std::vector<std::uint8_t> TwoBlocks(d3dx::JpegInput input) {
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      if (input == d3dx::JpegInput::Grayscale)
        pixels.push_back(x < 16 ? 151 : 90);
      else
        pixels.insert(pixels.end(), x < 16 ? std::initializer_list<std::uint8_t>{255, 128, 0}
                                           : std::initializer_list<std::uint8_t>{0, 128, 128});
    }
  return pixels;
}

// Each encoding shows in the frame header it writes (its SOF marker, and the first
// component's sampling: 0x22 is 4:2:0, 0x11 full resolution), and the file decodes back.
TEST(EncodeJpeg, EachEncodingWritesItsFrameAndDecodesBack) {
  using d3dx::JpegInput;
  const Rgb orange{255, 128, 0}, teal{0, 128, 128}, lightGrey{151, 151, 151}, grey{90, 90, 90};
  struct Case {
    const char* name;
    JpegInput input;
    d3dx::JpegEncoding encoding;
    std::string_view frame;  // marker … first component of the SOF segment
    Rgb left, right;
  } cases[] = {
      {"baseline", JpegInput::Rgb, {}, "\xFF\xC0\x00\x11\x08\x00\x10\x00\x20\x03\x01\x22"sv, orange, teal},
      {"optimised 4:4:4", JpegInput::Rgb, {.optimizeCoding = true, .fullChroma = true},
       "\xFF\xC0\x00\x11\x08\x00\x10\x00\x20\x03\x01\x11"sv, orange, teal},
      {"progressive", JpegInput::Rgb, {.progressive = true},
       "\xFF\xC2\x00\x11\x08\x00\x10\x00\x20\x03\x01\x22"sv, orange, teal},
      {"arithmetic", JpegInput::Rgb, {.arithmetic = true},
       "\xFF\xC9\x00\x11\x08\x00\x10\x00\x20\x03\x01\x22"sv, orange, teal},
      {"colour stored as grey", JpegInput::Rgb, {.storage = d3dx::JpegStorage::Grayscale},
       "\xFF\xC0\x00\x0B\x08\x00\x10\x00\x20\x01\x01\x11"sv, lightGrey, grey},
      {"grey", JpegInput::Grayscale, {}, "\xFF\xC0\x00\x0B\x08\x00\x10\x00\x20\x01\x01\x11"sv,
       lightGrey, grey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto encoded = d3dx::EncodeJpeg(TwoBlocks(c.input), 32, 16, c.input, c.encoding);
    ASSERT_TRUE(encoded) << encoded.error;
    EXPECT_TRUE(Contains(*encoded.value, c.frame));
    const d3dx::ImageResult decoded = d3dx::DecodeJpeg(*encoded.value);
    ASSERT_TRUE(decoded.value) << decoded.error;
    EXPECT_TRUE(TexelNear(*decoded.value, 8, 8, c.left));
    EXPECT_TRUE(TexelNear(*decoded.value, 24, 8, c.right));
  }
}

TEST(EncodeJpeg, RefusalsAreErrorValues) {
  const std::vector<std::uint8_t> picture = TwoBlocks(d3dx::JpegInput::Rgb);
  struct Case {
    const char* name;
    std::span<const std::uint8_t> pixels;
    int width, height;
    d3dx::JpegEncoding encoding;
  } cases[] = {
      {"no pixels", {}, 0, 0, {}},
      {"too few pixels", std::span(picture).first(100), 32, 16, {}},
      {"a conversion libjpeg lacks", picture, 32, 16, {.storage = d3dx::JpegStorage::Ycck}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto encoded = d3dx::EncodeJpeg(c.pixels, c.width, c.height, d3dx::JpegInput::Rgb, c.encoding);
    EXPECT_FALSE(encoded.value);
    EXPECT_FALSE(encoded.error.empty());
  }
}

TEST(DecodeJpeg, DamagedInputIsAnErrorValue) {
  const std::vector<std::byte> baseline = ReadBytes(kFixtures / "baseline.jpg");
  const std::vector<std::byte> truncated = ReadBytes(kFixtures / "truncated.jpg");
  // The cut falls inside the scan data, where libjpeg itself only warns and pads with grey.
  ASSERT_TRUE(Contains(truncated, "\xFF\xDA"sv));
  struct Case {
    const char* what;
    std::vector<std::byte> file;
  } cases[] = {
      {"scan data cut short", truncated},
      {"headers cut short", {baseline.begin(), baseline.begin() + 100}},
      {"not a JPEG", ReadBytes(kFixtures / "not-a-jpeg.jpg")},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    const d3dx::ImageResult result = d3dx::DecodeJpeg(c.file);
    EXPECT_FALSE(result.value) << c.what;
    EXPECT_FALSE(result.error.empty()) << c.what;
  }

  const d3dx::ImageResult missing = d3dx::DecodeJpegFile(kFixtures / "no-such-file.jpg");
  EXPECT_FALSE(missing.value);
  // The file's name is the subject of the report; the reason says what went wrong with it.
  EXPECT_EQ(missing.error, "not found");
}

// The picture's size comes from the frame header; a forged one must be refused before the
// decoder takes memory for it.
TEST(DecodeJpeg, RefusesSizesTheFileCannotHold) {
  const std::vector<std::byte> baseline = ReadBytes(kFixtures / "baseline.jpg");
  const auto* data = reinterpret_cast<const char*>(baseline.data());
  const std::size_t at = std::string_view(data, baseline.size()).find("\xFF\xC0"sv);
  ASSERT_NE(at, std::string_view::npos);

  struct Case {
    int width, height;
    const char* reason;
  } cases[] = {
      {20000, 16, "larger than any texture"},
      {16, 20000, "larger than any texture"},
      {8000, 8000, "too small"},  // a million 8x8 blocks in 654 bytes
  };
  for (const Case& c : cases) {
    std::vector<std::byte> forged = baseline;
    // SOF: marker, length (2), precision (1), height (2), width (2).
    forged[at + 5] = std::byte(c.height >> 8);
    forged[at + 6] = std::byte(c.height & 0xFF);
    forged[at + 7] = std::byte(c.width >> 8);
    forged[at + 8] = std::byte(c.width & 0xFF);
    const d3dx::ImageResult result = d3dx::DecodeJpeg(forged);
    EXPECT_FALSE(result.value) << c.width << "x" << c.height;
    EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
  }
}

// The shared corpus of real files, against what djpeg (libjpeg-turbo 2.1.5) makes of each.
// "ok": the picture decodes at the size the manifest states. "error": refused with a
// reason. "warning": djpeg still writes a picture. We take the one about stray bytes
// between markers as djpeg does, but refuse a file that ends early or whose entropy data
// is damaged, since that picture is partly grey filler, not the file's picture.
TEST(DecodeJpeg, CorpusAsTheManifestSays) {
  const fs::path corpus = ORCHARD_JPEG_CORPUS;
  std::error_code error;
  if (!fs::is_directory(corpus, error)) GTEST_SKIP() << "no corpus at " << corpus;
  const auto rows = corpus::ReadManifest(corpus);
  EXPECT_FALSE(rows.empty());
  for (const auto& row : rows) {
    const std::string& djpeg = row.at("djpeg_2.1.5");
    SCOPED_TRACE(row.at("file") + ": djpeg " + djpeg);
    const bool damaged = djpeg.starts_with("warning") && djpeg.find("extraneous bytes") == std::string::npos;
    const bool expectPicture = djpeg == "ok" || (djpeg.starts_with("warning") && !damaged);
    const d3dx::ImageResult result = d3dx::DecodeJpegFile(corpus / row.at("file"));
    ASSERT_EQ(result.value.has_value(), expectPicture) << result.error;
    if (!result.value) {
      EXPECT_FALSE(result.error.empty());
      continue;
    }
    // The format column: "PROCESS PRECISION WxH ...".
    std::istringstream format(row.at("format"));
    std::string process, precision, size;
    format >> process >> precision >> size;
    EXPECT_EQ(std::to_string(result.value->width) + "x" + std::to_string(result.value->height), size);
    EXPECT_EQ(result.value->rgba.size(), std::size_t{4} * result.value->width * result.value->height);
  }
}

using Texel = std::array<std::uint8_t, 4>;  // R, G, B, A

d3dx::Image MakeImage(int width, int height, const std::vector<Texel>& texels) {
  d3dx::Image image{width, height, {}};
  for (const Texel& t : texels) image.rgba.insert(image.rgba.end(), t.begin(), t.end());
  return image;
}

std::vector<Texel> TexelsOf(const d3dx::Image& image) {
  std::vector<Texel> texels(image.rgba.size() / 4);
  std::memcpy(texels.data(), image.rgba.data(), image.rgba.size());
  return texels;
}

TEST(ApplyColorKey, KeysOnlyTexelsWhoseWholeArgbMatches) {
  const Texel black{0, 0, 0, 255}, nearBlack{1, 0, 0, 255}, blueish{0, 0, 1, 255},
      white{255, 255, 255, 255}, greenish{0, 1, 0, 255}, translucentBlack{0, 0, 0, 128};
  const Texel cleared{0, 0, 0, 0};
  const std::vector<Texel> source = {black, nearBlack, blueish, white, greenish, translucentBlack};
  struct Case {
    D3DCOLOR key;
    std::vector<Texel> want;
  } cases[] = {
      {0xFF000000, {cleared, nearBlack, blueish, white, greenish, translucentBlack}},
      {0xFF010000, {black, cleared, blueish, white, greenish, translucentBlack}},  // red 1
      {0x80000000, {black, nearBlack, blueish, white, greenish, cleared}},
      {0, source},  // no key
  };
  for (const Case& c : cases) {
    d3dx::Image image = MakeImage(3, 2, source);
    d3dx::ApplyColorKey(image, c.key);
    EXPECT_EQ(TexelsOf(image), c.want) << std::hex << c.key;
  }
}

TEST(BuildMipChain, FullChainDownToOneByOne) {
  struct Case {
    int width, height;
    std::vector<std::pair<int, int>> levels;
  } cases[] = {
      {8, 2, {{8, 2}, {4, 1}, {2, 1}, {1, 1}}},
      {1, 1, {{1, 1}}},
      {2, 8, {{2, 8}, {1, 4}, {1, 2}, {1, 1}}},
      {48, 16, {{48, 16}, {24, 8}, {12, 4}, {6, 2}, {3, 1}, {1, 1}}},
      {5, 3, {{5, 3}, {2, 1}, {1, 1}}},
  };
  for (const Case& c : cases) {
    const auto chain = d3dx::BuildMipChain(
        MakeImage(c.width, c.height, std::vector<Texel>(c.width * c.height, {9, 9, 9, 255})),
        D3DX_FILTER_TRIANGLE);
    std::vector<std::pair<int, int>> sizes;
    for (const d3dx::Image& level : chain) {
      sizes.emplace_back(level.width, level.height);
      EXPECT_EQ(level.rgba.size(), std::size_t{4} * level.width * level.height);
      // A flat picture stays flat at every level, odd sizes included.
      for (const Texel& t : TexelsOf(level)) EXPECT_EQ(t, (Texel{9, 9, 9, 255}));
    }
    EXPECT_EQ(sizes, c.levels) << c.width << "x" << c.height;
  }
}

Texel Grey(std::uint8_t v) { return {v, v, v, v}; }

std::vector<Texel> OneBright(int width, int height, int x, int y) {
  std::vector<Texel> texels(width * height, Grey(0));
  texels[y * width + x] = Grey(255);
  return texels;
}

TEST(BuildMipChain, OneStepOfEachFilter) {
  const Texel o = Grey(0), w = Grey(255);
  struct Case {
    const char* what;
    d3dx::Image source;
    DWORD filter;
    std::vector<Texel> want;  // level 1
  } cases[] = {
      {"box: 2x2 average, rounded", MakeImage(4, 4, OneBright(4, 4, 1, 1)), D3DX_FILTER_BOX,
       {Grey(64), o, o, o}},
      {"linear equals the box at a halving", MakeImage(4, 4, OneBright(4, 4, 1, 1)),
       D3DX_FILTER_LINEAR, {Grey(64), o, o, o}},
      {"point falls back to the box", MakeImage(4, 4, OneBright(4, 4, 1, 1)),
       D3DX_FILTER_POINT, {Grey(64), o, o, o}},
      {"triangle: 1,3,3,1 per axis reaches the neighbours",
       MakeImage(4, 4, OneBright(4, 4, 1, 1)), D3DX_FILTER_TRIANGLE,
       {Grey(36), Grey(12), Grey(12), Grey(4)}},  // 255 * 9/64, 3/64, 3/64, 1/64
      {"triangle: the edge texel counts again for the one beyond it",
       MakeImage(4, 4, OneBright(4, 4, 0, 0)), D3DX_FILTER_TRIANGLE, {Grey(64), o, o, o}},
      {"triangle on a 4x2 step edge", MakeImage(4, 2, {o, o, w, w, o, o, w, w}),
       D3DX_FILTER_TRIANGLE, {Grey(32), Grey(223)}},  // 255/8 and 255*7/8
      {"a keyed texel bleeds into the next level",
       MakeImage(2, 2, {{0, 0, 0, 0}, w, w, w}), D3DX_FILTER_BOX, {Grey(191)}},
  };
  for (const Case& c : cases) {
    const auto chain = d3dx::BuildMipChain(c.source, c.filter);
    ASSERT_GE(chain.size(), 2u) << c.what;
    EXPECT_EQ(TexelsOf(chain[0]), TexelsOf(c.source)) << c.what;
    EXPECT_EQ(TexelsOf(chain[1]), c.want) << c.what;
  }
}

// The loaders' chain is decoded into one block and filtered in place; it must be, texel for
// texel, the picture decoded on its own with its key applied and its chain built level by
// level, for every coding process, odd sizes and filter, and fail with the same reason.
TEST(MakeTextureLevels, OneBlockChainIsTheLevelByLevelChain) {
  std::vector<fs::path> files;
  for (const char* name : {"baseline.jpg", "grayscale.jpg", "progressive.jpg", "restart.jpg", "ycck.jpg",
                           "truncated.jpg", "not-a-jpeg.jpg"})
    files.push_back(kFixtures / name);
  for (const char* name : {"jd_mozilla_17x17.jpg", "jd_mozilla_cmyk1.jpg", "jd_rgb.jpg", "jd_empty.jpg"})
    if (fs::exists(fs::path(ORCHARD_JPEG_CORPUS) / name)) files.push_back(fs::path(ORCHARD_JPEG_CORPUS) / name);
  const struct {
    DWORD filter;
    D3DCOLOR key;
  } settings[] = {{D3DX_FILTER_TRIANGLE, 0}, {D3DX_FILTER_LINEAR, 0xFF000000}, {D3DX_FILTER_BOX, 0xFFFFFFFF}};

  for (const fs::path& file : files) {
    for (const auto& setting : settings) {
      SCOPED_TRACE(file.filename().string() + " filter " + std::to_string(setting.filter));
      const Result<d3dx::TextureLevels> made = d3dx::MakeTextureLevels(file, setting.filter, setting.key);
      d3dx::ImageResult decoded = d3dx::DecodeJpegFile(file);
      ASSERT_EQ(made.value.has_value(), decoded.value.has_value());
      if (!decoded.value) {
        EXPECT_EQ(made.error, decoded.error);
        continue;
      }
      d3dx::ApplyColorKey(*decoded.value, setting.key);
      const std::vector<d3dx::Image> want = d3dx::BuildMipChain(std::move(*decoded.value), setting.filter);
      ASSERT_EQ(made.value->levels.size(), want.size());
      for (std::size_t i = 0; i < want.size(); ++i) {
        const d3d8::ImageLevel& level = made.value->levels[i];
        EXPECT_EQ(level.width, want[i].width) << "level " << i;
        EXPECT_EQ(level.height, want[i].height) << "level " << i;
        EXPECT_TRUE(std::equal(level.rgba.begin(), level.rgba.end(), want[i].rgba.begin(), want[i].rgba.end()))
            << "level " << i;
      }
    }
  }
}

}  // namespace
