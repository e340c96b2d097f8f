#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/config/Config.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

class ChildObjectPicker;

// A reward tooltip: one line with a reward's name (or a given text), or a row of icon and name per reward.
// Its close button hides it.
class ItemToolTip : public engine::Behaviour {
  ENGINE_TYPE(ItemToolTip, engine::Behaviour)
  ENGINE_FIELDS(ItemToolTip)

 public:
  engine::Ref<engine::GameObject> pairItemRoot;
  // The rows, each with the children "Icon" (image) and "Text" (text); the first is copied when rows run short.
  std::vector<engine::Ref<ChildObjectPicker>> pairItemList;
  engine::Ref<engine::GameObject> itemRoot;
  engine::Ref<engine::Text> itemNameText;
  engine::Ref<engine::Button> closeBtn;

  void Set(int rewardType, int rewardIdx);
  void Set(const std::vector<Config::RewardInfo>& rewardList);
  void SetCustom(const std::string& text);

  // What the tooltip calls a reward: a currency's description (but the minigame ticket's), else its name.
  static std::string GetRewardName(int rewardType, int rewardIdx);

 protected:
  void Awake() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  void HideForms();
  void ShowLine(const std::string& text);
};

}  // namespace Kestrune
