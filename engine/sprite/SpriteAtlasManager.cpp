#include "engine/sprite/SpriteAtlasManager.h"

#include <unordered_map>
#include <unordered_set>

#include "engine/base/Signal.h"
#include "engine/input/PerEngine.h"

namespace engine {

namespace {
struct AtlasManagerState {
  explicit AtlasManagerState(Engine&) {}
  Signal<const std::string&, const SpriteAtlasManager::AtlasCallback&> atlasRequested;
  std::unordered_map<std::string, Ref<SpriteAtlas>> registered;
  std::unordered_set<std::string> asked;  // asked for and not yet answered, or answered with null
};

AtlasManagerState* State() { return PerEngine<AtlasManagerState>::Get(); }

void Answer(const std::string& tag, SpriteAtlas* atlas) {
  AtlasManagerState* s = State();
  if (!s || !IsAlive(atlas)) return;  // null: the tag stays asked, so a failed load is not retried every lookup
  s->registered[tag] = atlas;
  s->asked.erase(tag);
}
}  // namespace

int SpriteAtlasManager::SubscribeAtlasRequested(RequestHandler handler) {
  AtlasManagerState* s = State();
  return s ? s->atlasRequested.Connect(std::move(handler)) : 0;
}

void SpriteAtlasManager::UnsubscribeAtlasRequested(int id) {
  if (AtlasManagerState* s = PerEngine<AtlasManagerState>::Peek()) s->atlasRequested.Disconnect(id);
}

SpriteAtlas* SpriteAtlasManager::GetRegistered(const std::string& tag) {
  AtlasManagerState* s = PerEngine<AtlasManagerState>::Peek();
  if (!s) return nullptr;
  auto it = s->registered.find(tag);
  if (it == s->registered.end()) return nullptr;
  if (SpriteAtlas* atlas = it->second.Get()) return atlas;
  s->registered.erase(it);
  return nullptr;
}

void SpriteAtlasManager::Register(const std::string& tag, SpriteAtlas* atlas) {
  AtlasManagerState* s = State();
  if (!s) return;
  if (!IsAlive(atlas)) {
    s->registered.erase(tag);
    return;
  }
  s->registered[tag] = atlas;
  s->asked.erase(tag);
}

std::shared_ptr<Sprite> SpriteAtlasManager::GetSprite(const std::string& tag, const std::string& spriteName) {
  SpriteAtlas* atlas = GetRegistered(tag);
  if (!atlas) {
    AtlasManagerState* s = State();
    // With no handler nobody can answer; the tag is asked for once one is there.
    if (!s || s->atlasRequested.Count() == 0 || !s->asked.insert(tag).second) return nullptr;
    s->atlasRequested.Emit(tag, [tag](SpriteAtlas* loaded) { Answer(tag, loaded); });
    atlas = GetRegistered(tag);  // a handler may answer at once
    if (!atlas) return nullptr;
  }
  return atlas->GetSprite(spriteName);
}

}  // namespace engine
