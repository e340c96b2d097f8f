#pragma once

#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/scene/Component.h"

namespace engine {
class BigInteger;
class Text;
}  // namespace engine

namespace Kestrune {

// Writes "current / goal" into the text on its object in two colours from the configuration's text colours:
// the current value in the front colour, the separator and the goal in the back colour. The text needs rich
// text on.
class ProgressText : public engine::Behaviour {
  ENGINE_TYPE(ProgressText, engine::Behaviour)
  ENGINE_FIELDS(ProgressText)

 public:
  // Text-colour keys.
  std::string frontTextColorKey;
  std::string backTextColorKey;
  // Lets SetValue's fullColor paint both parts in the full colour.
  bool FullColorPossible = false;
  // Colour of the full state and of a maximum text; white when empty.
  std::string fullTextColorKey;
  // Found on the object on first use when not set.
  engine::Ref<engine::Text> text;

  // `maxString`, when not empty, replaces the whole text with itself in the full colour.
  void SetValue(const std::string& front, const std::string& back, bool fullColor = false,
                const std::string& separator = "/", const std::string& maxString = "");
  void SetValue(int front, int back, bool fullColor = false, const std::string& separator = "/",
                const std::string& maxString = "");
  // Both amounts as short money strings ("1.2k").
  void SetValue(const engine::BigInteger& front, const engine::BigInteger& back, bool fullColor = false,
                const std::string& separator = "/", const std::string& maxString = "");
  // For later writes only.
  void SetFrontColorKey(const std::string& key) { frontTextColorKey = key; }
  engine::Text* GetText();
  void Test();

  // "RRGGBB" in upper case, alpha dropped, as rich-text colour tags take it.
  static std::string ToHexRGB(engine::Color color);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
