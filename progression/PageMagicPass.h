#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/ILocalizeRefresh.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"
#include "ui/FullScreenUI.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class ScrollRect;
class Sprite;
class Text;
class Toggle;
}  // namespace engine

namespace Kestrune {

class GameNotificationRegister;
class HUDMaterial;
class ItemCardTotal;
class Pass_RankData;
class PassSystem;

// One rank of the pass page: its fame, the free reward (behind an ad on ad ranks) and the premium one, each
// locked, claimable or claimed.
class ItemMagicPass : public engine::Behaviour {
  ENGINE_TYPE(ItemMagicPass, engine::Behaviour)
  ENGINE_FIELDS(ItemMagicPass)

 public:
  engine::Ref<engine::Text> rankText;
  engine::Ref<ItemCardTotal> freeItem;
  engine::Ref<engine::GameObject> freeAdsObj;
  engine::Ref<engine::GameObject> freeLockObj;
  engine::Ref<engine::GameObject> freeClearObj;
  engine::Ref<engine::GameObject> freeRedDotObj;
  engine::Ref<ItemCardTotal> premiumItem;
  engine::Ref<engine::GameObject> premiumLockObj;
  engine::Ref<engine::GameObject> premiumClearObj;
  engine::Ref<engine::GameObject> premiumRedDotObj;
  engine::Ref<engine::Button> premiumDimBtn;
  engine::Ref<engine::GameObject> normalLineObj;
  engine::Ref<engine::GameObject> clearLineObj;
  engine::Ref<engine::GameObject> bgNowObj;
  engine::Ref<engine::GameObject> rankDimObj;

  bool isClickableFree = false;
  bool isClickablePremium = false;
  bool needAds = false;
  std::function<void()> onReward;
  const Pass_RankData* tableData = nullptr;

  void Set(const Pass_RankData* row, std::function<void()> reward);
  // The cards' taps; false lets the card show its own tooltip.
  bool OnClickFree();
  bool OnClickPremium();

 protected:
  void Awake() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

// The magic pass page: the current stage's ranks with their free and premium rewards, scrolled to the rank
// reached; a tap claims everything claimable at once.
class PageMagicPass : public FullScreenUI, public ILocalizeRefresh {
  ENGINE_TYPE(PageMagicPass, FullScreenUI)
  ENGINE_FIELDS(PageMagicPass)

 public:
  KR_UI_PATH(PageMagicPass);

  engine::Ref<HUDMaterial> hudMaterial;
  engine::Ref<engine::Image> titleImg;
  engine::Ref<engine::Button> infoBtn;
  engine::Ref<engine::Button> premiumPassBtn;
  engine::Ref<engine::Text> premiumPassBtnText;
  engine::Ref<engine::Animator> headerAnim;
  std::vector<engine::Ref<engine::GameObject>> premiumObjList;
  engine::Ref<engine::ScrollRect> scroll;
  std::vector<engine::Ref<ItemMagicPass>> itemList;
  // The rows shown, ranks above 0 of the stage the page was made on.
  std::vector<const Pass_RankData*> tdList;

  // Claims everything claimable; the items' claim action.
  void GetReward();
  void CheckPremium(bool openPage);
  void PlayBuyPremiumAni();
  void RefreshList();
  void RefreshText() override;

  void OnShowBefore() override;
  void Hide() override;

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Release();
  PassSystem* system_ = nullptr;
  engine::SubscriptionGroup disposables_;
  std::shared_ptr<engine::Sprite> titleSprite_;
};

// A tab toggle of the pass page that nothing uses.
class ItemMagicPassToggle : public engine::Behaviour {
  ENGINE_TYPE(ItemMagicPassToggle, engine::Behaviour)
  ENGINE_FIELDS(ItemMagicPassToggle)

 public:
  engine::Ref<engine::Toggle> toggle;
  engine::Ref<GameNotificationRegister> redDot;
  std::vector<engine::Ref<engine::Text>> texts;
  int idx = -1;

  // Listens to the toggle and runs `action` with `index` when it turns on.
  void Set(int index, std::function<void(int)> action);
  void Clear();
  void SetNoti(int category, int targetIndex, int subIndex);
  void SetText(const std::string& text);
  bool isOn() const;
  void SetIsOn(bool on);

 protected:
  void OnDisable() override { Clear(); }
  void OnDestroy() override { Clear(); }
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  std::function<void(int)> action_;
  int listener_ = 0;
};

// A tab page of the pass page that nothing uses.
class PageMagicPassTab : public engine::Behaviour {
  ENGINE_TYPE(PageMagicPassTab, engine::Behaviour)

 public:
  void SetActive(bool active, bool first);
  virtual void OnActive() {}
  virtual void OnDeactive() {}

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
