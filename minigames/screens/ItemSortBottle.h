#pragma once

#include <cstdint>
#include <functional>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class Button;
}  // namespace engine

namespace Kestrune {

// One element's bottle on the sort board (shelf, row, log line or answer shelf); its looks are animator states.
class ItemSortBottle : public engine::Behaviour {
  ENGINE_TYPE(ItemSortBottle, engine::Behaviour)
  ENGINE_FIELDS(ItemSortBottle)

 public:
  // The element it shows.
  int idx = 0;
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::Button> btn;
  std::function<void()> actionOnClick;

  int Index() const { return idx; }
  // Passed or failed, at rest.
  void SetSuccess(bool success);
  void PlaySuccess(bool success);
  // Filled (tappable) or empty (not).
  void SetShow(bool show);
  void PlayShow(bool show);
  // The state last asked for (for tests and the hint).
  const char* State() const { return state_; }
  bool Tappable() const;

 protected:
  void Awake() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  void Play(const char* state, bool tappable);
  const char* state_ = "Idle";
};

}  // namespace Kestrune
