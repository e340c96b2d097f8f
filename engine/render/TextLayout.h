#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Text.h"

namespace engine {

// Coloured spans of a text laid out in lines, in pixels from the top left of the block. Lines break at line
// breaks, and at spaces where a line would grow past the width; a word longer than the width keeps a line of
// its own. The spaces where a line wraps, and at the end of lines, take no room.
struct TextLayout {
  struct Run {
    std::string text;
    Color color;
    float x = 0;
    float width = 0;
  };
  struct Line {
    std::vector<Run> runs;
    float width = 0;
  };
  using WidthOf = std::function<float(const std::string& text)>;

  // `maxWidth` of 0 or less, or infinite: lines break only at line breaks.
  static TextLayout Build(const std::vector<Text::Span>& spans, float maxWidth, float lineHeight, const WidthOf& widthOf);

  std::vector<Line> lines;
  float lineHeight = 0;
  float width = 0;  // of the widest line
  float height() const { return lineHeight * static_cast<float>(lines.size()); }
};

}  // namespace engine
