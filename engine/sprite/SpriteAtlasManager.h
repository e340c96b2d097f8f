#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/sprite/SpriteAtlas.h"

namespace engine {

// Atlases bound late: a sprite looked up by atlas tag comes from the atlas registered under that tag. When none is,
// the first lookup asks the atlasRequested handlers for the tag and returns null; the atlas a handler hands back
// (now or on a later frame) is registered, and later lookups find its sprites. While a tag is being asked for it
// is not asked again; a tag answered with null is not asked again either (the handler has reported why), until an
// atlas is registered for it. An atlas that has since been destroyed counts as not registered. State belongs to
// the running engine. Main thread only.
class SpriteAtlasManager {
 public:
  using AtlasCallback = std::function<void(SpriteAtlas*)>;
  using RequestHandler = std::function<void(const std::string& tag, const AtlasCallback& callback)>;

  // Returns an id for UnsubscribeAtlasRequested.
  static int SubscribeAtlasRequested(RequestHandler handler);
  static void UnsubscribeAtlasRequested(int id);

  // The sprite `spriteName` of the atlas tagged `tag`; null while that atlas is not registered (the first such
  // lookup asks for it) or when it has no such sprite.
  static std::shared_ptr<Sprite> GetSprite(const std::string& tag, const std::string& spriteName);
  // Registers `atlas` under `tag` (null forgets the tag's atlas).
  static void Register(const std::string& tag, SpriteAtlas* atlas);
  static SpriteAtlas* GetRegistered(const std::string& tag);
};

}  // namespace engine
