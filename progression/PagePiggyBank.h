#pragma once

#include <vector>

#include "core/ui/ILocalizeRefresh.h"
#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"
#include "shop/InAppPurchaseLocation.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class RectTransform;
class Slider;
class Text;
class Transform;
}  // namespace engine

namespace Kestrune {

class HUDMaterial;
class ItemCardTotal;
class Piggy_BankData;

// One level reward of the piggy-bank page: its level, its cards and the claim, open once the bank has reached
// that level (never in the seasonal mode).
class ItemPiggyBankReward : public engine::Behaviour {
  ENGINE_TYPE(ItemPiggyBankReward, engine::Behaviour)
  ENGINE_FIELDS(ItemPiggyBankReward)

 public:
  engine::Ref<engine::Text> levelText;
  std::vector<engine::Ref<ItemCardTotal>> itemList;
  engine::Ref<engine::Button> getBtn;

  const Piggy_BankData* td = nullptr;

  void Set(const Piggy_BankData* _td);
  void SetSeasonal();
  void RefreshText();
  // Grants the level's rewards once and saves; a level claimed before does nothing.
  void OnClickGet();

 protected:
  void Awake() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

// The piggy bank: its level, the stored gems against the level's minimum and target, the piggy's mood, the
// break for real money and the level rewards.
class PagePiggyBank : public UIBase, public ILocalizeRefresh {
  ENGINE_TYPE(PagePiggyBank, UIBase)
  ENGINE_FIELDS(PagePiggyBank)

 public:
  KR_UI_PATH(PagePiggyBank);

  engine::Ref<HUDMaterial> hudMaterial;
  engine::Ref<engine::Button> toolTipBtn;
  engine::Ref<engine::Text> levelTxt;
  engine::Ref<engine::Text> currSaveGemTxt;
  engine::Ref<engine::Text> minGemTxt;
  engine::Ref<engine::Text> targetGemTxt;
  engine::Ref<engine::Slider> saveGemSlider;
  engine::Ref<engine::Transform> EffectParent;
  engine::Ref<engine::Text> buyBtnTxt;
  engine::Ref<engine::Button> buyBtn;
  engine::Ref<engine::Text> minNotice;
  engine::Ref<engine::RectTransform> minGemRectTrans;
  engine::Ref<engine::Animator> skeletonGraphic;
  engine::Ref<engine::Text> curMaxText;
  engine::Ref<engine::Text> nextMaxText;
  std::vector<engine::Ref<engine::GameObject>> maxLevelHideObjList;
  engine::Ref<engine::Button> rewardInfoBtn;
  std::vector<engine::Ref<ItemPiggyBankReward>> rewardItemList;
  engine::Ref<engine::GameObject> seasonalText;
  engine::Ref<engine::Button> testBtn;

  // Where the page was opened from; the reminder sets popup once the page has loaded.
  InAppPurchaseLocation openLocation = InAppPurchaseLocation::hud;
  float progressWidth = -1;
  engine::SubscriptionGroup disposables;

  void RefreshText() override;
  void RefreshToProgress(int stored);
  void SetToSkeleton();
  // The help of the running mode.
  void OpenHelp();
  void OnClickBuy();
  // Adds 5 gems; nothing calls it (the test button is hidden).
  void OnClickSaveGem();
  // The show steps after the base one; also run again after a break.
  void ShowState();

 protected:
  void Awake() override;
  void OnShowBefore() override;
  void OnShowAfter() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Release();
  bool inLanguageList_ = false;
};

}  // namespace Kestrune
