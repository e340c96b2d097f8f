/*
 * Shows a sort bottle by playing animator states and switches its button along with them. The four
 * public setters all go through Play, so look and tappability change together.
 */
#include "minigames/screens/ItemSortBottle.h"

#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemSortBottle);
ENGINE_DEFINE_FIELDS(ItemSortBottle) {
  fields.Add("idx", &ItemSortBottle::idx).Add("anim", &ItemSortBottle::anim).Add("btn", &ItemSortBottle::btn);
}

void ItemSortBottle::Awake() {
  // The listener holds a Ref, so a click arriving after the bottle is gone finds null and does
  // nothing.
  engine::Ref<ItemSortBottle> self(this);
  if (engine::Button* button = btn.Get())
    button->onClick().AddListener([self] {
      if (ItemSortBottle* bottle = self.Get(); bottle && bottle->actionOnClick) bottle->actionOnClick();
    });
}

void ItemSortBottle::Play(const char* state, bool tappable) {
  // Keeps the pointer, not a copy, so callers must pass string literals.
  state_ = state;
  // Start time 0 replays the state from its beginning.
  if (engine::Animator* animator = anim.Get()) animator->Play(state, -1, 0);
  if (engine::Button* button = btn.Get()) button->SetInteractable(tappable);
}

bool ItemSortBottle::Tappable() const { return btn && btn->interactable(); }

void ItemSortBottle::SetSuccess(bool success) { Play(success ? "PassIdle" : "FailIdle", false); }
void ItemSortBottle::PlaySuccess(bool success) { Play(success ? "Pass" : "Fail", false); }
void ItemSortBottle::SetShow(bool show) { Play(show ? "Idle" : "Empty", show); }
void ItemSortBottle::PlayShow(bool show) { Play(show ? "Show" : "Empty", show); }

}  // namespace Kestrune
