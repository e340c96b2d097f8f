#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "minigames/MiniGameSystem.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class Sprite;
}  // namespace engine

namespace Kestrune {

// One chest of the chest board: a tap pays a ticket and opens it, then tells the page what it held.
class ItemChestBox : public engine::Behaviour {
  ENGINE_TYPE(ItemChestBox, engine::Behaviour)
  ENGINE_FIELDS(ItemChestBox)

 public:
  engine::Ref<engine::Button> chestBtn;
  engine::Ref<engine::Image> rewardImg;
  engine::Ref<engine::GameObject> rewardObj;
  engine::Ref<engine::Animator> doorAnim;
  MiniGameSystem::ChestState state = MiniGameSystem::ChestState::CloseEmpty;
  std::function<void(int, MiniGameSystem::ChestState)> onClickChest;
  int index = 0;

  engine::Image* GetIcon() const;
  engine::GameObject* GetIconObj() const;
  void Set(int idx, int chestState);
  void SetState();
  void OnClickChest();

 protected:
  void Awake() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  std::shared_ptr<engine::Sprite> sprite_;
};

}  // namespace Kestrune
