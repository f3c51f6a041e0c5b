/*
 * Draws text from a glyph atlas in the manner of DrawText: measure every line first, then lay each
 * glyph out as a pixel-space quad. Quads are staged in a CPU array and sent in batches through one
 * dynamic vertex buffer and a small shader program. The program tints the atlas coverage with the
 * text colour and blends it over the back buffer. Fonts own their atlas texture on a unit of their
 * own, and each Draw sets through the cache all the state it depends on, so it can follow any
 * scene draw.
 */
#include "platform/d3d8/gl_text.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace d3d8 {

namespace {

// Flag values are those of the Windows DrawText format bits; DT_CENTER, DT_RIGHT and DT_NOCLIP
// come from the shared headers.
constexpr DWORD kFormatVerticalCentre = 0x0004;  // DT_VCENTER, single lines only
constexpr DWORD kFormatBottom = 0x0008;          // DT_BOTTOM, single lines only
constexpr DWORD kFormatSingleLine = 0x0020;
constexpr DWORD kFormatCalcRect = 0x0400;

// Maps pixels with y downwards to clip space: on an 800-wide target, x 0 becomes -1, 400 becomes 0
// and 800 becomes 1, and y is flipped. Atlas texel positions are divided by the atlas size to give
// 0 to 1 coordinates.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec4 aVertex;  // pixel x, y (downwards), atlas texel u, v
uniform vec2 uTargetSize;
uniform vec2 uAtlasSize;
out vec2 vTexCoord;
void main() {
  vTexCoord = aVertex.zw / uAtlasSize;
  gl_Position = vec4(aVertex.x * 2.0 / uTargetSize.x - 1.0, 1.0 - aVertex.y * 2.0 / uTargetSize.y, 0.0, 1.0);
}
)";

// The atlas's red channel is glyph coverage; it scales the colour's alpha, and blending does the
// rest.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec2 vTexCoord;
uniform sampler2D uAtlas;
uniform vec4 uColour;
out vec4 fragColour;
void main() {
  fragColour = vec4(uColour.rgb, uColour.a * texture(uAtlas, vTexCoord).r);
}
)";

constexpr GLuint kAtlasUnit = 1;  // unit 0 belongs to the scene's texture stage

// The next line of the text and what follows it; a line ends at "\n", "\r\n" or "\r".
std::string_view NextLine(std::string_view& rest, bool singleLine) {
  // A single-line format takes everything left, newlines included. Otherwise "a\r\nb" gives "a"
  // and leaves "b", since the pair counts as one break. "a\n" leaves nothing, so a trailing break
  // adds no empty line.
  if (singleLine) return std::exchange(rest, std::string_view());
  const auto end = rest.find_first_of("\r\n");
  std::string_view line = rest.substr(0, end);
  if (end == std::string_view::npos) {
    rest = {};
  } else {
    const bool crlf = rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n';
    rest.remove_prefix(end + (crlf ? 2 : 1));
  }
  return line;
}

}  // namespace

std::unique_ptr<GlFont> GlFont::Create(GlyphAtlas atlas, GlStateCache& cache) {
  auto font = std::make_unique<GlFont>();
  font->texture_ = MakeGlTexture();
  // Bound on the atlas unit so that the scene texture on unit 0 stays as the cache recorded it.
  cache.BindTexture(kAtlasUnit, font->texture_.get());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE,
               atlas.coverage.data());
  // Glyphs are drawn at whole pixels, one texel per pixel.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Only level 0 exists; capping the chain there keeps the texture complete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  font->atlas_ = std::move(atlas);
  return font;
}

Status GlTextRenderer::Create() {
  Result<GlProgram> linked = LinkGlProgram("text program", kVertexShader, kFragmentShader);
  if (!linked) return Status::Failure(linked.error);
  program_ = std::move(*linked.value);
  targetSize_ = glGetUniformLocation(program_.get(), "uTargetSize");
  atlasSize_ = glGetUniformLocation(program_.get(), "uAtlasSize");
  colour_ = glGetUniformLocation(program_.get(), "uColour");
  atlasUnit_ = glGetUniformLocation(program_.get(), "uAtlas");

  // Room for one batch of quads; the GL buffer is allocated at the same size with no data, and
  // Flush fills its start.
  vertices_.assign(static_cast<std::size_t>(kGlyphsPerBatch) * kFloatsPerGlyph, 0.0f);
  vertexArray_ = MakeGlVertexArray();
  vertexBuffer_ = MakeGlBuffer();
  glBindVertexArray(vertexArray_.get());
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), nullptr,
               GL_DYNAMIC_DRAW);
  glEnableVertexAttribArray(0);
  // One vec4 per vertex, pixel x and y followed by atlas u and v, matching aVertex in the shader.
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return Status::Ok();
}

void GlTextRenderer::Flush(int glyphs) {
  if (glyphs == 0) return;
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_.get());
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(glyphs) * kFloatsPerGlyph * sizeof(float),
                  vertices_.data());
  // Each glyph is two triangles, six vertices.
  glDrawArrays(GL_TRIANGLES, 0, glyphs * 6);
}

INT GlTextRenderer::Draw(const GlFont& font, const char* text, INT count, RECT& rect, DWORD format,
                       D3DCOLOR colour, int targetWidth, int targetHeight, GlStateCache& cache) {
  const GlyphAtlas& atlas = font.atlas();
  // A negative count means the text is null-terminated.
  const std::size_t length = count < 0 ? std::strlen(text) : static_cast<std::size_t>(count);
  const bool singleLine = (format & kFormatSingleLine) != 0;
  const int lineHeight = atlas.LineHeight();

  // Measure first: the number of lines places single lines vertically, and DT_CALCRECT
  // only measures.
  int lines = 0, widest = 0;
  // The lines == 0 test makes empty text count as one line, so it still measures one line height.
  for (std::string_view rest(text, length); !rest.empty() || lines == 0;) {
    widest = std::max(widest, atlas.TextWidth(NextLine(rest, singleLine)));
    ++lines;
  }
  const int height = lines * lineHeight;
  if ((format & kFormatCalcRect) != 0) {
    if ((format & DT_CENTER) != 0) {
      // Centring around the given rect: left 100, right 300 and widest 50 give 175 to 225. In
      // every case the rect keeps its top, and the height is returned without drawing.
      const LONG centre = (rect.left + rect.right) / 2;
      rect.left = centre - widest / 2;
      rect.right = rect.left + widest;
    } else if ((format & DT_RIGHT) != 0) {
      rect.left = rect.right - widest;
    } else {
      rect.right = rect.left + widest;
    }
    rect.bottom = rect.top + height;
    return height;
  }

  cache.UseProgram(program_.get());
  cache.BindVertexArray(vertexArray_.get());
  cache.BindTexture(kAtlasUnit, font.texture());
  cache.BindSampler(kAtlasUnit, 0);
  // Each Draw sets every piece of state it relies on, whatever the last scene draw left behind.
  cache.Enable(GL_DEPTH_TEST, false);
  cache.Enable(GL_CULL_FACE, false);
  cache.Enable(GL_BLEND, true);
  cache.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  cache.PolygonMode(GL_FILL);
  cache.ColorMask(true, true, true, false);  // the back buffer has no alpha to keep
  cache.Viewport(0, 0, targetWidth, targetHeight);
  const bool clip = (format & DT_NOCLIP) == 0;
  cache.Enable(GL_SCISSOR_TEST, clip);
  if (clip) {
    const LONG width = std::max<LONG>(0, rect.right - rect.left);
    const LONG clipHeight = std::max<LONG>(0, rect.bottom - rect.top);
    // GL's scissor counts y from the bottom: on a 600-high target, a rect from 10 to 40 gives y
    // 560 and height 30. A rect with negative size clips everything.
    cache.Scissor(rect.left, targetHeight - rect.bottom, width, clipHeight);
  }
  glUniform1i(atlasUnit_, static_cast<GLint>(kAtlasUnit));
  glUniform2f(targetSize_, static_cast<float>(targetWidth), static_cast<float>(targetHeight));
  glUniform2f(atlasSize_, static_cast<float>(atlas.width), static_cast<float>(atlas.height));
  // A D3DCOLOR packs A, R, G, B from the high byte down; each byte is scaled to 0 to 1.
  glUniform4f(colour_, static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
              static_cast<float>((colour >> 8) & 0xFF) / 255.0f, static_cast<float>(colour & 0xFF) / 255.0f,
              static_cast<float>((colour >> 24) & 0xFF) / 255.0f);

  int top = rect.top;
  // Only single lines are placed vertically. Top 0, bottom 100 and line height 20 give a top of
  // 40; the bottom flag wins when both are set.
  if (singleLine && (format & kFormatVerticalCentre) != 0) top = (rect.top + rect.bottom - lineHeight) / 2;
  if (singleLine && (format & kFormatBottom) != 0) top = rect.bottom - lineHeight;

  int glyphs = 0;
  std::string_view rest(text, length);
  for (int line = 0; line < lines; ++line) {
    const std::string_view run = NextLine(rest, singleLine);
    const int width = atlas.TextWidth(run);
    int pen = rect.left;
    if ((format & DT_CENTER) != 0)
      pen = (rect.left + rect.right - width) / 2;
    else if ((format & DT_RIGHT) != 0)
      pen = rect.right - width;
    // Glyph tops are measured upwards from the baseline, so subtracting them moves up the screen.
    const int baseline = top + line * lineHeight + atlas.ascent;
    for (char c : run) {
      // The cast keeps bytes above 127 from indexing below the table.
      const Glyph& glyph = atlas.glyphs[static_cast<unsigned char>(c)];
      // Glyphs without pixels, such as a space, only move the pen.
      if (glyph.width > 0 && glyph.height > 0) {
        const float x0 = static_cast<float>(pen + glyph.left);
        const float y0 = static_cast<float>(baseline - glyph.top);
        const float x1 = x0 + static_cast<float>(glyph.width);
        const float y1 = y0 + static_cast<float>(glyph.height);
        const float u0 = static_cast<float>(glyph.atlasX), v0 = static_cast<float>(glyph.atlasY);
        const float u1 = u0 + static_cast<float>(glyph.width), v1 = v0 + static_cast<float>(glyph.height);
        const float quad[kFloatsPerGlyph] = {x0, y0, u0, v0, x1, y0, u1, v0, x1, y1, u1, v1,
                                             x0, y0, u0, v0, x1, y1, u1, v1, x0, y1, u0, v1};
        std::copy(std::begin(quad), std::end(quad),
                  vertices_.begin() + static_cast<std::ptrdiff_t>(glyphs) * kFloatsPerGlyph);
        // A full batch is sent at once, and the staging array is then reused from its start.
        if (++glyphs == kGlyphsPerBatch) {
          Flush(glyphs);
          glyphs = 0;
        }
      }
      pen += glyph.advance;
    }
  }
  // Sends what is left; Flush does nothing when no glyph is pending.
  Flush(glyphs);
  return height;
}

}  // namespace d3d8
