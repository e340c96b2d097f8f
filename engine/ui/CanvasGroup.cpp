/*
 * Answers whether an object takes interaction, whether it blocks raycasts and how opaque it is by
 * folding the enabled groups met on the climb from it to the root, each query giving VisitGroups a
 * function that returns false to end the climb.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/assets/Fields.h"
#include "engine/scene/GameObject.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CanvasGroup);
ENGINE_DEFINE_FIELDS(CanvasGroup) {
  fields.Add("alpha", &CanvasGroup::SetAlpha, &CanvasGroup::alpha)
      .Add("interactable", &CanvasGroup::interactable_)
      .Add("blocksRaycasts", &CanvasGroup::blocksRaycasts_)
      .Add("ignoreParentGroups", &CanvasGroup::ignoreParentGroups_);
}

void CanvasGroup::SetAlpha(float alpha) { alpha_ = std::clamp(alpha, 0.0f, 1.0f); }

namespace {
// Visits the enabled groups from the object up, stopping after one that ignores its parents.
template <class F>
void VisitGroups(const GameObject* object, F&& f) {
  // A null object visits nothing, which leaves the queries at true, true and 1.
  for (Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
    bool stop = false;
    for (const auto& c : t->gameObject()->components())
      if (auto* g = dynamic_cast<CanvasGroup*>(c.get()); g && g->isActiveAndEnabled()) {
        if (!f(*g)) return;
        // The stop waits until the object is done, so other groups on the same object still count.
        stop = stop || g->ignoreParentGroups();
      }
    if (stop) return;
  }
}
}  // namespace

bool CanvasGroup::GroupsAllowInteraction(const GameObject* object) {
  bool allow = true;
  VisitGroups(object, [&](const CanvasGroup& g) { return allow = g.interactable(); });
  return allow;
}

bool CanvasGroup::GroupsBlockRaycasts(const GameObject* object) {
  bool block = true;
  VisitGroups(object, [&](const CanvasGroup& g) { return block = g.blocksRaycasts(); });
  return block;
}

float CanvasGroup::GroupAlpha(const GameObject* object) {
  float alpha = 1;
  // An alpha of 0.5 under a parent's 0.5 gives 0.25, but 0.5 if the lower group ignores its
  // parents.
  VisitGroups(object, [&](const CanvasGroup& g) {
    alpha *= g.alpha();
    return true;
  });
  return alpha;
}

}  // namespace engine
