#pragma once

#include <utility>

#include "core/ui/ILocalizeRefresh.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace Kestrune {

class InGameAcademyStage;
class InGameOpenClassUI;

// The HUD's money pointer: it slides in from the left edge when the stage's money is within five minutes of
// academy income of the next room that money unlocks, shows that room's name and the money still missing (or
// the enough look), slides out a few seconds after the money suffices, and a tap moves the camera to the room.
// It starts itself once the navigator content opens, and does nothing in the seasonal game.
class HudGoldNavi : public engine::Behaviour, public ILocalizeRefresh {
  ENGINE_TYPE(HudGoldNavi, engine::Behaviour)
  ENGINE_FIELDS(HudGoldNavi)

 public:
  static constexpr float OpenX = 0.0f;
  static constexpr float CloseX = -300.0f;
  static constexpr float SlideSeconds = 0.3f;
  static constexpr double HideCheckSeconds = 0.1;
  // Minutes of academy income within which the panel shows.
  static constexpr int NearIncomeFactor = 5;

  engine::Ref<engine::GameObject> reqObj;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> moneyText;
  engine::Ref<engine::GameObject> enoughObj;
  engine::SubscriptionGroup openDispose;
  engine::SubscriptionGroup currencyDispose;
  engine::SubscriptionGroup checkRoomDispose;
  engine::SubscriptionGroup hideDispose;
  engine::Ref<InGameOpenClassUI> targetUI;
  engine::Tween fadeTween;
  bool pendingCheckRoom = false;
  bool isOpen = false;
  float openTime = 0;
  float closingTime = 5;
  bool nowMoneyEnough = false;
  std::pair<int, int> lastTargetIndex{-1, -1};
  engine::Ref<engine::RectTransform> rect;

  void RefreshText() override;
  // Leaves the language list and the stage events and drops every subscription.
  void Clear();
  void OnClick();

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  void FirstRun();
  void CheckRoom();
  void SearchRoom();
  void CheckCurrency();
  void Open(bool wasEnough, bool isEnough);
  void StartHideTimer();
  void Close();
  void Slide(float x);
  void HideLooks();
  InGameAcademyStage* Stage() const;

  engine::SubscriptionGroup stageEvents_;
  bool inLanguageList_ = false;
};

}  // namespace Kestrune
