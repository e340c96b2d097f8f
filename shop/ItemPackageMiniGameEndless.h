#pragma once

#include <functional>
#include <vector>

#include "core/config/Config.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace Kestrune {

class AdsButton;
class Endless_PackageData;
class ItemCardTotal;
class Shop_DataData;

// One step of the minigame endless package: the theme's art, the points it earns, its rewards and its price
// (free, an advert or real money). Only the first cell of the page can claim; the page owns the order of the
// cells and the step progression, the cell locks the screen while its reward plays and tells the page once it
// has been delivered.
class ItemPackageMiniGameEndless : public engine::Behaviour {
  ENGINE_TYPE(ItemPackageMiniGameEndless, engine::Behaviour)
  ENGINE_FIELDS(ItemPackageMiniGameEndless)

 public:
  static constexpr int PriceTypeFree = 1;
  static constexpr int PriceTypeAds = 2;
  static constexpr int PriceTypeIAP = 3;

  engine::Ref<engine::Image> themeBg;
  engine::Ref<engine::Text> pointText;
  engine::Ref<engine::Image> pointIcon;
  std::vector<engine::Ref<ItemCardTotal>> itemList;
  engine::Ref<AdsButton> adsBtn;
  engine::Ref<engine::Button> iapBtn;
  engine::Ref<engine::Button> freeBtn;
  engine::Ref<engine::Text> iapBtnText;
  engine::Ref<engine::Text> discountText;
  engine::Ref<engine::Text> originPriceText;
  engine::Ref<engine::GameObject> lockObj;
  engine::Ref<engine::Animator> lockAnim;
  engine::Ref<engine::GameObject> reddot;

  // Run once the reward of a claim has played (set by the page through Set).
  std::function<void()> onReward;
  // Run when a claim begins, before its rewards are granted, with the claimed row: the page books the step in
  // the same frame as the grant, so no stop in between can leave a paid step claimable.
  std::function<void(const Endless_PackageData&)> onClaim;
  const Endless_PackageData* td = nullptr;
  std::vector<Config::RewardInfo> rewardList;
  bool isLock = false;
  int priceType = -1;
  // Position in the page's list; -1 until first set. The page writes it after reordering its cells.
  int order = -1;
  int location = 0;
  // The store row of a real-money step; null for the others or when the product has no row.
  const Shop_DataData* shopTd = nullptr;

  void Set(int order, const Endless_PackageData* td, std::function<void()> onReward, int location);
  // Locked exactly when the order is above 0; the price type applied again (the buttons pressable again).
  void Refresh();
  // True: the lock shows and plays "Idle" from its start. False: "Unlock" plays; the lock stays until Refresh.
  void SetLock(bool isLock);
  void SendLog() {}

  void OnClickFree();
  void OnClickAds();
  void OnClickIap();

  // The theme art of a step: odd steps "UI_Endless_Odd_Theme_{theme}", even ones "UI_Endless_Even_Theme_{theme}".
  static std::string ThemeSpriteKey(int step, int theme);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void Awake() override;

 private:
  void ApplyPriceType(int p);
  void SetPriceTexts();
  // Locks the screen and plays the rewards (granting them when `grant`); onReward at the end.
  void Claim(bool grant);
  void SetButtonsInteractable(bool value);

  // From a claim to the next Set or Refresh: a second press (or a call past the disabled buttons) claims nothing.
  bool claiming_ = false;
  std::shared_ptr<engine::Sprite> themeSprite_;
  std::shared_ptr<engine::Sprite> pointSprite_;
};

}  // namespace Kestrune
