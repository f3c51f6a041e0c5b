// Trace lines: floats that read back to the same 32-bit float, escaped names, hex colours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/d3d8/trace_line.h"

namespace {

// Each value goes through TraceLine's Float writer and is parsed back with strtof. Exact equality
// passes only if the printed text is precise enough to round back to the same 32-bit float, from
// tiny and huge magnitudes down to 0.1f.
TEST(TraceLine, FloatsReadBackToTheSameFloat) {
  const float values[] = {0.94999999f, 1.8107053f, -1.0002f, 1e-30f, 3.4e38f, 0.1f, -0.0f};
  for (float value : values) {
    const std::string text = TraceLine("X").Float("v", value).Text();
    // strstr finds the "v": key, and adding 4 skips its four characters, so strtof starts at the
    // number's first sign or digit.
    const char* number = std::strstr(text.c_str(), "\"v\":") + 4;
    EXPECT_EQ(std::strtof(number, nullptr), value) << text;
  }
}

// "op" always leads, and the other keys follow in the order their writers were called.
TEST(TraceLine, KeysKeepTheirOrderAndValuesTheirForm) {
  EXPECT_EQ(TraceLine("SetTexture").Int("stage", 0).String("texture", "Data\\sky.jpg").Text(),
            R"({"op":"SetTexture","stage":0,"texture":"Data\\sky.jpg"})");
  // A null string pointer is written as JSON null, not as an empty string.
  EXPECT_EQ(TraceLine("SetTexture").Int("stage", 0).String("texture", nullptr).Text(),
            R"({"op":"SetTexture","stage":0,"texture":null})");
  EXPECT_EQ(TraceLine("T").String("s", "a\"b\n").Text(), R"({"op":"T","s":"a\"b\u000a"})");
  EXPECT_EQ(TraceLine("C").Colour("color", 0xFF000080).Ints("r", {10, -1}).Text(),
            R"({"op":"C","color":"0xff000080","r":[10,-1]})");
  // Whole floats print without a decimal part, so 1.0f gives 1 and 0.0f gives 0.
  EXPECT_EQ(TraceLine("F").Floats("a", {1.0f, 0.5f, 0.0f}).Text(), R"({"op":"F","a":[1,0.5,0]})");
}

}  // namespace
