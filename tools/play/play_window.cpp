/*
 * Holds the player's window and the keys pressed in it. The window procedure folds each key press
 * and close request into one file-level PlayerInput. The frame loop takes and clears that input
 * with TakePlayerInput on each pass, so requests between two passes are merged. CreatePlayerWindow
 * starts the input empty.
 */
#include "tools/play/play_window.h"

#include <cstdio>

namespace orchard {

namespace {

constexpr const char* kClassName = "QuietOrchardPlayer";
constexpr const char* kTitle = "Quiet Orchard";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

// Written by PlayerWindowProc during message dispatch; read and cleared by TakePlayerInput.
PlayerInput pending;

// Bit 30 of a key message's lParam: the key was already down (auto-repeat).
bool IsRepeat(LPARAM lParam) { return (static_cast<std::uint32_t>(lParam) & (1u << 30)) != 0; }

LRESULT PlayerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      switch (wParam) {
        // The toggles flip instead of set, so two presses between takes cancel out. Repeats are
        // ignored, so holding the key does not toggle over and over.
        case VK_SPACE: if (!IsRepeat(lParam)) pending.togglePause = !pending.togglePause; break;
        // Seeks count every press and repeat: four Right messages between takes give seekSteps 4,
        // a 20 s jump in the player.
        case VK_LEFT: --pending.seekSteps; break;
        case VK_RIGHT: ++pending.seekSteps; break;
        case 'F': if (!IsRepeat(lParam)) pending.toggleFullscreen = !pending.toggleFullscreen; break;
        case VK_ESCAPE: pending.quit = true; break;
        default: break;
      }
      return 0;
    // Handled here instead of by DefWindowProcA, which would destroy the window; the frame loop
    // ends on its own when it sees quit.
    case WM_CLOSE:
      pending.quit = true;
      return 0;
    case WM_PAINT:
      ValidateRect(window, nullptr);  // the frame loop draws
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

HWND CreatePlayerWindow(int clientWidth, int clientHeight) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = PlayerWindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kClassName;
  RegisterClassA(&windowClass);  // a second player in one process finds it registered

  // AdjustWindowRectEx grows the rectangle by the frame and caption, so the client area, not the
  // outer window, has the size asked.
  RECT outer{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&outer, kStyle, FALSE, WS_EX_APPWINDOW);
  HWND window = CreateWindowExA(WS_EX_APPWINDOW, kClassName, kTitle, kStyle, 0, 0, outer.right - outer.left,
                                outer.bottom - outer.top, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) {
    std::fprintf(stderr, "orchard play: cannot open a window (is there a display?)\n");
    return nullptr;
  }
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  pending = PlayerInput{};
  return window;
}

// Copies, then clears, so each request is acted on by one take only.
PlayerInput TakePlayerInput() {
  const PlayerInput taken = pending;
  pending = PlayerInput{};
  return taken;
}

}  // namespace orchard
