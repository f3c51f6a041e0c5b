// Full screen through a display that a test stands in for the real one: which mode the
// presenter asks for, and that a switched mode is given back however the process ends.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/d3d8/display_modes.h"
#include "platform/d3d8/presenter.h"
#include "platform/win32/termination.h"
#include "platform/win32/win32.h"

namespace {

using d3d8::DisplayModeInfo;
using d3d8::Presenter;

// A display that offers the modes it is given and writes down what is done to it.
class FakeDisplay final : public d3d8::DisplayModes {
 public:
  explicit FakeDisplay(std::vector<DisplayModeInfo> modes, bool refusesSwitches = false)
      : modes_(std::move(modes)), refusesSwitches_(refusesSwitches) {}

  std::vector<DisplayModeInfo> Offered(HWND) override { return modes_; }
  Status SwitchTo(HWND, const DisplayModeInfo& mode) override {
    calls.push_back("switch " + std::to_string(mode.width) + "x" + std::to_string(mode.height) + "@" +
                    std::to_string(mode.refreshRate));
    return refusesSwitches_ ? Status::Failure("refused") : Status::Ok();
  }
  Status CoverDesktop(HWND) override {
    calls.push_back("cover desktop");
    return Status::Ok();
  }
  Status Leave(HWND) override {
    calls.push_back("leave");
    std::fputs("display mode given back\n", stderr);
    return Status::Ok();
  }
  bool CoversDesktop(HWND) override { return false; }

  std::vector<std::string> calls;

 private:
  std::vector<DisplayModeInfo> modes_;
  bool refusesSwitches_;
};

const std::vector<DisplayModeInfo> kDesktopOnly = {{1280, 1024, 60, 0}};
const std::vector<DisplayModeInfo> kWithTheModes = {
    {1280, 1024, 60, 0}, {1024, 768, 60, 1}, {800, 600, 60, 2}, {800, 600, 75, 3}, {640, 480, 60, 4}};

class FullScreenTest : public ::testing::Test {
 protected:
  void TearDown() override { d3d8::UseDisplayModes(nullptr); }
};

TEST_F(FullScreenTest, AnOfferedModeIsSwitchedToAndAMissingOneCoversTheDesktopWith4To3Kept) {
  struct Case {
    const std::vector<DisplayModeInfo>* offered;
    int width, height;
    const char* call;
    Presenter::FullScreen kind;
    d3d8::OutputScaling scaling;
  };
  const Case cases[] = {
      {&kWithTheModes, 800, 600, "switch 800x600@75", Presenter::FullScreen::ModeSwitched, d3d8::OutputScaling::Stretch},
      {&kWithTheModes, 640, 480, "switch 640x480@60", Presenter::FullScreen::ModeSwitched, d3d8::OutputScaling::Stretch},
      {&kDesktopOnly, 800, 600, "cover desktop", Presenter::FullScreen::Desktop, d3d8::OutputScaling::Fit},
      {&kDesktopOnly, 1024, 768, "cover desktop", Presenter::FullScreen::Desktop, d3d8::OutputScaling::Fit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    FakeDisplay display(*c.offered);
    d3d8::UseDisplayModes(&display);
    Presenter presenter;
    ASSERT_TRUE(presenter.EnterFullScreen(nullptr, c.width, c.height, 85));
    EXPECT_EQ(display.calls, std::vector<std::string>{c.call});
    EXPECT_EQ(presenter.fullScreen(), c.kind);
    EXPECT_EQ(presenter.options().scaling, c.scaling);
    win32::UndoAtTermination(nullptr);
  }
}

// In a child process: full screen on the fake display, then the end given.
void SwitchThenEnd(void (*end)()) {
  static FakeDisplay display(kWithTheModes);
  d3d8::UseDisplayModes(&display);
  Presenter presenter;
  if (!presenter.EnterFullScreen(nullptr, 800, 600, 85)) std::abort();
  end();
  // The signal is taken at the next turn of the message pump.
  MSG msg;
  for (int turn = 0; turn < 100; ++turn) PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
  std::exit(3);  // not reached when the signal ended the process
}

TEST_F(FullScreenTest, ADisplayThatRefusesItsOwnModeIsCoveredAtTheDesktopsMode) {
  FakeDisplay display(kWithTheModes, true);
  d3d8::UseDisplayModes(&display);
  Presenter presenter;
  ASSERT_TRUE(presenter.EnterFullScreen(nullptr, 800, 600, 85));
  EXPECT_EQ(display.calls, (std::vector<std::string>{"switch 800x600@75", "leave", "cover desktop"}));
  EXPECT_EQ(presenter.fullScreen(), Presenter::FullScreen::Desktop);
  EXPECT_EQ(presenter.options().scaling, d3d8::OutputScaling::Fit);
}

TEST_F(FullScreenTest, TheModeIsGivenBackOnEveryWayOut) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(SwitchThenEnd([] { std::exit(0); }), ::testing::ExitedWithCode(0), "display mode given back");
  EXPECT_EXIT(SwitchThenEnd([] { std::raise(SIGTERM); }), ::testing::KilledBySignal(SIGTERM),
              "display mode given back");
  EXPECT_EXIT(SwitchThenEnd([] { std::raise(SIGINT); }), ::testing::KilledBySignal(SIGINT),
              "display mode given back");
  EXPECT_EXIT(SwitchThenEnd([] { std::raise(SIGHUP); }), ::testing::KilledBySignal(SIGHUP),
              "display mode given back");
  // A crash goes on to whoever took the signal before: the default ends the process by it;
  // a sanitizer reports and aborts.
  const auto endedByTheCrash = [](int status) {
    return WIFSIGNALED(status) && (WTERMSIG(status) == SIGSEGV || WTERMSIG(status) == SIGABRT);
  };
  EXPECT_EXIT(SwitchThenEnd([] { std::raise(SIGSEGV); }), endedByTheCrash, "display mode given back");
}

}  // namespace
