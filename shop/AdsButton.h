#pragma once

#include <functional>
#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"
#include "services/KrMaxProp.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

// The button that grants a reward for watching an advert. The advert face asks the ad facade and grants only
// when it answers that the reward was earned, on a later frame; the no-ads face, shown to players who own
// no-ads (or when the screen forces it), grants at once. Every grant counts one ad watch.
class AdsButton : public engine::Behaviour {
  ENGINE_TYPE(AdsButton, engine::Behaviour)
  ENGINE_FIELDS(AdsButton)

 public:
  engine::Ref<engine::Button> adsBtn;
  engine::Ref<engine::Text> adsText;
  engine::Ref<engine::GameObject> flicker;
  engine::Ref<engine::Button> noAdsBtn;
  engine::Ref<engine::Text> noAdsText;
  // The subscription to the no-ads state while the button is active.
  engine::SubscriptionGroup dispose;
  // The placement, named in the advert report; set by Init, else the value on the scene object.
  KrMaxProp::AdRewardType rewardType = KrMaxProp::AdRewardType::None;
  // The owning screen's reward action, set by Init.
  std::function<void()> OnSuccess;
  // Extra actions the owning screen may set, run after OnSuccess: after an advert, after an ad ticket, and on
  // the no-ads face.
  std::function<void()> OnRewardAds;
  std::function<void()> OnRewardTicket;
  std::function<void()> OnRewardNoAds;
  // Shows the no-ads face even without owned no-ads.
  bool forceNoAds = false;

  // Hides the flicker and sets the reward action and the placement.
  void Init(std::function<void()> onClickAction, KrMaxProp::AdRewardType type);
  void ShowFlicker(bool show);
  // The same label on both faces.
  void SetAdsText(const std::string& text);
  void Interactable(bool value);
  // forceNoAds = `on` or owned no-ads; the no-ads face shows exactly while it is set.
  void SetNoAds(bool on);
  // A tap on the advert face: the reward comes once the ad facade answers that it was earned.
  void OnClickAds();
  // A tap on the no-ads face: the reward at once.
  void OnClickNoAds();
  // Pays with an ad ticket. The ticket currency is never granted, so its cost check never passes.
  void OnClickAdsTicket();
  void SetAdsIconActive(bool /*value*/) {}
  void SetAdsTypeForce(bool /*changeType*/, bool /*forceSub*/) {}

  // The placement's name in the advert report: the enumeration name in lower case ("oneplussixpackageads").
  static std::string RewardTypeLogName(KrMaxProp::AdRewardType type);
  // Whether the enumeration has the value.
  static bool IsKnownRewardType(int value);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // The no-ads face while no-ads is owned or forced, else the advert face.
  void Refresh(bool ownedNoAds);
  // A number from the scene object that the enumeration lacks reads None.
  void CheckRewardTypeAfterLoad();
  // "m_ads_reward", unless no-ads is owned.
  static void SendAdsLog(KrMaxProp::AdRewardType type);
};

}  // namespace Kestrune
