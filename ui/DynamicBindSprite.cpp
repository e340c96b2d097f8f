/*
 * Swaps the sprites of listed renderers and images for atlas sprites when the component awakes.
 * The current sprite's name, passed through AtlasName, is the lookup key, and atlasType chooses
 * between the stage and common atlas.
 */
#include "ui/DynamicBindSprite.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "ui/AtlasOptimizerSprite.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(DynamicBindSprite);
ENGINE_DEFINE_FIELDS(DynamicBindSprite) {
  fields.Add("targetSp", &DynamicBindSprite::targetSp)
      .Add("targetImg", &DynamicBindSprite::targetImg)
      .Add("atlasType", &DynamicBindSprite::atlasType);
}

std::shared_ptr<engine::Sprite> DynamicBindSprite::GetSprite(const std::string& key) const {
  Config* config = Config::Instance();
  // Without a Config every lookup gives null, and Awake leaves all sprites as they are.
  if (!config) return nullptr;
  return atlasType == Config::AtlasType::Stage ? config->GetStageImg(key) : config->GetCommonImg(key);
}

void DynamicBindSprite::Awake() {
  for (const auto& ref : targetSp) {
    engine::SpriteRenderer* r = ref.Get();
    // Empty references and slots whose sprite is missing or unnamed are skipped, since there is no
    // name to look up.
    if (!r || !r->sprite() || r->sprite()->name().empty()) continue;
    if (auto sprite = GetSprite(AtlasOptimizerSprite::AtlasName(r->sprite()->name()))) r->SetSprite(std::move(sprite));
  }
  for (const auto& ref : targetImg) {
    engine::Image* img = ref.Get();
    if (!img || !img->sprite() || img->sprite()->name().empty()) continue;
    // The image holds the sprite weakly; the atlas keeps it alive.
    if (auto sprite = GetSprite(AtlasOptimizerSprite::AtlasName(img->sprite()->name()))) img->SetSprite(sprite.get());
  }
}

}  // namespace Kestrune
