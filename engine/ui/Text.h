#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Rect.h"

namespace engine {

// A text label. With rich text on, <color=#RRGGBB> (or #RRGGBBAA, or a colour name such as red) ... </color>
// colours parts of it, and <b>, <i> and <size=n> are accepted and left to the renderer; anything else in angle
// brackets is plain text. text() is the string as set, tags included.
class Text : public Graphic, public ILayoutElement {
  ENGINE_TYPE(Text, Graphic)
  ENGINE_FIELDS(Text)

 public:
  struct Span {
    std::string text;
    Color color;
    bool operator==(const Span&) const = default;
  };
  // Measures a text for layout: its size when laid out within `width` (infinite for one line per line break).
  using Measure = std::function<Vector2(const Text& text, float width)>;

  Text();
  ~Text() override;

  const std::string& text() const { return text_; }
  // A label set from a view or a name keeps its own storage: the same length or less allocates nothing.
  void SetText(std::string_view text);
  void SetText(const char* text) { SetText(text ? std::string_view(text) : std::string_view()); }
  void SetText(std::string&& text);
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size);
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor alignment) { alignment_ = alignment; }
  bool supportRichText() const { return richText_; }
  void SetSupportRichText(bool value) { richText_ = value; }
  const std::string& font() const { return font_; }
  void SetFont(std::string font) { font_ = std::move(font); }
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing) { lineSpacing_ = spacing; }

  // The text without tags, and in runs of one colour (the label's colour where no tag says otherwise).
  std::string plainText() const;
  std::vector<Span> Spans() const;

  float minWidth() const override { return 0; }
  float preferredWidth() const override;
  float minHeight() const override { return 0; }
  float preferredHeight() const override;

  // The measure used for preferred sizes. The default, used headless, counts characters: half the font size per
  // character and 1.2 times the font size (times the line spacing) per line; the renderer installs one with
  // real font metrics.
  static void SetMeasure(Measure measure);

 private:
  std::string text_;
  int fontSize_ = 14;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool richText_ = true;
  std::string font_;
  float lineSpacing_ = 1;
};

}  // namespace engine
