/*
 * Stores a label's string and derives from it plain text, coloured spans and preferred sizes. One
 * walker, WalkRichText, reads the tags for both plainText and Spans, so the two agree on what
 * counts as a tag. Sizes come from a measure shared by all labels, or from a character count while
 * none is installed. Changes to the string or font size mark the layout dirty.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/assets/Fields.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Text);
ENGINE_DEFINE_FIELDS(Text) {
  fields.Add("text", &Text::text_)
      .Add("fontSize", &Text::fontSize_)
      .Add("alignment", &Text::alignment_)
      .Add("richText", &Text::richText_)
      .Add("font", &Text::font_)
      .Add("lineSpacing", &Text::lineSpacing_);
}

namespace {

Text::Measure& TheMeasure() {
  // Built on first use, so SetMeasure may be called at any point of start-up; it is empty until
  // then.
  static Text::Measure measure;
  return measure;
}

Vector2 CountingMeasure(const Text& text, float) {
  // Tags must not count towards the size. The width argument is ignored, as this measure breaks
  // lines only at newlines.
  std::string plain = text.plainText();
  int lines = 1, longest = 0, current = 0;
  for (unsigned char ch : plain) {
    if (ch == '\n') {
      ++lines;
      longest = std::max(longest, current);
      current = 0;
    } else if ((ch & 0xC0) != 0x80) {
      // UTF-8 continuation bytes have the top bits 10 and are skipped, so a two-byte letter counts
      // once.
      ++current;  // count code points, not bytes
    }
  }
  // The last line has no newline to close it, so it is compared here.
  longest = std::max(longest, current);
  float size = static_cast<float>(text.fontSize());
  if (plain.empty()) return {0, 0};
  // "ab\nabcd" at size 14 with spacing 1 gives 4 * 14 * 0.5 = 28 wide and 2 * 14 * 1.2 = 33.6
  // high.
  return {longest * size * 0.5f, lines * size * 1.2f * text.lineSpacing()};
}

struct NamedColor {
  const char* name;
  Color color;
};
constexpr NamedColor kNamedColors[] = {
    {"black", {0, 0, 0, 1}},        {"white", {1, 1, 1, 1}},         {"red", {1, 0, 0, 1}},
    {"green", {0, 0.5f, 0, 1}},     {"lime", {0, 1, 0, 1}},          {"blue", {0, 0, 1, 1}},
    {"yellow", {1, 1, 0, 1}},       {"cyan", {0, 1, 1, 1}},          {"aqua", {0, 1, 1, 1}},
    {"magenta", {1, 0, 1, 1}},      {"fuchsia", {1, 0, 1, 1}},       {"grey", {0.5f, 0.5f, 0.5f, 1}},
    {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.647f, 0, 1}},  {"purple", {0.5f, 0, 0.5f, 1}},
    {"brown", {0.647f, 0.165f, 0.165f, 1}}, {"silver", {0.75f, 0.75f, 0.75f, 1}}, {"navy", {0, 0, 0.5f, 1}},
};

int Hex(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

bool ParseColor(std::string value, Color& out) {
  // Strips one matching pair of quotes, so color="red" works like color=red.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  if (!value.empty() && value[0] == '#') {
    // The lengths include the '#': three or four short digits, or six or eight long ones.
    if (value.size() != 7 && value.size() != 9 && value.size() != 4 && value.size() != 5) return false;
    bool shortForm = value.size() <= 5;
    // Alpha stays 1 when the value has no alpha digits.
    float ch[4] = {1, 1, 1, 1};
    size_t digits = shortForm ? 1 : 2;
    for (size_t i = 1, k = 0; i < value.size(); i += digits, ++k) {
      int v = 0;
      for (size_t d = 0; d < digits; ++d) {
        int h = Hex(value[i + d]);
        if (h < 0) return false;
        v = v * 16 + h;
      }
      // A short digit is scaled by 15 and a pair by 255: #F80 gives 1, 8 / 15 = 0.533 and 0.
      ch[k] = shortForm ? static_cast<float>(v) / 15.0f : static_cast<float>(v) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
  }
  std::string lower;
  // The cast matters: std::tolower is undefined for negative char values other than EOF.
  for (char c : value) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& n : kNamedColors)
    if (lower == n.name) {
      out = n.color;
      return true;
    }
  return false;
}

// Walks the text, calling emit(text, colour) for each plain run.
template <class F>
void WalkRichText(const std::string& s, Color base, bool rich, F&& emit) {
  if (!rich) {
    emit(s, base);
    return;
  }
  // The bottom entry is the label's own colour and is never popped, so a stray </color> is dropped
  // harmlessly and colours can nest.
  std::vector<Color> stack{base};
  std::string run;
  // Must run before the stack changes, as the pending run belongs to the colour on top until then.
  auto flush = [&] {
    if (!run.empty()) emit(run, stack.back());
    run.clear();
  };
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '<') {
      size_t end = s.find('>', i + 1);
      if (end != std::string::npos) {
        std::string tag = s.substr(i + 1, end - i - 1);
        Color c;
        bool known = true;
        // A colour that does not parse fails this test and the ones below, so the whole tag shows
        // as text.
        if (tag.rfind("color=", 0) == 0 && ParseColor(tag.substr(6), c)) {
          flush();
          stack.push_back(c);
        } else if (tag == "/color") {
          flush();
          if (stack.size() > 1) stack.pop_back();
        } else if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag == "/size" ||
                   (tag.rfind("size=", 0) == 0 && tag.size() > 5)) {
          // styling left to the renderer
        } else {
          known = false;
        }
        if (known) {
          i = end + 1;
          continue;
        }
      }
    }
    // After an unknown tag only the '<' is taken and the scan goes on behind it. In "1 < 2
    // <color=red>x" the first '<' pairs with the far '>' and is rejected, yet the real tag is
    // still found.
    run += s[i++];
  }
  flush();
}

}  // namespace

Text::Text() = default;
Text::~Text() = default;

void Text::SetText(std::string_view text) {
  if (text_ == text) return;
  text_.assign(text);
  SetLayoutDirty();
}

void Text::SetText(std::string&& text) {
  if (text_ == text) return;
  text_ = std::move(text);
  SetLayoutDirty();
}

void Text::SetFontSize(int size) {
  if (fontSize_ == size) return;
  fontSize_ = size;
  SetLayoutDirty();
}

std::string Text::plainText() const {
  std::string out;
  WalkRichText(text_, color(), richText_, [&](const std::string& run, Color) { out += run; });
  return out;
}

std::vector<Text::Span> Text::Spans() const {
  std::vector<Span> out;
  WalkRichText(text_, color(), richText_, [&](const std::string& run, Color c) {
    // Neighbouring runs of equal colour are joined: <color=red>a</color><color=red>b</color> gives
    // one span "ab".
    if (!out.empty() && out.back().color == c) out.back().text += run;
    else out.push_back({run, c});
  });
  return out;
}

float Text::preferredWidth() const {
  const Measure& m = TheMeasure();
  // The huge width stands for no limit, so only line breaks in the text split it.
  return (m ? m(*this, 1e9f) : CountingMeasure(*this, 1e9f)).x;
}

float Text::preferredHeight() const {
  const Measure& m = TheMeasure();
  float width = 1e9f;
  // Height depends on wrapping, so the current width has to be settled before this is asked.
  if (auto* rt = rectTransform()) width = rt->rect().width;
  return (m ? m(*this, width) : CountingMeasure(*this, width)).y;
}

// Installing an empty function brings the character count back.
void Text::SetMeasure(Measure measure) { TheMeasure() = std::move(measure); }

}  // namespace engine
