#pragma once

#include <cstdint>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class Material;
}  // namespace engine

namespace Kestrune {

// Scrolls the texture of the image on its object diagonally: its main texture offset is scaled time ×
// `moveSpeed`, signed by the direction, on the material the image is drawn with. Without an image, or an image
// without a material, it does nothing.
class TileComponent : public engine::Behaviour {
  ENGINE_TYPE(TileComponent, engine::Behaviour)
  ENGINE_FIELDS(TileComponent)

 public:
  enum class moveDir { LeftTop_To_RightBottom = 0, RightTop_To_LeftBottom = 1, LeftBottom_To_RightTop = 2,
                       RightBottom_To_LeftlTop = 3 };

  float moveSpeed = 0.1f;
  moveDir direction = moveDir::LeftTop_To_RightBottom;
  engine::Ref<engine::Image> targetImg;
  engine::Ref<engine::Material> mat;

 protected:
  void Start() override;
  void Update() override;
  uint8_t FrameCalls() const override { return kCallUpdate; }
};

ENGINE_ENUM_NAMES(TileComponent::moveDir, {"LeftTop_To_RightBottom", TileComponent::moveDir::LeftTop_To_RightBottom},
                  {"RightTop_To_LeftBottom", TileComponent::moveDir::RightTop_To_LeftBottom},
                  {"LeftBottom_To_RightTop", TileComponent::moveDir::LeftBottom_To_RightTop},
                  {"RightBottom_To_LeftlTop", TileComponent::moveDir::RightBottom_To_LeftlTop})

}  // namespace Kestrune
