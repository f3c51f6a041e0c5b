// RenderFrame's calls, seen through the recording device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/run_state.h"
#include "platform/win32/win32.h"
#include "render/display_device.h"
#include "platform/d3d8/recording_device.h"
#include "scenes/frame_driver.h"

namespace {

// Global rather than a fixture member, because the recorder's callback is set up in the static
// SetUpTestSuite, where no fixture instance exists to capture.
std::vector<std::string> Lines;

// The op of a trace line: {"op":"Clear",...} gives Clear.
std::string OpOf(const std::string& line) {
  // Adds 6, the length of the `"op":"` prefix, so start points at the first letter of the op name.
  const auto start = line.find("\"op\":\"") + 6;
  return line.substr(start, line.find('"', start) - start);
}

class FrameDriver : public ::testing::Test {
 protected:
  // One recorder serves the whole suite. The quit observer writes PostQuitMessage into the same
  // trace, so its place among the device calls can be checked.
  static void SetUpTestSuite() {
    auto device = std::make_unique<RecordingDevice>([](const std::string& line) { Lines.push_back(line); });
    RecordingDevice* recorder = device.get();
    win32::SetQuitObserver([recorder](int code) { recorder->RecordPostQuitMessage(code); });
    UseRenderDevice(std::move(device));
    ASSERT_EQ(InitD3D(DisplaySettingsRecord{}), S_OK);
  }

  // The ops of one frame rendered at t.
  std::vector<std::string> OpsOfFrame(std::int32_t t) {
    // Cleared first so the result holds only this frame's calls.
    Lines.clear();
    RenderFrame(t);
    std::vector<std::string> ops;
    for (const auto& line : Lines) ops.push_back(OpOf(line));
    return ops;
  }

  // Resets showFps and removes every pending message with PM_REMOVE. This keeps a quit posted by
  // one test, such as the one at 294000, from being seen by the next.
  void TearDown() override {
    showFps = false;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
};

using Ops = std::vector<std::string>;

// Before the timeline nothing is drawn, but the frame is still cleared, with the exact flags,
// colour, depth and stencil shown, and presented.
TEST_F(FrameDriver, BeforeTheTimelineAFrameIsOnlyClearedAndPresented) {
  EXPECT_EQ(OpsOfFrame(-1), (Ops{"Clear", "BeginScene", "EndScene", "Present"}));
  EXPECT_EQ(Lines.front(), R"({"op":"Clear","flags":3,"color":"0xff000080","z":1,"stencil":0})");
  EXPECT_FALSE(win32::QuitPending());
}

// 293999 is the last frame of the finale, so no quit is posted. From 294000 the quit is posted
// inside the scene, between BeginScene and EndScene, and the frame is still presented.
TEST_F(FrameDriver, TheEndOfTheDemoPostsTheQuitAndStillPresents) {
  EXPECT_EQ(OpsOfFrame(293999).back(), "Present");
  EXPECT_FALSE(win32::QuitPending()) << "293999 is still the finale";

  EXPECT_EQ(OpsOfFrame(294000), (Ops{"Clear", "BeginScene", "PostQuitMessage", "EndScene", "Present"}));
  EXPECT_TRUE(win32::QuitPending());
}

TEST_F(FrameDriver, TheFrameRateTextIsDrawnLastOnlyWhenAskedFor) {
  // Fixes the value so the text reads exactly "FPS: 0".
  FpsValue = 0;
  for (const auto& op : OpsOfFrame(-1)) EXPECT_NE(op, "DrawText");

  showFps = true;
  const Ops ops = OpsOfFrame(294000);
  EXPECT_EQ(ops, (Ops{"Clear", "BeginScene", "PostQuitMessage", "DrawText", "EndScene", "Present"}));
  // Index 3 follows Clear, BeginScene and PostQuitMessage; the text is the last thing drawn before
  // EndScene.
  EXPECT_EQ(Lines[3], R"({"op":"DrawText","text":"FPS: 0","rect":[10,10,100,30],"format":1,"color":"0xffffffff"})");
}

TEST_F(FrameDriver, WithoutADeviceNothingHappens) {
  // Saved and put back so the suite's recorder is still installed for later tests. With no Device,
  // RenderFrame makes no call at all, not even Clear.
  RenderDevice* device = Device;
  Device = nullptr;
  EXPECT_TRUE(OpsOfFrame(1000).empty());
  Device = device;
}

}  // namespace
