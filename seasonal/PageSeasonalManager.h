#pragma once

#include <memory>
#include <vector>

#include "core/ui/ILocalizeRefresh.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"
#include "ui/FullScreenUI.h"

namespace engine {
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace Kestrune {

class GameNotificationRegister;
class HUDMaterial;
class HUDSeasonalBottom;
class ManagerData;
class Seasonal_Manager_InfoData;

// One seasonal manager on the manager page (and in the automate popup): owned, obtainable or locked, its cards
// against what its next level needs; a tap opens its details unless it is locked.
class ItemSeasonalManager : public engine::Behaviour, public ILocalizeRefresh {
  ENGINE_TYPE(ItemSeasonalManager, engine::Behaviour)
  ENGINE_FIELDS(ItemSeasonalManager)

 public:
  enum State { None = -1, Owned = 0, Obtainable = 1, Locked = 2 };

  int Index = -1;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::GameObject> facilityRoot;
  engine::Ref<engine::Text> facilityNameText;
  engine::Ref<engine::Image> facilityIcon;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Image> iconGray;
  engine::Ref<engine::GameObject> frameImage;
  engine::Ref<engine::GameObject> iconClass;
  engine::Ref<engine::GameObject> unlockObj;
  engine::Ref<engine::GameObject> levelUpObj;
  engine::Ref<engine::Slider> cardSlider;
  engine::Ref<engine::Text> cardSliderText;
  engine::Ref<GameNotificationRegister> reddot;
  engine::Ref<GameNotificationRegister> yellowDot;
  engine::Ref<engine::GameObject> levelObj;
  engine::Ref<engine::Text> openLevelText;
  engine::Ref<engine::GameObject> openSliderUpObj;
  engine::Ref<engine::GameObject> openSliderRoot;
  engine::Ref<engine::GameObject> openMaxLevelObj;
  engine::Ref<engine::GameObject> unlockEfcObj;
  engine::Ref<engine::Text> lockConditionText;

  engine::SubscriptionGroup disposable;
  int curState = None;
  std::shared_ptr<ManagerData> userData;
  const Seasonal_Manager_InfoData* td = nullptr;
  // Cards the owned manager's next level needs; -1 at its top level.
  int needCard = 0;
  int needPotion = 0;

  void Set(const Seasonal_Manager_InfoData* row);
  void ChangeState(int now);
  void RefreshText() override;
  void OnChangeLevel(int level);
  void OnChangePotion();
  void OnChangeCount(int count);
  void OnClickBtn();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void SetBaseInfo();
  void SetLockText();
  bool SliderFull() const;
  void Release();
};

// The theme's managers: the global ones above, the facility ones below.
class PageSeasonalManager : public FullScreenUI {
  ENGINE_TYPE(PageSeasonalManager, FullScreenUI)
  ENGINE_FIELDS(PageSeasonalManager)

 public:
  KR_UI_PATH(PageSeasonalManager);

  engine::Ref<HUDMaterial> hudMaterial;
  // Slots of the facility managers, and of the global ones.
  std::vector<engine::Ref<ItemSeasonalManager>> managerList;
  std::vector<engine::Ref<ItemSeasonalManager>> legendList;
  engine::Ref<HUDSeasonalBottom> hudBottom;

  void OnShowBefore() override;

 protected:
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace Kestrune
