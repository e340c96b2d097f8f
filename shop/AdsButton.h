#pragma once

#include <functional>
#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "services/KrMaxProp.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

// The button that grants a reward for watching an advert. There is no advert network in this build: a tap on
// either face runs the reward action at once, then the face's extra action.
class AdsButton : public engine::Behaviour {
  ENGINE_TYPE(AdsButton, engine::Behaviour)
  ENGINE_FIELDS(AdsButton)

 public:
  engine::Ref<engine::Button> adsBtn;
  engine::Ref<engine::Text> adsText;
  engine::Ref<engine::GameObject> flicker;
  engine::Ref<engine::Button> noAdsBtn;
  engine::Ref<engine::Text> noAdsText;
  KrMaxProp::AdRewardType rewardType = KrMaxProp::AdRewardType::None;
  // The owning screen's reward action, set by Init.
  std::function<void()> OnSuccess;
  // Extra actions the owning screen may set, run after OnSuccess: after an advert, after an ad ticket, and on
  // the no-ads face.
  std::function<void()> OnRewardAds;
  std::function<void()> OnRewardTicket;
  std::function<void()> OnRewardNoAds;
  bool forceNoAds = false;

  // Hides the flicker and sets the reward action and the placement.
  void Init(std::function<void()> onClickAction, KrMaxProp::AdRewardType type);
  void ShowFlicker(bool show);
  // The same label on both faces.
  void SetAdsText(const std::string& text);
  void Interactable(bool value);
  // The no-ads face (its tap runs the reward action at once) with `on`, with forceNoAds or while the player owns
  // the no-ads state; else the advert face.
  void SetNoAds(bool on);
  // A tap on the advert face: the advert counts as watched.
  void OnClickAds();
  // A tap on the no-ads face.
  void OnClickNoAds();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void Awake() override;
};

}  // namespace Kestrune
