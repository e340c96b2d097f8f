#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

// An authoring tool: turns off the raycast targets below it that no control needs, and can undo that. It has
// no part in the running game and removes itself when it starts.
class Disable2DRaycast : public engine::Behaviour {
  ENGINE_TYPE(Disable2DRaycast, engine::Behaviour)

 public:
  std::vector<engine::Ref<engine::Image>> list_FindImg;
  std::vector<engine::Ref<engine::Text>> list_FindText;

  void SetRaycastDisable();
  void UndoRaycast();
  void RemoveComponent();

 protected:
  void Start() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
