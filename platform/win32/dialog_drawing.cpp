/*
 * Paints a whole dialog into a DialogCanvas in the classic look. DrawDialog fills the face colour,
 * adds a sunken client edge when asked, and then draws each visible control in template order.
 * Each control is offset by the edge width and handed, by its kind, to a painter for buttons,
 * check boxes and radio buttons, group boxes, pictures or wrapped text. Later controls paint over
 * earlier ones. The scene supplies the font, the focused index and the index given the
 * default-button ring; with a null font, the painters that draw text leave it out.
 */
#include "platform/win32/dialog_drawing.h"

#include <algorithm>
#include <cmath>

#include "platform/win32/dialog_text.h"

namespace win32 {

namespace {

using namespace classic;

RECT Offset(RECT rect, int dx, int dy) {
  return RECT{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}
// Shrinks every side by `by`, which steps inward one frame ring at a time.
RECT Inset(RECT rect, int by) {
  return RECT{rect.left + by, rect.top + by, rect.right - by, rect.bottom - by};
}

// Without a font, text has no height, so a group box's frame starts at its very top.
int TextHeight(const DialogFont* font) { return font != nullptr ? font->Height() : 0; }

void DrawPushButton(DialogCanvas& canvas, const Control& control, RECT rect, const DialogFont* font,
                    bool focused, bool defaultLook) {
  RECT body = rect;
  // The default button gets an extra outer ring in the frame colour, and its bevel moves one pixel
  // inward.
  if (defaultLook) {
    canvas.Frame(body, kFrame, kFrame);
    body = Inset(body, 1);
  }
  // Held down, the button gets a flat shadow frame; raised, it gets a two-ring bevel that is light
  // at the top left and dark at the bottom right.
  if (control.pushed) {
    canvas.Frame(body, kShadow, kShadow);
    canvas.Fill(Inset(body, 1), kFace);
  } else {
    canvas.Frame(body, kHighlight, kDarkShadow);
    canvas.Frame(Inset(body, 1), kLight, kShadow);
    canvas.Fill(Inset(body, 2), kFace);
  }
  if (font != nullptr) {
    const int shift = control.pushed ? 1 : 0;
    // The text is centred by measured width and font height, and shifts one pixel right and down
    // while pushed. A 75-wide button with 35-wide text starts the text at left + 20.
    const int x = rect.left + (rect.right - rect.left - font->Measure(control.text)) / 2 + shift;
    const int y = rect.top + (rect.bottom - rect.top - font->Height()) / 2 + shift;
    font->Draw(canvas, x, y, control.text, kText);
  }
  // Inset 4 from the outer rect, the focus mark lies inside both bevel rings and any default ring.
  if (focused) canvas.DottedFrame(Inset(rect, 4), kText);
}

// The 13 x 13 box of a check box: a sunken edge around a white well (grey while held).
void DrawCheckGlyph(DialogCanvas& canvas, int x, int y, bool checked, bool pushed) {
  const RECT box{x, y, x + 13, y + 13};
  canvas.Frame(box, kShadow, kHighlight);
  canvas.Frame(Inset(box, 1), kDarkShadow, kLight);
  canvas.Fill(Inset(box, 2), pushed ? kFace : kWindow);
  if (!checked) return;
  // A 7 x 7 tick whose '#' cells are drawn in the text colour, placed 3 pixels in so that it sits
  // inside the 9 x 9 well.
  static constexpr const char* kMark[7] = {"......#", ".....##", "#...###", "##.###.",
                                           "#####..", ".###...", "..#...."};
  for (int row = 0; row < 7; ++row)
    for (int column = 0; column < 7; ++column)
      if (kMark[row][column] == '#') canvas.Pixel(x + 3 + column, y + 3 + row, kText);
}

// The 12 x 12 circle of a radio button: two rings, dark at the top left and light at the
// bottom right, around a white well with a black dot when selected.
void DrawRadioGlyph(DialogCanvas& canvas, int x, int y, bool checked, bool pushed) {
  for (int row = 0; row < 12; ++row) {
    for (int column = 0; column < 12; ++column) {
      // Each pixel centre's distance from (5.5, 5.5) picks its band: dot, well, inner ring or
      // outer ring. Pixels beyond 6.0 are left untouched.
      const double distance = std::hypot(column - 5.5, row - 5.5);
      // Splits the rings along the anti-diagonal: column 0, row 10 counts as upper left, while
      // column 1, row 10 does not.
      const bool upperLeft = column + row <= 10;
      std::uint32_t colour = 0;
      if (distance <= 1.6 && checked)
        colour = kText;
      else if (distance <= 4.0)
        colour = pushed ? kFace : kWindow;
      else if (distance <= 5.0)
        colour = upperLeft ? kDarkShadow : kLight;
      else if (distance <= 6.0)
        colour = upperLeft ? kShadow : kHighlight;
      if (colour != 0) canvas.Pixel(x + column, y + row, colour);
    }
  }
}

void DrawCheckOrRadio(DialogCanvas& canvas, const Control& control, RECT rect, const DialogFont* font,
                      bool focused) {
  const int height = rect.bottom - rect.top;
  // Any state other than unchecked draws the mark.
  const bool checked = control.check != BST_UNCHECKED;
  // The glyph is centred vertically: a control 20 pixels high puts the 13-high box at top + 3.
  if (control.kind == ControlKind::CheckBox)
    DrawCheckGlyph(canvas, rect.left, rect.top + (height - 13) / 2, checked, control.pushed);
  else
    DrawRadioGlyph(canvas, rect.left, rect.top + (height - 12) / 2, checked, control.pushed);
  if (font == nullptr) return;
  const int textX = rect.left + 16;
  const int textY = rect.top + (height - font->Height()) / 2;
  font->Draw(canvas, textX, textY, control.text, kText);
  if (focused) {
    // Around the label, kept inside the control as a child window would clip it.
    RECT mark{textX - 2, textY - 1, textX + font->Measure(control.text) + 2,
              textY + font->Height() + 1};
    // Clamps the mark's top, bottom and right to the control; the left side already lies 14 pixels
    // inside it.
    mark.top = std::max(mark.top, rect.top);
    mark.bottom = std::min(mark.bottom, rect.bottom);
    mark.right = std::min(mark.right, rect.right);
    canvas.DottedFrame(mark, kText);
  }
}

// An etched frame whose top line runs through the middle of the caption.
void DrawGroupBox(DialogCanvas& canvas, const Control& control, RECT rect, const DialogFont* font) {
  RECT frame = rect;
  // Moving the frame down by half the text height makes its top line run through the caption.
  frame.top += TextHeight(font) / 2;
  // Two frames, a shadow one and then a highlight one offset a pixel down and right, make the
  // etched line.
  canvas.Frame(RECT{frame.left, frame.top, frame.right - 1, frame.bottom - 1}, kShadow, kShadow);
  canvas.Frame(RECT{frame.left + 1, frame.top + 1, frame.right, frame.bottom}, kHighlight,
               kHighlight);
  if (font == nullptr || control.text.empty()) return;
  const int width = font->Measure(control.text);
  // Blanks a strip of face colour from 7 to 10 + width over the line, so the caption drawn at 8
  // sits in a gap.
  canvas.Fill(RECT{rect.left + 7, rect.top, rect.left + 10 + width, rect.top + font->Height()},
              kFace);
  font->Draw(canvas, rect.left + 8, rect.top, control.text, kText);
}

void DrawPicture(DialogCanvas& canvas, const Control& control, RECT rect) {
  int inset = 0;
  // WS_BORDER adds a 2-pixel sunken edge and draws the image inside it; the image is clipped only
  // by the canvas, not by the control.
  if ((control.style & WS_BORDER) != 0) {
    DrawSunkenEdge(canvas, rect);
    inset = 2;
  }
  if (control.picture) canvas.Draw(*control.picture, rect.left + inset, rect.top + inset);
}

// Left-aligned lines, wrapped to the control's width; lines below its bottom are cut off.
void DrawText(DialogCanvas& canvas, const Control& control, RECT rect, const DialogFont* font) {
  if (font == nullptr) return;
  const auto measure = [font](std::string_view text) { return font->Measure(text); };
  int top = rect.top;
  for (const std::string& line : WrapText(control.text, rect.right - rect.left, measure)) {
    // Once a line would cross the control's bottom, drawing stops and all later lines are dropped.
    if (top + font->Height() > rect.bottom) break;
    font->Draw(canvas, rect.left, top, line, kText);
    top += font->Height();
  }
}

}  // namespace

// Draws two rings, shadow and highlight outside, dark shadow and light inside, so the area looks
// pressed in.
void DrawSunkenEdge(DialogCanvas& canvas, const RECT& rect) {
  canvas.Frame(rect, kShadow, kHighlight);
  canvas.Frame(Inset(rect, 1), kDarkShadow, kLight);
}

void DrawDialog(DialogCanvas& canvas, const DialogScene& scene) {
  const RECT window{0, 0, canvas.Width(), canvas.Height()};
  canvas.Fill(window, kFace);
  // clientEdge both switches the edge on and shifts every control by that many pixels, while the
  // edge itself is always two rings.
  if (scene.clientEdge > 0) DrawSunkenEdge(canvas, window);
  // With no control list, only the background and the edge are drawn.
  if (scene.controls == nullptr) return;
  const auto& controls = *scene.controls;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const Control& control = controls[i];
    if ((control.style & WS_VISIBLE) == 0) continue;
    const RECT rect = Offset(control.rect, scene.clientEdge, scene.clientEdge);
    // A focus or default-look value that matches no index draws no focus mark and no default ring.
    const bool focused = scene.focus == i;
    switch (control.kind) {
      case ControlKind::PushButton:
        DrawPushButton(canvas, control, rect, scene.font, focused, scene.defaultLook == i);
        break;
      case ControlKind::CheckBox:
      case ControlKind::RadioButton:
        DrawCheckOrRadio(canvas, control, rect, scene.font, focused);
        break;
      case ControlKind::GroupBox:
        DrawGroupBox(canvas, control, rect, scene.font);
        break;
      case ControlKind::Picture:
        DrawPicture(canvas, control, rect);
        break;
      case ControlKind::Text:
        DrawText(canvas, control, rect, scene.font);
        break;
      // Controls of kind Other draw nothing.
      case ControlKind::Other:
        break;
    }
  }
}

}  // namespace win32
