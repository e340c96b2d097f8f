#pragma once

#include <memory>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

class ClassData;

// One class of the class-manage popup: an open class with its name, icon, live success rate, reward per
// student, live waiting students and a button to its room; a closed one with its unlock button while the room
// may be opened, else its lock. Both buttons take the camera to the room.
class ItemManageClassSlot : public engine::Behaviour {
  ENGINE_TYPE(ItemManageClassSlot, engine::Behaviour)
  ENGINE_FIELDS(ItemManageClassSlot)

 public:
  engine::Ref<engine::GameObject> openObj;
  engine::Ref<engine::Text> openNameText;
  engine::Ref<engine::Image> openIconImg;
  engine::Ref<engine::Text> successPercentText;
  engine::Ref<engine::Text> rewardText;
  engine::Ref<engine::Text> peopleText;
  engine::Ref<engine::Button> goBtn;
  engine::Ref<engine::GameObject> closeObj;
  engine::Ref<engine::Text> closeNameText;
  engine::Ref<engine::Image> closeIconImg;
  engine::Ref<engine::Button> unLockBtn;
  engine::Ref<engine::GameObject> lockBtnObj;
  engine::Ref<engine::GameObject> beforeTextObj;

  engine::SubscriptionGroup dispose;
  std::shared_ptr<ClassData> userData;
  // The class shown; -1 before Set.
  int classIdx = -1;

  // Shows class `cid`; a class the stage has no record of hides the slot.
  void Set(int cid);
  void InitOpen();
  void InitClose();
  // The popup goes and the camera looks at the room's unlock-money point, remembering the view.
  void OnClickShortCut();

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  // The name and the icon of either state.
  void SetLooks(const engine::Ref<engine::Text>& name, const engine::Ref<engine::Image>& icon);
};

}  // namespace Kestrune
