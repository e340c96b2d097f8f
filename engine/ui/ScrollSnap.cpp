/*
 * Turns page requests and finished drags into a short eased glide of a ScrollRect's horizontal
 * position. ChangePage records the start, the target and a zeroed clock; LateUpdate then writes a
 * position each frame until the time is up. Awake has to find the ScrollRect first, as the page
 * calls return early without it.
 */
#include "engine/ui/ScrollSnap.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ScrollSnap);
ENGINE_DEFINE_FIELDS(ScrollSnap) {
  fields.Add("snapDuration", &ScrollSnap::snapDuration).Add("swipeThreshold", &ScrollSnap::swipeThreshold);
}

void ScrollSnap::Awake() { scroll_ = GetComponent<ScrollRect>(); }

int ScrollSnap::PageCount() const {
  const ScrollRect* scroll = scroll_.Get();
  const RectTransform* content = scroll ? scroll->content() : nullptr;
  if (!content) return 0;
  int count = 0;
  for (Transform* child : content->children())
    if (child->gameObject()->activeSelf()) ++count;
  return count;
}

float ScrollSnap::PagePosition(int page) const {
  // Pages spread evenly from 0 to 1: with 5 pages, page 2 sits at 2 / 4 = 0.5. A lone page sits at
  // 0, which avoids dividing by zero.
  const int count = PageCount();
  return count > 1 ? static_cast<float>(page) / static_cast<float>(count - 1) : 0.0f;
}

void ScrollSnap::SetCurrent(int page) {
  if (page == current_) return;
  // Stored before the event, so a listener reads the new page from CurrentPage.
  current_ = page;
  onPageChanged_.Invoke(page);
}

void ScrollSnap::ChangePage(int page) {
  ScrollRect* scroll = scroll_.Get();
  const int count = PageCount();
  if (!scroll || count == 0) return;
  page = std::clamp(page, 0, count - 1);
  scroll->StopMovement();
  from_ = scroll->horizontalNormalizedPosition();
  to_ = PagePosition(page);
  elapsed_ = 0;
  moving_ = true;
  // Last, so that if a listener asks for another page, its glide is the one that stands.
  SetCurrent(page);
}

void ScrollSnap::SetPageImmediately(int page) {
  ScrollRect* scroll = scroll_.Get();
  const int count = PageCount();
  if (!scroll || count == 0) return;
  page = std::clamp(page, 0, count - 1);
  moving_ = false;
  scroll->StopMovement();
  scroll->SetHorizontalNormalizedPosition(PagePosition(page));
  SetCurrent(page);
}

void ScrollSnap::OnBeginDrag(PointerEventData&) {
  moving_ = false;
  if (const ScrollRect* scroll = scroll_.Get()) dragStart_ = scroll->horizontalNormalizedPosition();
}

void ScrollSnap::OnEndDrag(PointerEventData&) {
  const ScrollRect* scroll = scroll_.Get();
  const int count = PageCount();
  if (!scroll || count < 2) return;
  const float span = static_cast<float>(count - 1);
  // In pages: with 5 pages a move of 0.05 is 0.05 * 4 = 0.2 of a page, past the default 0.15, so
  // the page turns.
  const float moved = (scroll->horizontalNormalizedPosition() - dragStart_) * span;
  int page = current_;
  if (moved > swipeThreshold)
    page = current_ + 1;
  else if (moved < -swipeThreshold)
    page = current_ - 1;
  ChangePage(page);
}

void ScrollSnap::LateUpdate() {
  if (!moving_) return;
  ScrollRect* scroll = scroll_.Get();
  if (!scroll) {
    moving_ = false;
    return;
  }
  elapsed_ += Time::unscaledDeltaTime();
  const float t = snapDuration > 0 ? std::min(1.0f, elapsed_ / snapDuration) : 1.0f;
  // Eases out: at half the time, 1 - 0.5 * 0.5 = 0.75 of the way is covered.
  const float eased = 1 - (1 - t) * (1 - t);
  scroll->StopMovement();
  scroll->SetHorizontalNormalizedPosition(from_ + (to_ - from_) * eased);
  if (t >= 1) moving_ = false;
}

}  // namespace engine
