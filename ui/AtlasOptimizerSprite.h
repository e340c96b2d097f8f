#pragma once

#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace Kestrune {

// On creation, gives every sprite renderer below its object one of the two shared sprite materials and, for
// stage objects, the stage atlas's sprite of the same name, so that an object built from an asset draws from
// the atlases and materials loaded at run time. A large object is spread over frames, 1000 renderers a frame.
class AtlasOptimizerSprite : public engine::Behaviour {
  ENGINE_TYPE(AtlasOptimizerSprite, engine::Behaviour)
  ENGINE_FIELDS(AtlasOptimizerSprite)

 public:
  enum class AtlasType { Stage = 0, Character = 1, BG = 2, Seasonal = 3 };
  static constexpr int RenderersPerFrame = 1000;
  static constexpr const char* DefaultMaterialKey = "SpriteDefault";
  static constexpr const char* AdditiveMaterialKey = "AdditiveMobile";

  AtlasType loadType = AtlasType::Stage;
  engine::RoutineHandle coSpriteSet;

  // The name an atlas knows a sprite by: without "(Clone)".
  static std::string AtlasName(const std::string& spriteName);

 protected:
  void Awake() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  engine::Routine SpriteSet();
};

ENGINE_ENUM_NAMES(AtlasOptimizerSprite::AtlasType, {"Stage", AtlasOptimizerSprite::AtlasType::Stage},
                  {"Character", AtlasOptimizerSprite::AtlasType::Character}, {"BG", AtlasOptimizerSprite::AtlasType::BG},
                  {"Seasonal", AtlasOptimizerSprite::AtlasType::Seasonal})

}  // namespace Kestrune
