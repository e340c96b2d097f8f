/*
 * Writes a "front separator back" label as rich text with a colour for each side. The int and
 * BigInteger overloads only turn their numbers into text; the string overload picks the colours
 * and sets the label.
 */
#include "core/util/ProgressText.h"

#include <algorithm>
#include <cmath>

#include "core/config/Config.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/BigInteger.h"
#include "engine/base/Log.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ProgressText);
ENGINE_DEFINE_FIELDS(ProgressText) {
  fields.Add("frontTextColorKey", &ProgressText::frontTextColorKey)
      .Add("backTextColorKey", &ProgressText::backTextColorKey)
      .Add("FullColorPossible", &ProgressText::FullColorPossible)
      .Add("fullTextColorKey", &ProgressText::fullTextColorKey)
      .Add("text", &ProgressText::text);
}

namespace {
engine::Color TextColor(const std::string& key) {
  const Config* config = Config::Instance();
  return config ? config->GetTextColor(key) : engine::Color::White();
}
}  // namespace

std::string ProgressText::ToHexRGB(engine::Color color) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (float channel : {color.r, color.g, color.b}) {
    // Clamping keeps the byte within 0..255 and so both table indexes within 0..15. A channel of
    // 0.5 is 127.5, rounded to 128, written "80". Alpha is dropped.
    const int byte = static_cast<int>(std::lround(std::clamp(channel, 0.f, 1.f) * 255.f));
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
  }
  return out;
}

engine::Text* ProgressText::GetText() {
  // An assigned label wins; otherwise the one on this object is looked up and kept, and a failed
  // lookup is tried again on the next call.
  if (!text) text = GetComponent<engine::Text>();
  return text.Get();
}

void ProgressText::SetValue(const std::string& front, const std::string& back, bool fullColor,
                            const std::string& separator, const std::string& maxString) {
  engine::Text* label = GetText();
  if (!label) {
    engine::Log::Error("ProgressText::SetValue  text is null");
    return;
  }
  engine::Color frontColor = TextColor(frontTextColorKey);
  engine::Color backColor = TextColor(backTextColorKey);
  const engine::Color fullColorValue = fullTextColorKey.empty() ? engine::Color::White() : TextColor(fullTextColorKey);
  // A maximum text replaces both values and takes the full colour whatever `fullColor` and
  // FullColorPossible say.
  if (!maxString.empty()) {
    label->SetText("<color=#" + ToHexRGB(fullColorValue) + ">" + maxString + "</color>");
    return;
  }
  // The caller's request counts only if this component allows it.
  if (fullColor && FullColorPossible) frontColor = backColor = fullColorValue;
  // The separator sits inside the second tag, so it shares the back colour.
  label->SetText("<color=#" + ToHexRGB(frontColor) + ">" + front + "</color><color=#" + ToHexRGB(backColor) + ">" +
                 separator + back + "</color>");
}

void ProgressText::SetValue(int front, int back, bool fullColor, const std::string& separator,
                            const std::string& maxString) {
  SetValue(std::to_string(front), std::to_string(back), fullColor, separator, maxString);
}

void ProgressText::SetValue(const engine::BigInteger& front, const engine::BigInteger& back, bool fullColor,
                            const std::string& separator, const std::string& maxString) {
  // The short form cuts instead of rounding, so 1999 of 2000 reads "1.9k/2.0k" with "/" as
  // separator and does not look complete early.
  SetValue(KrUtility::CalculateMoneyToShortString(front), KrUtility::CalculateMoneyToShortString(back), fullColor,
           separator, maxString);
}

void ProgressText::Test() { SetValue(std::string("0"), std::string("1"), false, "/", ""); }

}  // namespace Kestrune
