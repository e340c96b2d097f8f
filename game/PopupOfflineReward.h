#pragma once

#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Slider;
class Text;
}  // namespace engine

namespace Kestrune {

class AdsButton;
class ItemShopPackage;

// The academy's income for the time the player was away: a normal amount paid when the popup closes, or a
// larger one for a rewarded advert. Exactly one of the two is paid per showing.
class PopupOfflineReward : public UIBase {
  ENGINE_TYPE(PopupOfflineReward, UIBase)
  ENGINE_FIELDS(PopupOfflineReward)

 public:
  KR_UI_PATH(PopupOfflineReward);

  // Seconds away on offer (before the cap), the cap, and the seconds paid: min(maxTime, offlineTime).
  int offlineTime = 0;
  int maxTime = 0;
  int applyTime = 0;
  engine::BigInteger normalReward{0};
  engine::BigInteger adReward{0};
  // The advert multiplier shown.
  int multiple = 0;
  // The advert amount was taken.
  bool getBigReward = false;
  // The cap is above the base maximum (extra time owned).
  bool isPremium = false;

  engine::Ref<engine::GameObject> defaultObj;
  std::vector<engine::Ref<engine::GameObject>> premiumObj;
  engine::Ref<engine::Text> descText;
  engine::Ref<engine::Text> premiumText;
  engine::Ref<engine::Text> smallRewardText;
  engine::Ref<engine::Text> bigRewardText;
  engine::Ref<engine::Text> bonusValueText;
  engine::Ref<engine::Text> rewardTimeText;
  engine::Ref<engine::Text> maxTimeText;
  engine::Ref<engine::Slider> timeSlider;
  engine::Ref<AdsButton> adsButton;
  engine::Ref<ItemShopPackage> packageBanner;

  // Fills the popup for `time` seconds away.
  void Set(int time);
  // Set with the time already on offer plus `add` (0 recomputes the cap after a purchase).
  void AddTime(int add) { Set(offlineTime + add); }
  // The advert was watched: the advert amount is paid and the popup closes.
  void OnClickAds();
  // Pays the normal amount unless the advert amount was taken, counts the absence for the minigame mission,
  // then hides. Only the first hide of a showing pays.
  void Hide() override;
  // Shown with an absence not yet paid.
  bool IsOnOffer() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // Grants `amount` of money flown from the advert button, then stamps the absence as paid and saves at once, so
  // neither a crash nor a later resume pays it again.
  void Pay(const engine::BigInteger& amount);
  void SendLog();
  // One payment and one hide's count per showing.
  bool paid_ = false;
  bool hidden_ = false;
};

}  // namespace Kestrune
