/*
 * Turns a GDI font handle into a D3DX font: it looks up the LOGFONTA behind the handle, rasterises
 * a glyph atlas from its description and passes both to the device. When the atlas fails, the
 * reason is reported and the device is still called, with a null atlas.
 */
#include <cstring>

#include "platform/d3dx/d3dx.h"
#include "platform/d3dx/font_rasterizer.h"
#include "platform/diagnostics/diagnostics.h"

namespace {

constexpr BYTE kNonAntialiasedQuality = 3;

d3dx::FontDescription DescriptionOf(const LOGFONTA& font) {
  d3dx::FontDescription description;
  // strnlen stops at the end of the array, so a face name that fills lfFaceName without a
  // terminator is still copied within bounds.
  description.face.assign(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName));
  description.height = font.lfHeight;
  description.weight = font.lfWeight;
  description.italic = font.lfItalic != 0;
  // Any quality other than 3, the default included, counts as antialiased.
  description.antialiased = font.lfQuality != kNonAntialiasedQuality;
  return description;
}

}  // namespace

HRESULT D3DXCreateFont(RenderDevice* device, HFONT font, ID3DXFont** out) {
  const LOGFONTA* description = win32::FontDescription(font);
  if (device == nullptr || description == nullptr || out == nullptr) return E_FAIL;
  const d3dx::GlyphAtlasResult atlas = d3dx::RasterizeFont(DescriptionOf(*description));
  if (!atlas.value) diagnostics::Report("font \"" + DescriptionOf(*description).face + "\"", atlas.error);
  return device->CreateFont(*description, atlas.value ? &*atlas.value : nullptr, out);
}
