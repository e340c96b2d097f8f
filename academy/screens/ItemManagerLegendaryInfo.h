#pragma once

#include <memory>

#include "core/ui/ILocalizeRefresh.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/reactive/Subject.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace Kestrune {

class GameNotificationRegister;
class Legendary_Manager_InfoData;
class ManagerData;
class ProgressText;

// One legendary manager on the manager page's second tab: portrait, name, level, cards and its ability with
// the value of its level. A tap opens the legendary manager's information popup.
class ItemManagerLegendaryInfo : public engine::Behaviour, public ILocalizeRefresh {
  ENGINE_TYPE(ItemManagerLegendaryInfo, engine::Behaviour)
  ENGINE_FIELDS(ItemManagerLegendaryInfo)

 public:
  // Lock is never entered: legendary managers wait for no class room.
  enum class ManagerState { None = -1, Open = 0, UnLock = 1, Lock = 2 };

  int Index = -1;
  engine::Subject<engine::Unit> OnClosePopupManagerInfo;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Image> iconGray;
  engine::Ref<engine::GameObject> unlockObj;
  engine::Ref<engine::Slider> cardSlider;
  engine::Ref<ProgressText> cardSliderText;
  engine::Ref<GameNotificationRegister> reddot;
  engine::Ref<engine::GameObject> levelObj;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::Text> levelTitleText;
  engine::Ref<engine::GameObject> openSliderUpObj;
  engine::Ref<engine::GameObject> openSliderRoot;
  engine::Ref<engine::GameObject> openMaxLevelObj;
  engine::Ref<engine::GameObject> lockObj;
  engine::Ref<engine::Image> abilityIcon;
  engine::Ref<engine::Text> abilityText;
  engine::Ref<engine::GameObject> abilityValueObj;
  engine::Ref<engine::Text> abilityValueText;
  engine::Ref<engine::GameObject> abilityAutoObj;
  engine::Ref<engine::GameObject> abilityAutoOnObj;
  engine::SubscriptionGroup disposable;
  ManagerState curState = ManagerState::None;
  std::shared_ptr<ManagerData> userData;
  const Legendary_Manager_InfoData* td = nullptr;
  int needCard = 0;
  int needPotion = 0;

  void Set(const Legendary_Manager_InfoData* row);
  void SetBaseInfo();
  void RefreshText() override { SetBaseInfo(); }
  void RefreshStat();
  void OnChangeLevel(int level);
  void OnChangeCount(int count);
  void OnChangePotion(int potion);
  void ChangeState(ManagerState state) { curState = state; }
  void OnClickBtn();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Release();
  void SetCardBar(int count, int need);
  // The isAuto subscription of the automatic ability, kept apart from the rest.
  engine::SubscriptionGroup autoDisposable_;
};

}  // namespace Kestrune
