/*
 * Loads sprites, atlases and materials from their fields and keeps each atlas's lookup by name. An
 * atlas's entry list is checked for bad names as it is read; Build() then turns the entries into
 * sprites through Add(). byName_ holds indices into sprites_, so the two must change together.
 */
#include "engine/sprite/Sprite.h"

#include <unordered_set>

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/sprite/Material.h"
#include "engine/sprite/SpriteAtlas.h"

namespace engine {

// This specialization must come before the first use that would instantiate FieldTraits for the
// type, so keep it above the field definitions.
template <>
struct FieldTraits<SpriteAtlasEntries> {
  static bool Read(const FieldValue& v, SpriteAtlasEntries& out, FieldContext& c) {
    if (!detail::ReadValue(v, out.list, c)) return false;
    bool ok = true;
    std::unordered_set<std::string> seen;
    // Goes on after a bad name so that one load reports them all: "a", "", "a" gives an error for
    // sprite 1 and another for the second "a". An empty name is reported as missing even when
    // repeated.
    for (size_t i = 0; i < out.list.size(); ++i) {
      const std::string& n = out.list[i].name;
      bool repeated = !seen.insert(n).second;
      if (n.empty() || repeated) {
        c.Error(n.empty() ? "sprite " + std::to_string(i) + " has no name" : "sprite name \"" + n + "\" appears twice");
        ok = false;
      }
    }
    return ok;
  }
};

ENGINE_REGISTER_DATA_ASSET(Sprite);
ENGINE_REGISTER_DATA_ASSET(SpriteAtlas);
ENGINE_REGISTER_DATA_ASSET(Material);
ENGINE_DEFINE_FIELDS(Sprite) {
  fields.Add("texture", &Sprite::SetTextureFile).Add("rect", &Sprite::rect_).Add("pivot", &Sprite::pivot_);
  fields.Add("pixelsPerUnit", &Sprite::SetPixelsPerUnit);
}
ENGINE_DEFINE_FIELDS(SpriteAtlasEntry) {
  fields.Add("name", &SpriteAtlasEntry::name)
      .Add("rect", &SpriteAtlasEntry::rect)
      .Add("pivot", &SpriteAtlasEntry::pivot)
      .Add("pixelsPerUnit", &SpriteAtlasEntry::pixelsPerUnit)
      .Add("texture", &SpriteAtlasEntry::texture);
}
ENGINE_DEFINE_FIELDS(SpriteAtlas) {
  fields.Add("texture", &SpriteAtlas::SetTextureFile)
      .Add("pixelsPerUnit", &SpriteAtlas::SetPixelsPerUnit)
      .Add("sprites", &SpriteAtlas::entries_)
      .AfterLoad(&SpriteAtlas::Build);
}
ENGINE_DEFINE_FIELDS(Material) {
  fields.Add("shader", &Material::shader).Add("color", &Material::color);
  fields.Add("mainTextureOffset", &Material::mainTextureOffset).Add("mainTextureScale", &Material::mainTextureScale);
}

Sprite::Sprite() = default;
Sprite::~Sprite() = default;

// A pixelsPerUnit that is zero, negative or NaN becomes 100, which keeps the division in
// worldSize() meaningful.
Sprite::Sprite(std::string name, SpriteRect rect, Vector2 pivot, float pixelsPerUnit, std::string texture)
    : rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100),
      texture_(std::move(texture)) {
  SetName(std::move(name));
}

Material::Material() = default;
Material::Material(std::string name, std::string shaderName) : shader(std::move(shaderName)) { SetName(std::move(name)); }
Material::~Material() = default;

// A 64 by 32 pixel rect at 100 pixels per unit measures 0.64 by 0.32.
Vector2 Sprite::worldSize() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }

void SpriteAtlas::Add(std::shared_ptr<Sprite> sprite) {
  if (!sprite) return;
  sprite->atlasName_ = name();
  auto it = byName_.find(sprite->name());
  if (it != byName_.end()) {
    // A sprite of the same name takes over the old slot, so the other indices stay right. The
    // replaced sprite lives on if someone still holds it, but CanBindTo() then refuses it.
    sprites_[it->second] = std::move(sprite);
    return;
  }
  // The size before the push is the new sprite's index, and the name has to be read before the
  // pointer is moved away.
  byName_.emplace(sprite->name(), sprites_.size());
  sprites_.push_back(std::move(sprite));
}

void SpriteAtlas::Build() {
  // Takes the entries out of the list, so a second Build() does not add them again.
  std::vector<SpriteAtlasEntry> entries = std::move(entries_.list);
  entries_.list.clear();
  for (auto& e : entries) {
    // An entry without a positive pixelsPerUnit or without a texture takes the atlas's own value,
    // so those must be set before Build() runs.
    Add(std::make_shared<Sprite>(e.name, e.rect, e.pivot, e.pixelsPerUnit > 0 ? e.pixelsPerUnit : pixelsPerUnit_,
                                 e.texture.empty() ? texture_ : e.texture.path));
  }
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : sprites_[it->second];
}

bool SpriteAtlas::CanBindTo(const Sprite* sprite) const {
  if (!sprite) return false;
  auto it = byName_.find(sprite->name());
  // Compares the object itself: an equal name on a different sprite is not enough.
  return it != byName_.end() && sprites_[it->second].get() == sprite;
}

}  // namespace engine
