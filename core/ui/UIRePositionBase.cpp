/*
 * Follows a line's direct children by polling: WatchChildren records each child with its active
 * flag, and one per-frame check compares the flags and calls the virtual UpdatePosition when one
 * differs. The row and column override UpdatePosition to let the base re-watch a changed number of
 * children and then call LayOut. Disabling or destroying the line drops the subscription and the
 * records; enabling it again rebuilds both before laying out.
 */
#include "core/ui/UIRePositionBase.h"

#include "engine/assets/Fields.h"
#include "engine/reactive/FrameTimers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"

namespace Kestrune {

ENGINE_DEFINE_FIELDS(UIRePositionBase) {
  fields.Add("startPadding", &UIRePositionBase::startPadding)
      .Add("spacing", &UIRePositionBase::spacing)
      .Add("isReverse", &UIRePositionBase::isReverse)
      .Add("isSetSize", &UIRePositionBase::isSetSize);
}

UIRePositionBase::~UIRePositionBase() = default;

void UIRePositionBase::Start() {
  myRectTr = dynamic_cast<engine::RectTransform*>(transform());
  WatchChildren();
  // Set before the call below, because the row's and column's UpdatePosition return at once while
  // it is false.
  isInit = true;
  UpdatePosition();
}

void UIRePositionBase::OnEnable() {
  if (!isInit) return;
  // The watches were dropped when the line was switched off; children may have changed meanwhile.
  WatchChildren();
  UpdatePosition();
}

void UIRePositionBase::OnDisable() {
  disposable.Clear();
  watched_.clear();
}

void UIRePositionBase::OnDestroy() {
  disposable.Clear();
  watched_.clear();
}

void UIRePositionBase::UpdatePosition() {
  if (transform()->childCount() != childCount) WatchChildren();
}

void UIRePositionBase::WatchChildren() {
  disposable.Clear();
  watched_.clear();
  engine::Transform* own = transform();
  childCount = own->childCount();
  for (engine::Transform* child : own->children()) {
    engine::GameObject* go = child->gameObject();
    watched_.push_back({go, go->activeSelf()});
  }
  if (watched_.empty()) return;
  // One per-frame check for all children of the line.
  engine::Ref<UIRePositionBase> self(this);
  engine::FrameTimers::EveryFrame()
      .Subscribe([self](int64_t) {
        if (UIRePositionBase* line = self.Get()) line->CheckWatched();
      })
      .AddTo(disposable);
}

void UIRePositionBase::CheckWatched() {
  bool changed = false;
  for (Watched& w : watched_) {
    const engine::GameObject* go = w.child.Get();
    // A destroyed child is skipped here; the changed count shows up when UpdatePosition next runs.
    if (!go || go->activeSelf() == w.active) continue;
    w.active = go->activeSelf();
    changed = true;
  }
  // After the loop: the lay-out may watch a new set of children.
  if (changed) UpdatePosition();
}

void UIRePositionBase::LayOut(int axis, bool positive) {
  engine::Transform* own = transform();
  const int count = own->childCount();
  const float sign = positive ? 1.f : -1.f;
  // The first child of the walk by index: when it is inactive, the first active one gets the spacing too.
  const int first = isReverse ? count - 1 : 0;
  // Grows by size and gap but leaves out startPadding. Towards +x with pivots 0.5, startPadding
  // 10, spacing 5 and widths 100 and 60, the first child lands at 50 + 10 = 60, the second at 5 +
  // 30 + 100 + 10 = 145, and the length ends at 165.
  float length = 0;
  for (int k = 0; k < count; ++k) {
    const int i = isReverse ? count - 1 - k : k;
    auto* child = dynamic_cast<engine::RectTransform*>(own->GetChild(i));
    if (!child || !child->gameObject()->activeSelf()) continue;
    const engine::Rect rect = child->rect();
    const float size = axis == 0 ? rect.width : rect.height;
    const float pivot = axis == 0 ? child->pivot().x : child->pivot().y;
    // Distance from the child's near edge to its pivot; walking towards the negative side, the
    // near edge is the opposite one, hence 1 - pivot.
    const float lead = size * (positive ? pivot : 1 - pivot);
    float at;
    if (i == first) {
      at = sign * (lead + startPadding);
      length += size;
    } else {
      at = sign * (spacing + lead + length + startPadding);
      length += size + spacing;
    }
    engine::Vector2 position = child->anchoredPosition();
    (axis == 0 ? position.x : position.y) = at;
    child->SetAnchoredPosition(position);
  }
  if (isSetSize)
    if (engine::RectTransform* rect = myRectTr.Get())
      rect->SetSizeWithCurrentAnchors(axis == 0 ? engine::RectTransform::Axis::Horizontal
                                                : engine::RectTransform::Axis::Vertical,
                                      length);
  // Nested lines: the enclosing one follows this one's new size.
  if (engine::Transform* parent = own->parent())
    if (auto* outer = parent->gameObject()->GetComponent<UIRePositionBase>(); outer && outer->enabled())
      outer->UpdatePosition();
}

}  // namespace Kestrune
