#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

// A corner of a drawn triangle: its position in pixels from the top left of the target, a colour that multiplies
// the texture (or is the colour, without one) and a texture coordinate from 0 to 1 (v down).
struct RenderVertex {
  float x = 0, y = 0;
  Color color;
  float u = 0, v = 0;
};

// An axis-aligned rectangle of target pixels, from the top left.
struct RenderRect {
  float x = 0, y = 0, width = 0, height = 0;
};

// A part of a texture, from 0 to 1 from its top left; u0 > u1 (or v0 > v1) mirrors it.
struct TextureRegion {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// A rectangle of whole target pixels from the top left.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  PixelRect Intersect(const PixelRect& o) const {
    int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    int x1 = std::min(x + width, o.x + o.width), y1 = std::min(y + height, o.y + o.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  bool operator==(const PixelRect&) const = default;
};

using TextureId = int;  // 0 is no texture
using FontId = int;     // a font file at a pixel size; 0 is none

// What a frame is drawn with. The frame renderer walks the scene and calls these; a backend (SDL2's software
// renderer) puts the pixels somewhere. Main thread only.
class RenderDevice {
 public:
  static constexpr int kMaxFontSize = 1023;

  virtual ~RenderDevice() = default;

  virtual int width() const = 0;
  virtual int height() const = 0;
  // A new size of the target; what was drawn is lost (and so are the textures, which load again when asked).
  virtual bool Resize(int width, int height) = 0;

  virtual void Clear(Color color) = 0;
  // Later draws land only inside the rectangle; null lifts the clip.
  virtual void SetClip(const PixelRect* clip) = 0;
  // Triangles, three vertices each, blended over what is there; textured unless `texture` is 0.
  virtual void DrawTriangles(TextureId texture, const RenderVertex* vertices, int count) = 0;
  // The same for a rectangle that is not turned: a region of the texture (or the colour alone) in one colour,
  // which the backend can copy far faster than triangles.
  virtual void DrawRect(TextureId texture, const RenderRect& rect, const TextureRegion& region, Color color) = 0;

  // An image file as a texture, loaded once (a file that cannot be read is reported once and gives 0 from then
  // on). `grey` gives a greyscale copy of it.
  virtual TextureId LoadTexture(const std::string& path, bool grey) = 0;
  virtual bool TextureSize(TextureId texture, int& width, int& height) const = 0;

  // A font file for later use; -1 when it cannot be opened. The same path gives the same number.
  virtual int AddFontFile(const std::string& path) = 0;
  static FontId Font(int fontFile, int pixelSize) {
    return fontFile < 0 ? 0 : (fontFile + 1) * (kMaxFontSize + 1) + std::clamp(pixelSize, 1, kMaxFontSize);
  }
  // Distance between baselines and height above the baseline, in pixels; false for no font.
  virtual bool FontMetrics(FontId font, int& lineSkip, int& ascent) = 0;
  virtual int TextWidth(FontId font, const std::string& utf8) = 0;
  // A white texture of one line of text (tinted by the vertex colours when drawn), kept while it is used;
  // 0 for empty text or no font.
  virtual TextureId TextTexture(FontId font, const std::string& utf8, int& width, int& height) = 0;

  // The frame is complete: it goes to the window when there is one, and textures of texts unused for a while
  // are dropped.
  virtual void Present() = 0;
  // The pixels of the frame as 8-bit red, green and blue, rows from the top.
  virtual bool ReadPixels(std::vector<uint8_t>& rgb) const = 0;
};

}  // namespace engine
