#pragma once

#include <functional>
#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "ui/GameNotificationSystem.h"

namespace engine {
class Button;
class GameObject;
class Image;
class UIParticle;
}  // namespace engine

namespace Kestrune {

class GameNotificationRegister;

// One object of a room's object list (cafeteria, library, store, dormitory house): its icon, a lock or next mark
// while not bought, a done mark at the maximum level, the selection frame, a red dot while it can be bought, and
// the open effect played when it is bought. A tap runs `actionOnClick`.
class ItemStuffList : public engine::Behaviour {
  ENGINE_TYPE(ItemStuffList, engine::Behaviour)
  ENGINE_FIELDS(ItemStuffList)

 public:
  static constexpr const char* IconAtlas = "icon_stage";

  engine::Ref<engine::GameObject> doneObject;
  engine::Ref<engine::GameObject> nextObject;
  engine::Ref<engine::GameObject> lockObject;
  engine::Ref<engine::GameObject> selectedObject;
  engine::Ref<engine::Image> iconImage;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::GameObject> openEffect;
  engine::Ref<GameNotificationRegister> reddot;
  std::function<void()> actionOnClick;
  // The UI particle of `openEffect`, found on creation.
  engine::Ref<engine::UIParticle> particle;

  // The icon sprite `iconName` of the stage's icon atlas.
  void Set(const std::string& iconName);
  // Binds the red dot to that badge entry afresh.
  void Set(GameNotificationSystem::NotificationCategory category, int idx, int subidx);
  void Set(std::function<void()> action) { actionOnClick = std::move(action); }
  // Bought: selectable, with the done mark at the maximum.
  void Unlock(bool isDone);
  // Not bought: the next one to buy is marked and selectable, later ones are locked.
  void Lock(bool isNext);
  void Select(bool value);
  // The open effect (shown for an unlock) and its particles.
  void ShowEffect(bool isUnlock);
  void OnClick();

 protected:
  void Awake() override;
  void OnDisable() override;
};

}  // namespace Kestrune
