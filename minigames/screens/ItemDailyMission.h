#pragma once

#include <cstdint>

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
class MiniGameMissionData;
class Minigame_Daily_Mission_DataData;
class Minigame_Daily_Mission_TypeData;

// One daily minigame mission: its title, reward card, progress, and the shortcut or claim button.
class ItemDailyMission : public engine::Behaviour {
  ENGINE_TYPE(ItemDailyMission, engine::Behaviour)
  ENGINE_FIELDS(ItemDailyMission)

 public:
  engine::Ref<engine::Text> titleText;
  engine::Ref<ItemCardTotal> itemCard;
  engine::Ref<engine::Button> shortcutBtn;
  engine::Ref<engine::Text> shortcutText;
  engine::Ref<engine::Button> rewardBtn;
  engine::Ref<engine::Slider> progressBar;
  engine::Ref<engine::Text> progressText;
  engine::Ref<engine::GameObject> completeObj;
  // Developer aids; hidden in the game.
  engine::Ref<engine::Button> devAddBtn;
  engine::Ref<engine::Button> devClearBtn;

  const Minigame_Daily_Mission_DataData* data = nullptr;
  const Minigame_Daily_Mission_TypeData* typeData = nullptr;
  MiniGameMissionData* userData = nullptr;
  engine::BigInteger maxValue{0};
  // The progress is offline time: values are shown as durations.
  bool isTime = false;

  // Shows the mission; without its row the item hides.
  void Init(const Minigame_Daily_Mission_DataData* row, const Minigame_Daily_Mission_TypeData* type,
            MiniGameMissionData* mission);
  void RefreshValue(const engine::BigInteger& value);
  void RefreshButton(bool isClear);
  void RefreshText();
  void OnClickShortcut();
  void OnClickReward();

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  engine::SubscriptionGroup disposables;
};

}  // namespace Kestrune
