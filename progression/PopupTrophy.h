#pragma once

#include <vector>

#include "core/ui/ILocalizeRefresh.h"
#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

class HUDMaterial;
class TrophyData;
class Trophy_UpgradeData;

// The upgrade popup of an unlocked trophy: its stat now and at the next level, and the trophy-material price of
// the step, discounted by the trophy-cost trophy.
class PopupTrophy : public UIBase, public ILocalizeRefresh {
  ENGINE_TYPE(PopupTrophy, UIBase)
  ENGINE_FIELDS(PopupTrophy)

 public:
  KR_UI_PATH(PopupTrophy);

  engine::Ref<HUDMaterial> hudMaterial;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::GameObject> maxLevelRoot;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::GameObject> maxLevelFx;
  engine::Ref<engine::Text> descText;
  engine::Ref<engine::Text> curValueText;
  engine::Ref<engine::Text> nextValueText;
  std::vector<engine::Ref<engine::GameObject>> nextValueObjs;
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::Button> upBtn;
  engine::Ref<engine::Button> disableBtn;
  engine::Ref<engine::GameObject> reddot;
  engine::Ref<engine::Button> leftBtn;
  engine::Ref<engine::Button> rightBtn;

  std::shared_ptr<TrophyData> userData;
  const Trophy_UpgradeData* curTd = nullptr;
  const Trophy_UpgradeData* nextTd = nullptr;
  int price = 0;
  int right = -1;
  int left = -1;
  engine::SubscriptionGroup disposables;

  // Shows trophy `index`; nothing, with a warning, for a trophy the player does not have.
  void Init(int index);
  void Refresh();
  void RefreshText() override;
  // The upgrade button takes presses only while the material suffices; otherwise they reach the greyed button
  // under it, which asks for what is missing.
  void OnChangeMat(int balance);
  // One level up for the price, while the table has a next level.
  void OnClickUpgrade();
  void SetRightLeft();

 protected:
  void Awake() override;
  void OnShowBefore() override;
  void OnHideAfter() override;
  void OnDestroy() override;

 private:
  void Release();
  bool inLanguageList_ = false;
};

}  // namespace Kestrune
