#pragma once

#include <memory>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace Kestrune {

class GameNotificationRegister;
class ManagerData;
class Manager_InfoData;

// The manager slot of the class panel: locked (not yet obtainable, or behind the manager tutorial), ready to
// hire, or hired with its cards towards the next level. Every look opens the manager's information popup.
class ItemClassManager : public engine::Behaviour {
  ENGINE_TYPE(ItemClassManager, engine::Behaviour)
  ENGINE_FIELDS(ItemClassManager)

 public:
  enum class ManagerState { None = -1, Open = 0, UnLock = 1, Lock = 2 };

  // Template fields.
  std::vector<engine::Ref<engine::Image>> iconImage;
  engine::Ref<engine::Button> lockBtn;
  engine::Ref<engine::Button> tutoLockBtn;
  engine::Ref<engine::Button> unlockBtn;
  engine::Ref<engine::Button> upNormalBtn;
  engine::Ref<engine::Text> upNormalCountText;
  engine::Ref<engine::Image> upNormalGradeIcon;
  engine::Ref<engine::Text> upNormalLevelText;
  engine::Ref<engine::GameObject> upNormalInfoRoot;
  engine::Ref<engine::Button> upEnableBtn;
  engine::Ref<engine::Text> upEnableCountText;
  engine::Ref<engine::Image> upEnableGradeIcon;
  engine::Ref<engine::Text> upEnableLevelText;
  engine::Ref<GameNotificationRegister> reddot;

  // State.
  int index = 0;
  ManagerState curState = ManagerState::None;
  std::shared_ptr<ManagerData> userData;
  const Manager_InfoData* infoTd = nullptr;
  engine::SubscriptionGroup disposables;

  // Shows manager `idx`; before the manager tutorial (cleared or running) nothing is shown or bound.
  void Init(int idx);
  void SetState();
  void SetState(ManagerState state);
  void SetOpenState();
  void OnClick();
  void Clear();
  engine::Transform* GetIconTrans() const;

 protected:
  void Awake() override;
  void OnDisable() override { Clear(); }
  void OnDestroy() override { Clear(); }

 private:
  void ShowLevel(int level);
};

}  // namespace Kestrune
