#pragma once

#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
}

namespace Kestrune {

// The place a banner advert takes on a screen. For no-ads owners it hides itself and the banner. No banner is
// shown in this build.
class UIBanerComponent : public engine::Behaviour {
  ENGINE_TYPE(UIBanerComponent, engine::Behaviour)
  ENGINE_FIELDS(UIBanerComponent)

 public:
  // The ad SDK's banner positions.
  static constexpr int kBottomCenter = 7;
  int bannerPosition = kBottomCenter;
  bool showBanner = true;

  // Checks now and at every change of the no-ads state, for the component's life.
  void Init();
  virtual void CheckBanner();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void OnDestroy() override;

 private:
  engine::SubscriptionGroup noAds_;
};

// On a no-ads product image: names the product sprite after the two digits that end the object's name.
class NoAdsImageFixer : public engine::Behaviour {
  ENGINE_TYPE(NoAdsImageFixer, engine::Behaviour)
  ENGINE_FIELDS(NoAdsImageFixer)

 public:
  engine::Ref<engine::Image> img;
  std::string spriteName;

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void Awake() override;
};

}  // namespace Kestrune
