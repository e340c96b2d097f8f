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
class ManagerData;
class Manager_InfoData;
class ProgressText;

// One manager of the stage on the manager page: portrait, name, grade frame, class, level and the cards toward
// the next level with the mark of an affordable level-up. A tap opens the manager's information popup. Locked
// while its class room is closed.
class ItemManagerInfo : public engine::Behaviour, public ILocalizeRefresh {
  ENGINE_TYPE(ItemManagerInfo, engine::Behaviour)
  ENGINE_FIELDS(ItemManagerInfo)

 public:
  enum class ManagerState { None = -1, Open = 0, UnLock = 1, Lock = 2 };

  int Index = -1;
  // Fires when an information popup opened from this cell closes.
  engine::Subject<engine::Unit> OnClosePopupManagerInfo;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Image> classIcon;
  engine::Ref<engine::Text> classNameText;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Image> iconGray;
  engine::Ref<engine::Image> frameImage;
  engine::Ref<engine::GameObject> unlockObj;
  engine::Ref<engine::Slider> cardSlider;
  engine::Ref<ProgressText> cardSliderText;
  engine::Ref<GameNotificationRegister> reddot;
  engine::Ref<engine::GameObject> levelObj;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::GameObject> openSliderUpObj;
  engine::Ref<engine::GameObject> openSliderRoot;
  engine::Ref<engine::GameObject> openMaxLevelObj;
  engine::Ref<engine::Text> lockConditionText;
  engine::SubscriptionGroup disposable;
  ManagerState curState = ManagerState::None;
  std::shared_ptr<ManagerData> userData;
  const Manager_InfoData* td = nullptr;
  int needCard = 0;
  int needPotion = 0;

  void Set(const Manager_InfoData* row);
  void SetBaseInfo();
  void RefreshText() override;
  void OnChangeLevel(int level);
  void OnChangeCount(int count);
  void OnChangePotion(int potion);
  void ChangeState(ManagerState state);
  void OnClickBtn();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Release();
  void WriteLockCondition();
  void SetCardBar(int count, int need);
};

}  // namespace Kestrune
