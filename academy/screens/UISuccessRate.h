#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

// A success rate in three coloured tiers (best, middle, worst) by the class or exam cuts of the economy.
class UISuccessRate : public engine::Behaviour {
  ENGINE_TYPE(UISuccessRate, engine::Behaviour)
  ENGINE_FIELDS(UISuccessRate)

 public:
  engine::Ref<engine::GameObject> rateDownObj;
  engine::Ref<engine::Text> valueText;
  // One object per tier; only the current tier's shows.
  std::vector<engine::Ref<engine::GameObject>> indicator;
  std::array<std::string, 3> textColorKey{"TextColor_Rate_Positive", "TextColor_Rate_Middle",
                                          "TextColor_Rate_Nagative"};
  std::array<int, 3> colorCut{0, 0, 0};
  int curTier = 0;

  void InitClass();
  void InitPromote();
  // Tier 0 at or above the first cut, 2 at or below the third, else 1; the text shows "{0}%" in its colour.
  // A widget its owner never gave cuts takes the class cuts, and says so once.
  void ChangeValue(int value);
  int GetCurTier() const { return curTier; }

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  bool hasCuts_ = false;
};

}  // namespace Kestrune
