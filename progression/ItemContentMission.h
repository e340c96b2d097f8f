#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"
#include "progression/MissionSystem.h"

namespace engine {
class Button;
class GameObject;
class Slider;
class Text;
}  // namespace engine

namespace Kestrune {

class Content_Mission_TypeData;
class ItemCardTotal;
class ProgressText;

// The content-mission row of the mission popup: the current content mission with its progress and claim, and
// the reward step's gauge and reward.
class ItemContentMission : public engine::Behaviour {
  ENGINE_TYPE(ItemContentMission, engine::Behaviour)
  ENGINE_FIELDS(ItemContentMission)

 public:
  // Shown only while a content mission runs.
  std::vector<engine::Ref<engine::GameObject>> missionObjList;
  engine::Ref<engine::Slider> rewardSlider;
  engine::Ref<ProgressText> rewardSliderText;
  engine::Ref<ItemCardTotal> stepItemCard;
  engine::Ref<engine::Text> titleText;
  engine::Ref<ItemCardTotal> curItemCard;
  engine::Ref<engine::GameObject> rewardArea;
  engine::Ref<engine::GameObject> missionArea;
  engine::Ref<engine::Button> shortcutBtn;
  engine::Ref<engine::Text> shortcutText;
  engine::Ref<engine::Button> rewardBtn;
  engine::Ref<engine::Button> clearBtn;
  engine::Ref<engine::Slider> progressBar;
  engine::Ref<ProgressText> progressText;

  std::shared_ptr<MissionSystem::ContentMissionInfo> userData;
  const Content_Mission_TypeData* curMissionType = nullptr;
  // The step reward can be claimed.
  bool hasReward = false;

  // Binds the row to the content mission and the step reward.
  void Init();
  void RefreshText();
  void RefreshButton(bool isClear);
  void RefreshValue(const engine::BigInteger& value);
  void OnClickShortcut();
  void OnClickClear();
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
