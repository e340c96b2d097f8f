#pragma once

#include "engine/reactive/Subscription.h"
#include "ui/HudBottomButton.h"

namespace Kestrune {

// The mission button of the bottom menu: a bottom button that is in the mission system's button list while it
// is unlocked, once, until it is cleared or destroyed.
class HudMissionButton : public HudBottomButton {
  ENGINE_TYPE(HudMissionButton, HudBottomButton)

 public:
  enum class MissionNotiType { None = 0, RewardReceivable = 1, MissionAvailable = 2 };

  void Unlock(bool value) override;
  // Drops the subscriptions and leaves the mission system's list.
  void Clear();
  // The missions' hint: the button keeps the last state it was handed and shows nothing of its own for it.
  void ShowMissionNoti(MissionNotiType notiType) { lastNoti_ = notiType; }
  MissionNotiType LastMissionNoti() const { return lastNoti_; }

 protected:
  void OnDestroy() override;

  engine::SubscriptionGroup disposables;

 private:
  MissionNotiType lastNoti_ = MissionNotiType::None;
};

}  // namespace Kestrune
