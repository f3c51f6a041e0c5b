// MessageBoxA: a modal dialog of the layer with the icon, the text wrapped to a readable
// width and one OK button, which is the default; Enter, Space, Esc and closing the box all
// answer IDOK. Its loop is the dialog manager's, so the program's other windows keep
// receiving WM_PAINT and their timers while it waits.
#include "platform/win32/message_box.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/win32/dialog_manager.h"
#include "platform/win32/dialog_text.h"
#include "platform/win32/internal.h"
#include "platform/win32/warning_icon.h"

namespace win32 {

namespace {

// The classic look at 96 DPI: the dialog font at 8 points, margins of 11 pixels, the icon
// column 32 pixels wide with 12 pixels to the text, and a 75 x 23 OK button centred
// 12 pixels below the text.
constexpr const char* kFontFace = "MS Sans Serif";
constexpr int kFontPixels = 11;
constexpr int kMargin = 11;
constexpr int kIconGap = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 12;
// Room beside the caption for the close box the window manager draws.
constexpr int kCaptionRoom = 48;
// The frame and caption around the client area, for fitting the box on the screen.
constexpr int kChromeHeight = 2 * 3 + SM_CYCAPTION;

MessageBoxHandler& BoxHandler() {
  static MessageBoxHandler handler;
  return handler;
}

// Automation (tests under Xvfb, batch runs) can ask for the texts on standard error instead
// of boxes that wait for a click.
bool BoxesGoToStandardError() {
  const char* mode = std::getenv("ORCHARD_MESSAGEBOX");
  return mode != nullptr && std::strcmp(mode, "stderr") == 0;
}

INT_PTR MessageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND) return 0;
  // With only OK on the box, its cancel (Esc, the close box) is OK as well.
  const WORD id = LOWORD(wParam);
  if (id == IDOK || id == IDCANCEL) EndDialog(box, IDOK);
  return 1;
}

Control StaticControl(int id, ControlKind kind, DWORD style, RECT rect) {
  Control control;
  control.id = id;
  control.kind = kind;
  control.style = WS_CHILD | WS_VISIBLE | style;
  control.rect = rect;
  return control;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines[i];
  }
  return text;
}

// The box for `text` on a work area of work.w x work.h pixels: text lines no wider than
// makes the box 5/8 of the work area wide, and no more lines than fit on it.
DialogLayout LayOutBox(std::unique_ptr<DialogFont> font, const std::string& text,
                       const std::string& caption, UINT type, SDL_Rect work) {
  DialogLayout layout;
  DialogFrame& frame = layout.frame;
  frame.caption = caption;
  frame.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME | DS_CENTER |
                DS_SETFOREGROUND;
  frame.topmost = true;

  const bool warning = (type & MB_ICONWARNING) == MB_ICONWARNING;
  const int textLeft = warning ? kMargin + kIconSize + kIconGap : kMargin;
  const int widest = std::max(work.w * 5 / 8 - textLeft - kMargin, 8 * kFontPixels);
  const int lineHeight = std::max(font->Height(), 1);
  const auto measure = [&](std::string_view piece) { return font->Measure(piece); };
  std::vector<std::string> lines = WrapText(text, widest, measure);
  const int roomForText =
      work.h - kChromeHeight - 2 * kMargin - kButtonGap - kButtonHeight - kMargin;
  lines.resize(std::clamp<std::size_t>(lines.size(), 1,
                                       static_cast<std::size_t>(std::max(roomForText / lineHeight, 1))));

  int textWidth = 0;
  for (const std::string& line : lines) textWidth = std::max(textWidth, measure(line));
  const int textHeight = static_cast<int>(lines.size()) * lineHeight;
  // Text shorter than the icon is centred on it.
  const int textTop = warning && textHeight < kIconSize ? kMargin + (kIconSize - textHeight) / 2
                                                        : kMargin;
  const int contentBottom = std::max(textTop + textHeight, warning ? kMargin + kIconSize : 0);

  frame.clientWidth = std::max({textLeft + textWidth + kMargin, kButtonWidth + 2 * kMargin,
                                measure(caption) + kCaptionRoom});
  const int buttonTop = contentBottom + kButtonGap;
  frame.clientHeight = buttonTop + kButtonHeight + kMargin;

  if (warning) {
    Control icon = StaticControl(kMessageBoxIconId, ControlKind::Picture, SS_ICON,
                                 RECT{kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize});
    icon.picture = WarningIcon();
    layout.controls.push_back(std::move(icon));
  }
  Control label = StaticControl(kMessageBoxTextId, ControlKind::Text, SS_LEFT,
                                RECT{textLeft, textTop, textLeft + textWidth, textTop + textHeight});
  label.text = Joined(lines);
  layout.controls.push_back(std::move(label));

  const int buttonLeft = (frame.clientWidth - kButtonWidth) / 2;
  Control ok = StaticControl(IDOK, ControlKind::PushButton, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP,
                             RECT{buttonLeft, buttonTop, buttonLeft + kButtonWidth,
                                  buttonTop + kButtonHeight});
  ok.text = "OK";
  ok.defaultButton = true;
  layout.controls.push_back(std::move(ok));
  layout.font = std::move(font);
  return layout;
}

// While a box is up, a full-screen window of the program that loses the focus to it is
// not minimised (SDL would, giving back the desktop's mode and losing the picture).
class KeepFullScreenWindowsWhileShown {
 public:
  KeepFullScreenWindowsWhileShown() {
    const char* before = SDL_GetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS);
    if (before != nullptr) before_ = before;
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  }
  ~KeepFullScreenWindowsWhileShown() {
    if (before_) {
      SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, before_->c_str());
    } else {
      SDL_ResetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS);
    }
  }
  KeepFullScreenWindowsWhileShown(const KeepFullScreenWindowsWhileShown&) = delete;
  KeepFullScreenWindowsWhileShown& operator=(const KeepFullScreenWindowsWhileShown&) = delete;

 private:
  std::optional<std::string> before_;
};

// The box's answer; nothing when it cannot be shown (no font, no window).
std::optional<int> ShowBox(const std::string& text, const std::string& caption, UINT type) {
  auto font = DialogFont::Open(kFontFace, kFontPixels);
  if (!font) return std::nullopt;
  SDL_Rect work{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &work);
  KeepFullScreenWindowsWhileShown keep;
  const INT_PTR answer = RunDialog(LayOutBox(std::move(font), text, caption, type, work),
                                   MessageBoxProc, 0);
  if (answer == -1) return std::nullopt;  // the window could not be made
  return static_cast<int>(answer);
}

}  // namespace

void SetMessageBoxHandler(MessageBoxHandler handler) { BoxHandler() = std::move(handler); }

}  // namespace win32

using namespace win32;

// Returns IDOK, or 0 when a quit ended the box (the quit stays pending for the caller's
// own loop, as with any modal dialog).
int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  const char* body = text != nullptr ? text : "";
  const char* title = caption != nullptr ? caption : "Error";
  if (BoxHandler()) return BoxHandler()(body, title, type);

  if (!BoxesGoToStandardError() && EnsureVideo() && DialogsCanBeSeen()) {
    if (const auto answer = ShowBox(body, title, type)) return *answer;
  }
  // No display (or nothing to draw the box with): the warning still reaches the user, as
  // one line.
  std::fprintf(stderr, "%s: %s\n", title, body);
  return IDOK;
}
