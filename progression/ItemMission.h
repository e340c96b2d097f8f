#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
class Slider;
class Text;
}  // namespace engine

namespace Kestrune {

class ItemCardTotal;
class MissionData;
class Mission_DataData;
class ProgressText;

// One stage-mission slot of the mission popup: the current mission's title, reward, progress, and its shortcut
// or claim button.
class ItemMission : public engine::Behaviour {
  ENGINE_TYPE(ItemMission, engine::Behaviour)
  ENGINE_FIELDS(ItemMission)

 public:
  engine::Ref<engine::Text> titleText;
  engine::Ref<ItemCardTotal> itemCard;
  engine::Ref<engine::Button> shortcutBtn;
  engine::Ref<engine::Text> shortcutText;
  engine::Ref<engine::Button> rewardBtn;
  engine::Ref<engine::Slider> progressBar;
  engine::Ref<ProgressText> progressText;
  // Covers a mission that cannot be played yet.
  engine::Ref<engine::GameObject> dim;

  // The slot, 0 to 2.
  int index = -1;
  const Mission_DataData* data = nullptr;
  std::vector<std::shared_ptr<MissionData>> userData;
  engine::BigInteger maxValue{0};
  bool isReverseTime = false;
  bool isMoney = false;

  // Binds the row to slot `idx` and its mission `row`; without a row it hides.
  void Init(int idx, const Mission_DataData* row);
  // The button label and the title again (a language change).
  void RefreshText();
  void RefreshButton(bool isClear);
  void RefreshValue(const engine::BigInteger& value);
  void OnClickShortcut();
  void OnClickReward();

  // The reward card's count: a money reward gets the legend manager's mission-gold bonus, in big integers.
  static engine::BigInteger RewardCount(int rewardType, int rewardIdx, int value, int legendBonus);

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  engine::SubscriptionGroup disposables;
};

}  // namespace Kestrune
