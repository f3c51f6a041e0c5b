// MessageBoxA as the dialog manager draws it: the wrapping of its text, what the box shows
// (read back from its window's pixels), the keys and the close box that answer it, and the
// one stderr line it becomes when it cannot be shown.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/dialog_text.h"
#include "platform/win32/message_box.h"
#include "platform/win32/win32.h"

namespace {

// ---- text wrapping --------------------------------------------------------------------

TEST(DialogText, WrapsAtSpacesKeepsLineBreaksAndBreaksOverlongWords) {
  const win32::TextMeasure sixPixelsEach = [](std::string_view text) {
    return static_cast<int>(text.size()) * 6;
  };
  struct Case {
    const char* what;
    const char* text;
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"fits", "InitD3D failed!", 200, {"InitD3D failed!"}},
      {"breaks at the last space that fits", "aaa bbb ccc", 42, {"aaa bbb", "ccc"}},
      {"the spaces at a break go", "aaa    bbb", 24, {"aaa", "bbb"}},
      {"line breaks stay, empty lines too", "one\r\n\ntwo", 100, {"one", "", "two"}},
      {"an overlong word breaks between characters", "Data\\verylongname.x aa", 60,
       {"Data\\veryl", "ongname.x", "aa"}},
      {"the rest of a broken word shares its line", "aaaaaaaaaaaa b", 60, {"aaaaaaaaaa", "aa b"}},
      {"leading spaces stay", "  indented", 100, {"  indented"}},
      {"a tab counts as a space", "a\tb", 100, {"a b"}},
      {"at least one character a line", "ab", 3, {"a", "b"}},
      {"empty text is one empty line", "", 10, {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(win32::WrapText(c.text, c.width, sixPixelsEach), c.lines) << c.what;
}

// ---- the box ------------------------------------------------------------------------------

constexpr int kAbandoned = -77;
constexpr std::uint32_t kFace = 0xFFD4D0C8;

// What the box's window shows, read from the surface the dialog manager drew into.
struct Screenshot {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  bool Dark(int x, int y) const {
    const std::uint32_t p = At(x, y);
    return ((p >> 16) & 0xFF) < 80 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80;
  }
  bool Yellow(int x, int y) const {
    const std::uint32_t p = At(x, y);
    return ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 160 && (p & 0xFF) < 80;
  }
};

struct Seen {
  std::string title;
  Screenshot screen;
  std::optional<RECT> icon, text, ok;
  int okFocusId = 0;
};

SDL_Window* Native(HWND box) { return static_cast<SDL_Window*>(win32::NativeWindow(box)); }

Screenshot Capture(HWND box) {
  Screenshot shot;
  SDL_Surface* surface = SDL_GetWindowSurface(Native(box));
  if (surface == nullptr) return shot;
  shot.width = surface->w;
  shot.height = surface->h;
  shot.pixels.resize(static_cast<std::size_t>(shot.width) * shot.height);
  SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                    surface->pitch, SDL_PIXELFORMAT_ARGB8888, shot.pixels.data(), shot.width * 4);
  return shot;
}

std::optional<RECT> ItemRect(HWND box, int id) {
  RECT rect;
  if (!win32::DialogItemRectInWindow(box, id, &rect)) return std::nullopt;
  return rect;
}

void PushKey(HWND box, SDL_Keycode key) {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event event{};
    event.type = type;
    event.key.windowID = SDL_GetWindowID(Native(box));
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
  }
}

void PushClose(HWND box) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = SDL_GetWindowID(Native(box));
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&event);
}

class MessageBox : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    unsetenv("ORCHARD_MESSAGEBOX");  // the test environment sends boxes to stderr
    win32::ResetForTests();
  }
  void TearDown() override {
    win32::SetDialogIdleHook(nullptr);
    win32::ResetForTests();
    setenv("ORCHARD_MESSAGEBOX", "stderr", 1);
  }

  // Shows a box; when it first waits, records what it shows and does `answer`. A box
  // still open 50 turns later is ended with kAbandoned.
  int Show(const char* text, UINT type, const std::function<void(HWND)>& answer) {
    int turns = 0;
    win32::SetDialogIdleHook([&](HWND box) {
      if (turns++ == 0) {
        const char* title = SDL_GetWindowTitle(Native(box));
        seen.title = title != nullptr ? title : "";
        seen.screen = Capture(box);
        seen.icon = ItemRect(box, win32::kMessageBoxIconId);
        seen.text = ItemRect(box, win32::kMessageBoxTextId);
        seen.ok = ItemRect(box, IDOK);
        seen.okFocusId = win32::DialogFocusId(box);
        answer(box);
      } else if (turns > 50) {
        EndDialog(box, kAbandoned);
      }
    });
    const int result = MessageBoxA(nullptr, text, "ERROR", type);
    win32::SetDialogIdleHook(nullptr);
    return result;
  }

  Seen seen;
};

bool Inside(const std::optional<RECT>& rect, int x, int y) {
  return rect && x >= rect->left && x < rect->right && y >= rect->top && y < rect->bottom;
}

TEST_F(MessageBox, AWarningShowsItsCaptionIconWrappedTextAndADefaultOk) {
  const std::string text =
      "Error loading Texture: Data\\textures\\orchard_evening_light.jpg. The file could not "
      "be read, so the scene that uses it is drawn without it. Check that the data folder is "
      "complete and readable, then start the demo again to see every picture as it was meant.";
  ASSERT_EQ(Show(text.c_str(), MB_ICONWARNING, [](HWND box) { PushKey(box, SDLK_RETURN); }), IDOK);
  const Screenshot& shot = seen.screen;
  ASSERT_GT(shot.width, 0) << "the box was never shown";
  EXPECT_EQ(seen.title, "ERROR");

  // The icon: a yellow triangle with a black mark, on the face where it is transparent.
  ASSERT_TRUE(seen.icon);
  const int ix = seen.icon->left, iy = seen.icon->top;
  EXPECT_EQ(seen.icon->right - ix, 32);
  EXPECT_TRUE(shot.Yellow(ix + 9, iy + 25)) << std::hex << shot.At(ix + 9, iy + 25);
  EXPECT_TRUE(shot.Yellow(ix + 22, iy + 25));
  EXPECT_TRUE(shot.Dark(ix + 16, iy + 14)) << "the bar of the exclamation mark";
  EXPECT_TRUE(shot.Dark(ix + 16, iy + 25)) << "its dot";
  EXPECT_TRUE(shot.Yellow(ix + 16, iy + 22)) << "a gap between bar and dot";
  EXPECT_EQ(shot.At(ix + 1, iy + 1), kFace) << "outside the triangle";

  // The text, right of the icon, wrapped into several lines well inside the screen.
  ASSERT_TRUE(seen.text);
  EXPECT_GE(seen.text->left, seen.icon->right + 8);
  int bands = 0;
  bool inBand = false;
  for (int y = seen.text->top; y < seen.text->bottom; ++y) {
    bool ink = false;
    for (int x = seen.text->left; x < seen.text->right && !ink; ++x) ink = shot.Dark(x, y);
    if (ink && !inBand) ++bands;
    inBand = ink;
  }
  EXPECT_GE(bands, 3) << "lines of text";
  SDL_Rect screen{};
  SDL_GetDisplayBounds(0, &screen);
  EXPECT_LE(shot.width, screen.w * 5 / 8 + 8) << "the box is wider than a readable line";

  // OK: 75 x 23, centred under the text, with the heavy frame of the default button and
  // the focus; the letters in its middle.
  ASSERT_TRUE(seen.ok);
  EXPECT_EQ(seen.ok->right - seen.ok->left, 75);
  EXPECT_EQ(seen.ok->bottom - seen.ok->top, 23);
  EXPECT_LE(std::abs(seen.ok->left + seen.ok->right - shot.width), 1);
  EXPECT_GE(seen.ok->top, seen.text->bottom);
  EXPECT_EQ(seen.okFocusId, IDOK);
  const int midY = (seen.ok->top + seen.ok->bottom) / 2;
  EXPECT_TRUE(shot.Dark(seen.ok->left, midY) && shot.Dark(seen.ok->right - 1, midY));
  int letters = 0;
  for (int y = seen.ok->top + 5; y < seen.ok->bottom - 5; ++y)
    for (int x = seen.ok->left + 20; x < seen.ok->right - 20; ++x) letters += shot.Dark(x, y);
  EXPECT_GT(letters, 15) << "no OK on the button";

  // Nothing else is drawn: outside its three parts the box is plain face colour.
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if (!Inside(seen.icon, x, y) && !Inside(seen.text, x, y) && !Inside(seen.ok, x, y)) {
        ASSERT_EQ(shot.At(x, y), kFace) << "at " << x << "," << y;
      }
    }
  }
}

TEST_F(MessageBox, EnterSpaceEscAndTheCloseBoxAllAnswerOk) {
  struct Case {
    const char* what;
    std::function<void(HWND)> answer;
  };
  const Case cases[] = {
      {"Enter", [](HWND box) { PushKey(box, SDLK_RETURN); }},
      {"Space", [](HWND box) { PushKey(box, SDLK_SPACE); }},
      {"Esc", [](HWND box) { PushKey(box, SDLK_ESCAPE); }},
      {"the close box", PushClose},
  };
  for (const Case& c : cases) {
    seen = Seen{};
    EXPECT_EQ(Show("InitD3D failed!", MB_ICONWARNING, c.answer), IDOK) << c.what;
    EXPECT_GT(seen.screen.width, 0) << c.what << ": no box was shown";
    win32::ResetForTests();
  }
  // Without an icon the text starts at the margin.
  EXPECT_EQ(Show("no icon", MB_OK, [](HWND box) { PushKey(box, SDLK_RETURN); }), IDOK);
  EXPECT_FALSE(seen.icon);
  ASSERT_TRUE(seen.text);
  EXPECT_LT(seen.text->left, 16);
}

TEST_F(MessageBox, AQuitEndsTheBoxAndStaysPending) {
  EXPECT_EQ(Show("InitD3D failed!", MB_ICONWARNING, [](HWND) { PostQuitMessage(3); }), 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
}

int paints = 0;

LRESULT CountPaints(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcA(window, message, wParam, lParam);
  ++paints;
  ValidateRect(window, nullptr);
  return 0;
}

// The box blocks its caller, but the program's main window keeps being painted.
TEST_F(MessageBox, TheMainWindowIsPaintedWhileTheBoxWaits) {
  WNDCLASSA windowClass;
  windowClass.lpfnWndProc = CountPaints;
  windowClass.lpszClassName = "main";
  ASSERT_NE(RegisterClassA(&windowClass), 0);
  HWND main = CreateWindowExA(0, "main", "main", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(main, nullptr);
  ShowWindow(main, SW_SHOW);
  paints = 0;
  std::vector<int> paintsAtIdle;
  win32::SetDialogIdleHook([&](HWND box) {
    paintsAtIdle.push_back(paints);
    if (paintsAtIdle.size() == 1) {
      // Uncovered by something: the window system asks for the main window again.
      SDL_Event event{};
      event.type = SDL_WINDOWEVENT;
      event.window.windowID = SDL_GetWindowID(Native(main));
      event.window.event = SDL_WINDOWEVENT_EXPOSED;
      SDL_PushEvent(&event);
    } else if (paintsAtIdle.size() == 2) {
      PushKey(box, SDLK_RETURN);
    } else if (paintsAtIdle.size() > 50) {
      EndDialog(box, kAbandoned);
    }
  });
  EXPECT_EQ(MessageBoxA(nullptr, "InitD3D failed!", "ERROR", MB_ICONWARNING), IDOK);
  ASSERT_GE(paintsAtIdle.size(), 2u);
  EXPECT_EQ(paintsAtIdle[0], 1) << "the pending paint before the box first waits";
  EXPECT_EQ(paintsAtIdle[1], 2) << "the paint after the expose, while the box waits";
  EXPECT_TRUE(IsWindow(main));
}

// A box that cannot be shown, or is not wanted, is one line on standard error.
TEST_F(MessageBox, WithoutADisplayOrOnRequestTheTextGoesToStandardErrorInOneLine) {
  int boxes = 0;
  win32::SetDialogIdleHook([&](HWND box) {
    ++boxes;
    EndDialog(box, kAbandoned);
  });

  setenv("ORCHARD_MESSAGEBOX", "stderr", 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(nullptr, "Init of Sound failed!", "ERROR", MB_ICONWARNING), IDOK);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: Init of Sound failed!\n");

  unsetenv("ORCHARD_MESSAGEBOX");
  win32::ResetForTests();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  const char* display = std::getenv("DISPLAY");
  const std::string savedDisplay = display != nullptr ? display : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  // Where it is not set, the Wayland client library would complain on stderr itself.
  setenv("XDG_RUNTIME_DIR", testing::TempDir().c_str(), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(nullptr, "InitD3D failed!", "ERROR", MB_ICONWARNING), IDOK);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: InitD3D failed!\n");
  EXPECT_EQ(boxes, 0);

  win32::ResetForTests();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (!savedDisplay.empty()) setenv("DISPLAY", savedDisplay.c_str(), 1);
}

}  // namespace
