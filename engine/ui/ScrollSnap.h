#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class ScrollRect;

// Pages a horizontal scroll view: the active children of its content are the pages, side by side. Released
// after a drag, the view glides to the page the swipe points at (the nearest one for a short drag); a page asked
// for glides the same way. onPageChanged tells the new page whenever the current one changes. Put it beside the
// ScrollRect it pages.
class ScrollSnap : public Behaviour, public IBeginDragHandler, public IEndDragHandler {
  ENGINE_TYPE(ScrollSnap, Behaviour)
  ENGINE_FIELDS(ScrollSnap)

 public:
  // Seconds of a glide to a page.
  float snapDuration = 0.25f;
  // Part of a page a swipe must cover to turn it.
  float swipeThreshold = 0.15f;

  UiEvent<int>& onPageChanged() { return onPageChanged_; }
  int CurrentPage() const { return current_; }
  int PageCount() const;
  // Glides to `page` (clamped to the pages there are).
  void ChangePage(int page);
  // Goes to `page` at once.
  void SetPageImmediately(int page);
  // Whether a glide is under way.
  bool IsMoving() const { return moving_; }

  void OnBeginDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;

 protected:
  void Awake() override;
  void LateUpdate() override;
  uint8_t FrameCalls() const override { return kCallLateUpdate; }

 private:
  float PagePosition(int page) const;
  void SetCurrent(int page);

  Ref<ScrollRect> scroll_;
  UiEvent<int> onPageChanged_;
  int current_ = 0;
  bool moving_ = false;
  float from_ = 0;
  float to_ = 0;
  float elapsed_ = 0;
  float dragStart_ = 0;
};

}  // namespace engine
