#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/config/Config.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class Sprite;
class SpriteRenderer;
}  // namespace engine

namespace Kestrune {

// On creation, replaces the sprites of the listed renderers and images by the atlas's sprite of the same name
// (the common atlas, or the stage atlas), so that an instantiated asset draws from the atlases loaded at run
// time. A sprite the atlas lacks stays as it is.
class DynamicBindSprite : public engine::Behaviour {
  ENGINE_TYPE(DynamicBindSprite, engine::Behaviour)
  ENGINE_FIELDS(DynamicBindSprite)

 public:
  std::vector<engine::Ref<engine::SpriteRenderer>> targetSp;
  std::vector<engine::Ref<engine::Image>> targetImg;
  Config::AtlasType atlasType = Config::AtlasType::Common;

  // The atlas's sprite of that name; null when there is none.
  std::shared_ptr<engine::Sprite> GetSprite(const std::string& key) const;

 protected:
  void Awake() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
