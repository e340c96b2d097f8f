#pragma once

#include <memory>
#include <string>

#include "engine/math/Vector.h"

namespace engine {

class RenderDevice;
class Text;

// Draws what the running engine shows onto a render device, one frame per Draw:
//   1. each enabled camera, lowest depth first (the first one clears the frame with its background colour),
//      draws the enabled sprite renderers, tilemaps and particle bursts of every active object, by sorting
//      layer, then order in the layer, then the farthest first;
//   2. the canvases, bottom first in the order pointers hit them top first (camera and world canvases under
//      overlay ones; then camera depth, sorting layer, order, nesting, enabling), each walked in hierarchy
//      order: images (simple or filled), texts, masks clipping what is below them, canvas groups fading it.
// Art comes from the data folder: a sprite whose texture names a PNG file there is drawn from it; a sprite
// with no texture, or one that cannot be read, is drawn as a placeholder (a shape in a colour derived from its
// name, with the name on it); so is a tile without a sprite. An image with no sprite is a plain rectangle.
// Particle systems are drawn as a simple ring of dots that spreads and fades over each particle lifetime.
class FrameRenderer {
 public:
  // `fontPath`: the font for texts and labels ("" draws no text).
  FrameRenderer(RenderDevice& device, const std::string& fontPath);
  ~FrameRenderer();
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  void Draw();

  // The size of a text laid out as it is drawn (at its font size, wrapped within `width`), in its own units.
  Vector2 MeasureText(const Text& text, float width);
  bool hasFont() const;

  // What the last frame drew.
  struct Stats {
    int cameras = 0;
    int sprites = 0;
    int tiles = 0;
    int particles = 0;
    int images = 0;
    int texts = 0;
    int placeholders = 0;
    int canvases = 0;
  };
  const Stats& stats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
