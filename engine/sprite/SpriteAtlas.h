#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/sprite/Sprite.h"

namespace engine {

// A set of sprites looked up by name. The atlas's name is its lookup name ("common", "stage"). Files refer to one
// of its sprites as {"$asset": "AtlasKey", "$name": "SpriteName"}.
class SpriteAtlas : public DataAsset {
  ENGINE_TYPE(SpriteAtlas, DataAsset)

 public:
  SpriteAtlas() = default;
  explicit SpriteAtlas(std::string name) { SetName(std::move(name)); }
  Object* FindSubAsset(const std::string& name) override { return GetSprite(name).get(); }

  // Adds a sprite (it now belongs to this atlas); a sprite of the same name replaces the earlier one.
  void Add(std::shared_ptr<Sprite> sprite);
  // The sprite of that name; null when there is none.
  std::shared_ptr<Sprite> GetSprite(const std::string& name) const;
  bool CanBindTo(const Sprite* sprite) const;
  int spriteCount() const { return static_cast<int>(sprites_.size()); }
  // In the order they were added.
  const std::vector<std::shared_ptr<Sprite>>& GetSprites() const { return sprites_; }

 private:
  std::vector<std::shared_ptr<Sprite>> sprites_;
  std::unordered_map<std::string, size_t> byName_;
};

}  // namespace engine
