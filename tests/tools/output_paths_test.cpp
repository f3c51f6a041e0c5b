// Every command that writes files puts them where the user named them from the folder the
// command started in, even though the session enters --root before the first frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "render/display_device.h"
#include "tools/command.h"

namespace {

namespace fs = std::filesystem;

class OutputPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    here = fs::current_path();
    work = fs::temp_directory_path() / ("orchard-output-paths-" + std::to_string(::getpid()));
    fs::create_directories(work / "start");
    fs::create_directories(work / "root");
    fs::current_path(work / "start");
  }
  void TearDown() override {
    fs::current_path(here);
    fs::remove_all(work);
    Device = nullptr;
    FpsFont = nullptr;
    UseRenderDevice(nullptr);
  }

  fs::path here, work;
};

TEST_F(OutputPaths, RelativeOutputsLandBesideTheUserNotInTheRoot) {
  struct Case {
    const char* command;
    int (*run)(std::span<const std::string_view>);
    std::vector<std::string_view> args;
    const char* written;  // relative to where the command started
  };
  const std::vector<Case> kCases = {
      {"frame", orchard::RunFrame, {"--root", "../root", "--size", "32x24", "-o", "out/f.png", "0"}, "out/f.png"},
      {"sheet", orchard::RunSheet, {"--root", "../root", "--size", "32x24", "-o", "s.png", "0", "1000"}, "s.png"},
      {"capture", orchard::RunCapture,
       {"--root", "../root", "--size", "32x24", "--fps", "30", "--to", "40", "--output", "shots"}, "shots/frame_000001.png"},
  };
  fs::create_directories(work / "start" / "out");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.command);
    fs::current_path(work / "start");
    ASSERT_EQ(c.run(c.args), orchard::kExitOk);
    EXPECT_TRUE(fs::exists(work / "start" / c.written));
    EXPECT_FALSE(fs::exists(work / "root" / c.written));
  }
}

}  // namespace
