/*
 * Lends out effect instances and takes them back for reuse. A pooled instance is listed in live_
 * while it is out; a return removes it there, hides it and puts it in its type's free list in
 * MultiEffectDic. A type's shared instance sits in EffectDic and is only hidden on return.
 * ForceCollect calls in what is out, and Clear does so before it releases the instances.
 */
#include "core/effects/EffectSystem.h"

#include <typeinfo>

#include "core/effects/EffectKeys.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/base/Log.h"
#include "engine/tween/Ease.h"
#include "engine/sprite/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "ui/ImageEffect.h"

namespace Kestrune {

engine::Transform* EffectSystem::ParentFor(const EffectPathAttribute& path) const {
  if (path.InUI) return ui_ ? ui_->UIRootT() : nullptr;
  if (path.InWorldUI) {
    engine::Canvas* canvas = ui_ ? ui_->WorldCanvas() : nullptr;
    return canvas ? canvas->transform() : nullptr;
  }
  if (path.InProgressUI) return ui_ ? ui_->WorldProgressT() : nullptr;
  if (path.InBubbleUI) return ui_ ? ui_->WorldBubbleT() : nullptr;
  return gameRoot_.Get();
}

void EffectSystem::ReturnMultiEffect(Effect* target) {
  if (!engine::IsAlive(target)) return;
  // typeid of the object gives its most derived class, so an effect returned through an Effect
  // pointer still lands in its own type's list.
  Return(target, typeid(*target));
}

void EffectSystem::Return(Effect* target, std::type_index type) {
  if (!engine::IsAlive(target)) return;
  // The shared instance of a type stays its type's own; it is only hidden.
  if (target->shared_) {
    KrUtility::SetActiveCheck(target->gameObject(), false);
    return;
  }
  auto& list = MultiEffectDic[type];
  if (target->idle_) {
    engine::Log::Warning("EffectSystem: '{}' was already returned; ignored", target->gameObject()->name());
    return;
  }
  DropLive(target);
  KrUtility::SetActiveCheck(target->gameObject(), false);
  target->idle_ = true;
  list.emplace_back(target);
}

// Leaves a hole instead of erasing, so the places of the others stay valid; the list is closed up
// once holes reach half of it. With 5 entries the third hole does it (3 * 2 >= 5), and the 2 left
// move to places 0 and 1.
void EffectSystem::DropLive(Effect* e) {
  const size_t at = e->liveAt_;
  e->liveAt_ = static_cast<size_t>(-1);
  if (at >= live_.size() || live_[at].Get() != e) return;
  live_[at] = nullptr;
  if (++liveHoles_ * 2 < live_.size()) return;
  // Closed up in order; those still out learn their new places.
  size_t kept = 0;
  for (size_t i = 0; i < live_.size(); ++i) {
    Effect* out = live_[i].Get();
    if (!out) continue;
    out->liveAt_ = kept;
    if (kept != i) live_[kept] = std::move(live_[i]);
    ++kept;
  }
  live_.resize(kept);
  liveHoles_ = 0;
}

void EffectSystem::ForceCollect() {
  // Taken out first, because each return calls DropLive and a return action may lend new effects.
  // DropLive compares the entry with the effect, so an old place cannot strike out a new entry.
  auto live = std::move(live_);
  live_.clear();
  liveHoles_ = 0;
  for (auto& r : live)
    if (Effect* e = r.Get()) e->OnForceCollect();
}

size_t EffectSystem::LiveCount() const {
  size_t n = 0;
  for (auto& r : live_) n += r ? 1 : 0;
  return n;
}

void EffectSystem::Clear() {
  // Lent instances must be back in the free lists first, or the loops below would miss them.
  ForceCollect();
  for (auto& [type, single] : EffectDic)
    if (Effect* e = single.Get()) engine::AssetStore::ReleaseOrDestroy(e->gameObject());
  EffectDic.clear();
  for (auto& [type, list] : MultiEffectDic) {
    for (auto& idle : list)
      if (Effect* e = idle.Get()) engine::AssetStore::ReleaseOrDestroy(e->gameObject());
    list.clear();
  }
  MultiEffectDic.clear();
}

void EffectSystem::StartMoveCustomIcon(engine::Sprite* spr, engine::Vector3 start, engine::Vector3 endPos,
                                       std::function<void()> onEnd, float scale, std::string str) {
  engine::Ref<engine::Sprite> sprite(spr);
  MultiPlay<ImageEffect>(start, [sprite, endPos, onEnd, scale, str](ImageEffect* e) {
    e->Set(sprite.Get(), str);
    engine::Transform* t = e->transform();
    t->SetLocalScale(engine::Vector3(0.1f, 0.1f, 0.1f));
    engine::Tweens::To([t] { return t->localScale(); }, [t](engine::Vector3 v) { t->SetLocalScale(v); },
                       engine::Vector3(scale, scale, scale), 0.1f)
        .SetTarget(e->gameObject());
    engine::Ref<ImageEffect> self(e);
    engine::Tweens::To([t] { return t->position(); }, [t](engine::Vector3 v) { t->SetPosition(v); }, endPos, 0.8f)
        .SetDelay(0.3f)
        .SetEase(engine::Ease::InCubic)
        .SetTarget(e->gameObject())
        .OnComplete([self, onEnd] {
          if (ImageEffect* fx = self.Get()) fx->Stop();
          // Runs even when the effect is gone by then.
          if (onEnd) onEnd();
        });
  });
}

}  // namespace Kestrune
