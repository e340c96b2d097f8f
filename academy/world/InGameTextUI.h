#pragma once

#include <string>

#include "academy/world/InGameFloatingUI.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/math/Color.h"

namespace engine {
class Text;
}  // namespace engine

namespace Kestrune {

// A plain label hanging over a world object, placed in scene assets.
class InGameTextUI : public InGameFloatingUI {
  ENGINE_TYPE(InGameTextUI, InGameFloatingUI)
  ENGINE_FIELDS(InGameTextUI)

 public:
  KR_FLOATING_UI_PATH(InGameTextUI);

  engine::Ref<engine::Text> text;

  void SetText(const std::string& value);
  // The localized text of `key`.
  void SetTextKey(const std::string& key);
  void SetTextColor(engine::Color color);
  // The text colour registered under `colorKey`.
  void SetTextColor(const std::string& colorKey);
};

// What both labels do with their text.
namespace FloatingLabel {
void SetText(engine::Text* text, const std::string& value);
void SetTextKey(engine::Text* text, const std::string& key);
void SetTextColor(engine::Text* text, engine::Color color);
void SetTextColor(engine::Text* text, const std::string& colorKey);
}  // namespace FloatingLabel

}  // namespace Kestrune
