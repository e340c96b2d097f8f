#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class Sprite;
}

namespace Kestrune {

class DailyAdsData;
class ItemData;

// The box button beside the shop button: the best box of the current stage the player can open now, free
// first, then an owned one, then one for an advert, with that box's icon; hidden when there is none or no box
// content is open yet. It follows the box stacks, the free-box counter and the no-ads state. Its tap is wired
// by the bottom menu.
class HudBoxButton : public engine::Behaviour {
  ENGINE_TYPE(HudBoxButton, engine::Behaviour)
  ENGINE_FIELDS(HudBoxButton)

 public:
  enum class BoxTypeOrder { Free = 0, Item = 1, Ads = 2, None = 999 };
  struct boxData {
    int idx = 0;
    int type = 0;
    BoxTypeOrder order = BoxTypeOrder::None;
  };
  static constexpr const char* IconAtlas = "hud";
  static constexpr const char* IconFormat = "HUD_Icon_Gacha_{0:00}";

  engine::Ref<engine::Image> iconImg;

  bool IsActive() const { return isActive_; }
  // Builds the box state and its subscriptions.
  void Subscribe();
  // IsActive false; drops every subscription.
  void Clear();

  // The box shown; null when none.
  const boxData* targetBoxData() const { return target_; }
  int freeBoxId() const { return freeBoxId_; }

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void OnDestroy() override { Clear(); }

 private:
  void SubscribeCount(const std::shared_ptr<ItemData>& item);
  void SetOrder(int boxIdx);
  void Sort();
  void Cover();
  void AdsStep();

  bool isActive_ = false;
  engine::SubscriptionGroup disposable;
  std::unique_ptr<engine::SubscriptionGroup> adsCoolTimeDisposable;
  std::vector<int> stageBoxList;
  std::map<int, boxData> boxState;
  int freeBoxId_ = -1;
  const boxData* target_ = nullptr;
  std::shared_ptr<DailyAdsData> adsData;
  std::shared_ptr<engine::Sprite> iconSprite_;
};

}  // namespace Kestrune
