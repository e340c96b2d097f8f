#include "engine/sprite/Sprite.h"

#include "engine/core/TypeRegistry.h"
#include "engine/sprite/SpriteAtlas.h"

namespace engine {

ENGINE_REGISTER_DATA_ASSET(Sprite);
ENGINE_REGISTER_DATA_ASSET(SpriteAtlas);

Sprite::Sprite(std::string name, SpriteRect rect, Vector2 pivot, float pixelsPerUnit, std::string texture)
    : Object(std::move(name)),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100),
      texture_(std::move(texture)) {}

Vector2 Sprite::worldSize() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }

void SpriteAtlas::Add(std::shared_ptr<Sprite> sprite) {
  if (!sprite) return;
  sprite->atlasName_ = name();
  auto it = byName_.find(sprite->name());
  if (it != byName_.end()) {
    sprites_[it->second] = std::move(sprite);
    return;
  }
  byName_.emplace(sprite->name(), sprites_.size());
  sprites_.push_back(std::move(sprite));
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : sprites_[it->second];
}

bool SpriteAtlas::CanBindTo(const Sprite* sprite) const {
  if (!sprite) return false;
  auto it = byName_.find(sprite->name());
  return it != byName_.end() && sprites_[it->second].get() == sprite;
}

}  // namespace engine
