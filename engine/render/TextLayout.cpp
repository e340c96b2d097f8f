/*
 * Splits coloured spans into words, runs of spaces and line breaks, then places them greedily,
 * measuring through the caller's `widthOf`. Spaces wait in `pending` until a word follows, so a
 * wrap or line end can drop them. `finishLine` turns the placed pieces into runs and resets the
 * state for the next line.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

struct Piece {
  std::string text;
  Color color;
  float width = 0;
};

}  // namespace

TextLayout TextLayout::Build(const std::vector<Text::Span>& spans, float maxWidth, float lineHeight,
                             const WidthOf& widthOf) {
  TextLayout out;
  out.lineHeight = lineHeight;
  bool wraps = maxWidth > 0 && std::isfinite(maxWidth);

  std::vector<Piece> line;     // words and spaces placed on the current line
  std::vector<Piece> pending;  // spaces waiting for the next word
  float lineWidth = 0;
  bool anyText = false;

  auto finishLine = [&] {
    Line l;
    for (Piece& p : line) {
      if (!l.runs.empty() && l.runs.back().color == p.color) l.runs.back().text += p.text;
      else l.runs.push_back({std::move(p.text), p.color, 0, 0});
    }
    float x = 0;
    for (Run& r : l.runs) {
      r.x = x;
      // Measured again on the joined text, since its width can differ from the sum of its pieces,
      // for example through kerning.
      r.width = widthOf(r.text);
      x += r.width;
    }
    l.width = x;
    out.width = std::max(out.width, x);
    out.lines.push_back(std::move(l));
    line.clear();
    pending.clear();
    lineWidth = 0;
  };
  auto placePending = [&] {
    for (Piece& p : pending) {
      lineWidth += p.width;
      line.push_back(std::move(p));
    }
    pending.clear();
  };

  for (const Text::Span& span : spans) {
    const std::string& s = span.text;
    size_t i = 0;
    while (i < s.size()) {
      anyText = true;
      if (s[i] == '\n') {
        finishLine();
        ++i;
        continue;
      }
      bool space = s[i] == ' ';
      size_t j = i;
      while (j < s.size() && s[j] != '\n' && (s[j] == ' ') == space) ++j;
      Piece piece{s.substr(i, j - i), span.color, 0};
      piece.width = widthOf(piece.text);
      i = j;
      if (space) {
        pending.push_back(std::move(piece));
        continue;
      }
      float spaces = 0;
      for (const Piece& p : pending) spaces += p.width;
      // With only leading spaces placed, a too-long word stays here instead of leaving a blank
      // line above.
      bool hasWord = std::any_of(line.begin(), line.end(), [](const Piece& p) { return p.text[0] != ' '; });
      // A word glued to the one before it (a colour change inside a word) never wraps apart from it.
      bool glued = pending.empty() && !line.empty();
      // With `maxWidth` 100, 60 placed and 10 of spaces, a word of 30 fits exactly and one of 31
      // wraps.
      if (wraps && hasWord && !glued && lineWidth + spaces + piece.width > maxWidth) {
        finishLine();  // the spaces before the word go with the wrap
      } else {
        placePending();
      }
      lineWidth += piece.width;
      line.push_back(std::move(piece));
    }
  }
  // "a\n" gives two lines, the second empty; no text gives none.
  if (anyText) finishLine();
  return out;
}

}  // namespace engine
