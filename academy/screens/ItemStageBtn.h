#pragma once

#include <functional>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
class Image;
}  // namespace engine

namespace Kestrune {

// A small stage button: the stage's thumbnail, locked until the player reaches it, marked while it is the
// current one. Its owner decides what a tap does.
class ItemStageBtn : public engine::Behaviour {
  ENGINE_TYPE(ItemStageBtn, engine::Behaviour)
  ENGINE_FIELDS(ItemStageBtn)

 public:
  static constexpr const char* ThumbnailFormat = "Icon_Stage_Thumbnail_{0:00}";

  engine::Ref<engine::Button> changeBtn;
  engine::Ref<engine::Image> iconImage;
  engine::Ref<engine::GameObject> selectedObj;
  engine::Ref<engine::GameObject> reddotObj;
  engine::Ref<engine::GameObject> lockObj;
  bool setReddot = false;
  std::function<void()> onClick;

  void Init(int stage);

 protected:
  void Awake() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

// A stage's place on a world map: data only.
class WorldMapComponent : public engine::Behaviour {
  ENGINE_TYPE(WorldMapComponent, engine::Behaviour)
  ENGINE_FIELDS(WorldMapComponent)

 public:
  engine::Ref<engine::Image> Icon;
  int StageIdx = 0;
  engine::Ref<engine::Button> ImageBtn;
  engine::Ref<engine::GameObject> ClearObj;

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
