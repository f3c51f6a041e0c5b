// The modal dialog loop of the layer, for dialogs that do not come from a template of the
// program's resources: the message box lays out its own controls in pixels and runs them
// through the same loop, keyboard interface and drawing as DialogBoxParamA.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/win32/dialog_controls.h"
#include "platform/win32/dialog_font.h"
#include "platform/win32/win32.h"

namespace win32 {

// The window of a dialog, in pixels.
struct DialogFrame {
  std::string caption;
  DWORD style = 0;  // WS_VISIBLE, WS_CAPTION, WS_SYSMENU, DS_CENTER, DS_SETFOREGROUND are read
  DWORD exStyle = 0;
  int x = 0, y = 0;  // the outer window's top-left corner, used without DS_CENTER
  int clientWidth = 0;
  int clientHeight = 0;
  // Kept above other windows, a full-screen one included, so it is never hidden behind it.
  bool topmost = false;
};

// A dialog ready to be shown: its window, its font and its controls in client pixels.
struct DialogLayout {
  DialogFrame frame;
  std::unique_ptr<DialogFont> font;  // no text is drawn without one
  std::vector<Control> controls;     // creation, Z and tab order
};

// Runs the dialog modally with `proc` as its procedure. Returns EndDialog's result, 0 when
// a quit ended the dialog (the quit stays pending), -1 when its window cannot be made.
INT_PTR RunDialog(DialogLayout layout, DLGPROC proc, LPARAM initParam);

// False where a dialog could never be answered: no video, or a video driver without a
// display that nobody asked for by name.
bool DialogsCanBeSeen();

}  // namespace win32
