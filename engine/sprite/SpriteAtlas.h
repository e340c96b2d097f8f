#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetReference.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/sprite/Sprite.h"

namespace engine {

// One sprite of an atlas file. Pixels per unit 0 and an empty texture take the atlas's.
struct SpriteAtlasEntry {
  ENGINE_FIELDS(SpriteAtlasEntry)
 public:
  std::string name;
  SpriteRect rect{0, 0, 100, 100};
  Vector2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 0;
  DataFile texture;
};

// The sprites of an atlas file: a list whose names are checked to be unique and not empty as it is read.
struct SpriteAtlasEntries {
  std::vector<SpriteAtlasEntry> list;
};

// A set of sprites looked up by name. The atlas's name is its lookup name ("common", "stage"); a loaded atlas is
// named after its key's last name. Files refer to one of its sprites as {"$asset": "AtlasKey", "$name":
// "SpriteName"}; a shared reference holds the sprite itself, which lives on if the atlas is freed.
//
// A file of its own, the texture a path inside the data folder (optional: without it the sprites are drawn as
// placeholders), its pixels per unit the default of its sprites:
//   {"type": "SpriteAtlas", "fields": {"texture": "Art/Common.png", "pixelsPerUnit": 100, "sprites": [
//     {"name": "Coin", "rect": [0, 0, 64, 64], "pivot": [0.5, 0.5]},
//     {"name": "Gem", "rect": [64, 0, 64, 64], "pixelsPerUnit": 64, "texture": "Art/Gems.png"}]}}
// Rectangles are in pixels from the texture's lower-left corner; names must be unique and not empty.
class SpriteAtlas : public DataAsset {
  ENGINE_TYPE(SpriteAtlas, DataAsset)
  ENGINE_FIELDS(SpriteAtlas)

 public:
  SpriteAtlas() = default;
  explicit SpriteAtlas(std::string name) { SetName(std::move(name)); }
  Object* FindSubAsset(const std::string& name) override { return GetSprite(name).get(); }
  std::shared_ptr<Object> ShareSubAsset(const std::string& name) override { return GetSprite(name); }
  // The texture and pixels per unit its file gave its sprites by default.
  const std::string& texture() const { return texture_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }

  // Adds a sprite (it now belongs to this atlas); a sprite of the same name replaces the earlier one.
  void Add(std::shared_ptr<Sprite> sprite);
  // The sprite of that name; null when there is none.
  std::shared_ptr<Sprite> GetSprite(const std::string& name) const;
  bool CanBindTo(const Sprite* sprite) const;
  int spriteCount() const { return static_cast<int>(sprites_.size()); }
  // In the order they were added.
  const std::vector<std::shared_ptr<Sprite>>& GetSprites() const { return sprites_; }

 private:
  void SetTextureFile(DataFile file) { texture_ = std::move(file.path); }
  void SetPixelsPerUnit(float ppu) { pixelsPerUnit_ = ppu > 0 ? ppu : 100; }
  void Build();

  std::vector<std::shared_ptr<Sprite>> sprites_;
  std::unordered_map<std::string, size_t> byName_;
  std::string texture_;
  float pixelsPerUnit_ = 100;
  SpriteAtlasEntries entries_;  // as the file gives them, until built
};

}  // namespace engine
