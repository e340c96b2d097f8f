#pragma once

#include <memory>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace Kestrune {

class GameNotificationRegister;
class InGameSeasonalFacility;
class SeasonalFacilityData;

// The figure of a facility's manager beside it. Locked, it shows only its root, or its recruit look once the
// facility or the one before it is open (then a tap reaches it); recruited, its own children. A tap opens the
// manager's popup when its facility is automated, else the automate popup.
class InGameSeasonalManager : public engine::Behaviour {
  ENGINE_TYPE(InGameSeasonalManager, engine::Behaviour)
  ENGINE_FIELDS(InGameSeasonalManager)

 public:
  static constexpr const char* ActionState = "Action";

  engine::Ref<GameNotificationRegister> redDot;
  engine::Ref<GameNotificationRegister> yellowDot;
  engine::Ref<engine::GameObject> closeObj;
  engine::Ref<engine::Animator> anim;

  engine::Ref<InGameSeasonalFacility> facility;
  std::shared_ptr<SeasonalFacilityData> data;
  int Index = -1;
  bool clickAble = false;
  engine::SubscriptionGroup disposables;

  void Init(InGameSeasonalFacility* owner);
  void CheckActive(int level);
  void OnClick();
  void PlayAction();

 protected:
  void Awake() override;
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

// A theme-wide figure of the global manager of one stat (2 the income of every facility, 3 production speed).
class InGameSeasonalGlobalManager : public engine::Behaviour {
  ENGINE_TYPE(InGameSeasonalGlobalManager, engine::Behaviour)
  ENGINE_FIELDS(InGameSeasonalGlobalManager)

 public:
  engine::Ref<GameNotificationRegister> redDot;
  engine::Ref<GameNotificationRegister> yellowDot;
  engine::Ref<engine::GameObject> closeObj;
  int statType = 0;
  engine::SubscriptionGroup disposable;
  int index = -1;

  void CheckActive(int level);
  void OnClick();

 protected:
  void Awake() override;
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

// Every direct child of `root` but `keep` shown or hidden.
void SetChildrenActive(engine::GameObject* root, bool show, const engine::GameObject* keep);

}  // namespace Kestrune
