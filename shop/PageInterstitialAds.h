#pragma once

#include <functional>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/routine/Routine.h"

namespace Kestrune {

// The page over an interstitial advert: two seconds after it shows, the advert plays, the page hides and the
// player gets one gem for the wait.
class PageInterstitialAds : public UIBase {
  ENGINE_TYPE(PageInterstitialAds, UIBase)
  ENGINE_FIELDS(PageInterstitialAds)

 public:
  KR_UI_PATH(PageInterstitialAds);

  static constexpr float kWaitSeconds = 2;

  // The opener's continuation, run once the gem is granted.
  std::function<void()> done;

  void Init(std::function<void()> onDone) { done = std::move(onDone); }
  void OnShowAfter() override;

 private:
  engine::Routine ShowRoutine();
};

}  // namespace Kestrune
