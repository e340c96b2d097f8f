#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/effects/Effect.h"
#include "core/effects/PoolQueue.h"
#include "engine/assets/AssetStore.h"
#include "engine/math/Vector.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {
class Sprite;
}

namespace Kestrune {

class UISystem;

template <class T>
concept EffectType = std::is_base_of_v<Effect, T>;
template <class T>
concept HasEffectPath = requires {
  { T::EffectPath() } -> std::convertible_to<EffectPathAttribute>;
};

namespace effects_detail {
// A MultiPlay callback as the caller passed it (a lambda, a std::function, nullptr): one that is ready at once is
// called in place, never wrapped in a std::function, which allocates for a lambda holding a Ref.
template <class F>
bool Present(const F& f) {
  if constexpr (std::is_same_v<F, std::nullptr_t>) return false;
  else if constexpr (requires { static_cast<bool>(f); }) return static_cast<bool>(f);
  else return true;
}
template <class F, class... A>
void Call(F& f, A&&... args) {
  if constexpr (!std::is_same_v<F, std::nullptr_t>)
    if (Present(f)) f(std::forward<A>(args)...);
}
// A callback kept for a load that completes later goes into a std::function, which copies: one that only moves
// (it holds an InplaceAction) is shared instead, only on that rare path.
template <class F>
struct SharedCall {
  std::shared_ptr<F> f;
  template <class... A>
  void operator()(A&&... args) {
    Call(*f, std::forward<A>(args)...);
  }
};
template <class F>
auto Copyable(F&& f) {
  using D = std::decay_t<F>;
  if constexpr (std::is_copy_constructible_v<D>)
    return D(std::forward<F>(f));
  else
    return SharedCall<D>{std::make_shared<D>(std::forward<F>(f))};
}
}  // namespace effects_detail

// Plays effects by type: one shared instance per type (Play) or pooled instances (MultiPlay) that return to
// their type's free list, used front first and refilled at the back.
class EffectSystem {
 public:

  EffectSystem() : life_(std::make_shared<EffectSystem*>(this)) {}
  ~EffectSystem() { *life_ = nullptr; }
  EffectSystem(const EffectSystem&) = delete;
  EffectSystem& operator=(const EffectSystem&) = delete;

  // Where new instances go: under the screen manager's root of their layer (main UI root, world canvas, world
  // progress root, world bubble root), read when the instance is made, since the game root hands the roots to
  // the screen manager after the systems are made; under the game root's object when their type sets no layer.
  // The screen manager must outlive this system (the game root owns both).
  void SetUISystem(const UISystem* ui) { ui_ = ui; }
  void SetGameRootTrans(engine::Transform* root) { gameRoot_ = root; }

  // `OnFail` runs instead of `OnLoad` when the play is dropped (the instance is still loading) or no instance
  // can be made.
  template <EffectType T>
  void Play(engine::Vector3 worldPos, std::function<void(T*)> OnLoad = {}, engine::Transform* followTrans = nullptr,
            std::function<void()> OnFail = {});
  // `OnFail` runs instead of `OnLoad` when no instance can be made: the type names no template, its template is
  // not in the data, or the instance lacks the effect. Callers whose effect carries a grant pay through it.
  template <EffectType T, class LoadFn = std::function<void(T*)>, class FailFn = std::function<void()>>
  void MultiPlay(engine::Vector3 worldPos, LoadFn OnLoad = {}, engine::Transform* followTrans = nullptr,
                 FailFn OnFail = {});
  template <EffectType T>
  T* Get() const {
    auto it = EffectDic.find(typeid(T));
    return it == EffectDic.end() ? nullptr : static_cast<T*>(it->second.Get());
  }
  template <EffectType T>
  void Stop() {
    if (T* e = Get<T>()) e->Stop();
  }
  void ReturnMultiEffect(Effect* target);
  template <EffectType T>
  void ReturnMultiEffect(T* target) {
    Return(target, typeid(T));
  }
  void Clear();
  // Returns every live pooled effect at once.
  void ForceCollect();
  void StartMoveCustomIcon(engine::Sprite* spr, engine::Vector3 start, engine::Vector3 endPos,
                           std::function<void()> onEnd = {}, float scale = 1.0f, std::string str = {});

  size_t FreeCount(std::type_index type) const {
    auto it = MultiEffectDic.find(type);
    return it == MultiEffectDic.end() ? 0 : it->second.size();
  }
  template <EffectType T>
  size_t FreeCount() const {
    return FreeCount(typeid(T));
  }
  size_t LiveCount() const;

 private:
  engine::Transform* ParentFor(const EffectPathAttribute& path) const;
  void Return(Effect* target, std::type_index type);
  void Adopt(Effect* e, bool shared) {
    e->owner_ = life_;
    e->shared_ = shared;
  }
  void AddLive(Effect* e) {
    e->liveAt_ = live_.size();
    live_.emplace_back(e);
  }
  void DropLive(Effect* e);

  std::unordered_map<std::type_index, engine::Ref<Effect>> EffectDic;
  std::unordered_map<std::type_index, PoolQueue<engine::Ref<Effect>>> MultiEffectDic;
  // The pooled instances handed out, in the order they were handed out. A return empties its entry (found by the
  // index the instance keeps); the emptied entries are closed up once they are half of the list.
  std::vector<engine::Ref<Effect>> live_;
  size_t liveHoles_ = 0;
  const UISystem* ui_ = nullptr;
  engine::Ref<engine::Transform> gameRoot_;
  std::shared_ptr<EffectSystem*> life_;
};

template <EffectType T>
void EffectSystem::Play(engine::Vector3 worldPos, std::function<void(T*)> OnLoad, engine::Transform* followTrans,
                        std::function<void()> OnFail) {
  std::type_index key = typeid(T);
  if (auto it = EffectDic.find(key); it != EffectDic.end()) {
    // An empty entry is still loading, or was destroyed from outside: the play is dropped.
    if (T* e = static_cast<T*>(it->second.Get())) {
      if (!e->gameObject()->activeSelf()) e->gameObject()->SetActive(true);
      e->Play(worldPos, followTrans);
      if (OnLoad) OnLoad(e);
    } else if (OnFail) {
      OnFail();
    }
    return;
  }
  if constexpr (HasEffectPath<T>) {
    EffectPathAttribute path = T::EffectPath();
    EffectDic[key] = engine::Ref<Effect>();
    std::weak_ptr<EffectSystem*> weak = life_;
    engine::AssetStore::InstantiateAsync(path.Path, worldPos, ParentFor(path))
        .Completed([weak, key, worldPos, OnLoad, OnFail, follow = engine::Ref<engine::Transform>(followTrans)](
                       const engine::InstantiateOperation& op) {
          auto life = weak.lock();
          EffectSystem* self = life ? *life : nullptr;
          engine::GameObject* go = op.Result();
          if (!go) {
            if (self && OnFail) OnFail();
            return;
          }
          T* e = go->GetComponent<T>();
          if (!self || !e) {
            engine::AssetStore::ReleaseOrDestroy(go);
            if (self && OnFail) OnFail();
            return;
          }
          // After a Clear the entry is gone; a newer load may already have filled it.
          auto it = self->EffectDic.find(key);
          if (it != self->EffectDic.end() && it->second) {
            engine::AssetStore::ReleaseOrDestroy(go);
            if (OnFail) OnFail();
            return;
          }
          self->EffectDic[key] = engine::Ref<Effect>(e);
          self->Adopt(e, true);
          e->Play(worldPos, follow.Get());
          if (OnLoad) OnLoad(e);
        });
  } else if (OnFail) {
    OnFail();
  }
}

template <EffectType T, class LoadFn, class FailFn>
void EffectSystem::MultiPlay(engine::Vector3 worldPos, LoadFn OnLoad, engine::Transform* followTrans,
                             FailFn OnFail) {
  std::type_index key = typeid(T);
  if (auto it = MultiEffectDic.find(key); it != MultiEffectDic.end()) {
    auto& list = it->second;
    // Destroyed instances at the front are dropped; the request goes on with the next one.
    while (!list.empty()) {
      engine::Ref<Effect> front = std::move(list.front());
      list.pop_front();
      if (T* e = static_cast<T*>(front.Get())) {
        e->idle_ = false;
        // Active first, so its tween scripts are found, restarted and the return is armed.
        e->gameObject()->SetActive(true);
        e->Play(worldPos, followTrans);
        effects_detail::Call(OnLoad, e);
        AddLive(e);
        return;
      }
    }
  }
  if constexpr (HasEffectPath<T>) {
    EffectPathAttribute path = T::EffectPath();
    // A caller that handles the failure is told at once rather than after a load that can only fail.
    if (effects_detail::Present(OnFail) && !engine::AssetStore::Exists(path.Path)) {
      effects_detail::Call(OnFail);
      return;
    }
    MultiEffectDic.try_emplace(key);
    std::weak_ptr<EffectSystem*> weak = life_;
    engine::AssetStore::InstantiateAsync(path.Path, worldPos, ParentFor(path))
        .Completed([weak, worldPos, OnLoad = effects_detail::Copyable(std::move(OnLoad)),
                    OnFail = effects_detail::Copyable(std::move(OnFail)),
                    follow = engine::Ref<engine::Transform>(followTrans)](const engine::InstantiateOperation& op) mutable {
          engine::GameObject* go = op.Result();
          if (!go) {
            effects_detail::Call(OnFail);
            return;
          }
          auto life = weak.lock();
          T* e = go->GetComponent<T>();
          EffectSystem* self = life ? *life : nullptr;
          if (!self || !e) {
            engine::AssetStore::ReleaseOrDestroy(go);
            // Without the system the game is going down; there is no one left to pay.
            if (self) effects_detail::Call(OnFail);
            return;
          }
          self->Adopt(e, false);
          go->SetActive(true);
          e->Play(worldPos, follow.Get());
          effects_detail::Call(OnLoad, e);
          self->AddLive(e);
        });
  } else {
    effects_detail::Call(OnFail);
  }
}

}  // namespace Kestrune
