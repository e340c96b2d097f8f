/*
 * Rebinds the sprite renderers under one object in a coroutine that Awake starts. SpriteSet first
 * resolves the two shared materials and lists the renderers, then gives each one the material
 * matching its current one and, for stage objects, the sprite that Config holds under the cleaned
 * name. Whatever cannot be found leaves that part of the renderer as it was.
 */
#include "ui/AtlasOptimizerSprite.h"

#include <memory>

#include "core/config/Config.h"
#include "core/sound/Materials.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteRenderer.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(AtlasOptimizerSprite);
ENGINE_DEFINE_FIELDS(AtlasOptimizerSprite) { fields.Add("loadType", &AtlasOptimizerSprite::loadType); }

namespace {

// The shared material of a key; a missing one is reported once per pass and the renderers keep their own.
std::shared_ptr<engine::Material> SharedMaterial(const std::string& key, const std::string& owner) {
  const Materials* materials = Materials::Instance();
  // No Materials instance is handled like an unknown key: both warn and return null.
  engine::Material* material = materials ? materials->GetMaterial(key) : nullptr;
  if (!material) {
    engine::Log::Warning("AtlasOptimizerSprite '{}': no material \"{}\", the renderers keep their own", owner, key);
    return nullptr;
  }
  return engine::AssetStore::Share(material);
}

}  // namespace

std::string AtlasOptimizerSprite::AtlasName(const std::string& spriteName) {
  std::string name = spriteName;
  static const std::string kClone = "(Clone)";
  // The search resumes where the text was cut, so "Tree(Clone)(Clone)" ends as "Tree".
  for (size_t at = name.find(kClone); at != std::string::npos; at = name.find(kClone, at)) name.erase(at, kClone.size());
  return name;
}

void AtlasOptimizerSprite::Awake() {
  // Stops an earlier pass first, so two never work on the same renderers.
  if (coSpriteSet) StopCoroutine(coSpriteSet);
  coSpriteSet = StartCoroutine(SpriteSet());
}

engine::Routine AtlasOptimizerSprite::SpriteSet() {
  const std::shared_ptr<engine::Material> normal = SharedMaterial(DefaultMaterialKey, gameObject()->name());
  const std::shared_ptr<engine::Material> additive = SharedMaterial(AdditiveMaterialKey, gameObject()->name());
  // Held as Refs because a renderer may be destroyed while the routine waits between frames.
  std::vector<engine::Ref<engine::SpriteRenderer>> renderers;
  for (engine::SpriteRenderer* r : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
    renderers.emplace_back(r);
  Config* config = Config::Instance();
  int count = 0;
  for (const auto& ref : renderers) {
    if (engine::SpriteRenderer* r = ref.Get(); r && r->sprite()) {
      const engine::Material* current = r->sharedMaterial().get();
      // A renderer with no material counts as not additive and gets the normal one.
      const bool isAdditive = current && current->name().find("Additive") != std::string::npos;
      if (const auto& material = isAdditive ? additive : normal) r->SetSharedMaterial(material);
      const std::string name = AtlasName(r->sprite()->name());
      if (!name.empty() && loadType == AtlasType::Stage && config) {
        // A sprite the stage atlas lacks stays as it is rather than going blank.
        if (std::shared_ptr<engine::Sprite> bound = config->GetStageImg(name)) r->SetSprite(std::move(bound));
      }
    }
    // Destroyed and spriteless entries count too: 2500 entries wait after the 1000th and the
    // 2000th.
    if (++count >= RenderersPerFrame) {
      count = 0;
      co_await engine::WaitNextFrame();
    }
  }
}

}  // namespace Kestrune
