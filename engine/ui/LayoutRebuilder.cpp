/*
 * Queues rectangles whose layout is out of date and rebuilds them, and answers what size an object
 * asks for. MarkLayoutForRebuild climbs to the topmost group affected and stores that root in
 * UiState; RebuildQueued later takes the queue and runs Rebuild on each root. A rebuild calculates
 * sizes from children up to parents and then places from parents down to children, first
 * horizontally, then vertically. The rebuilding flag in UiState is set meanwhile and turns new
 * marks away.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>
#include <climits>
#include <type_traits>

#include "engine/scene/GameObject.h"
#include "engine/ui/UiKinds.h"
#include "engine/ui/UiState.h"

namespace engine {

namespace {

template <class I>
constexpr uint16_t KindOf() {
  // Any type other than the first two counts as a controller, so a further interface needs its own
  // branch.
  if constexpr (std::is_same_v<I, ILayoutElement>) return kUiLayoutElement;
  else if constexpr (std::is_same_v<I, ILayoutGroup>) return kUiLayoutGroup;
  else return kUiLayoutController;
}

template <class I>
std::vector<I*> Enabled(const RectTransform* rect) {
  std::vector<I*> out;
  for (const auto& c : rect->gameObject()->components()) {
    if (!(UiKindsOf(c.get()) & KindOf<I>()) || !c->IsAlive() || !c->isActiveAndEnabled()) continue;
    if (auto* i = dynamic_cast<I*>(c.get())) out.push_back(i);
  }
  return out;
}

template <class I>
bool HasEnabled(const RectTransform* rect) {
  for (const auto& c : rect->gameObject()->components())
    if ((UiKindsOf(c.get()) & KindOf<I>()) && c->IsAlive() && c->isActiveAndEnabled()) return true;
  return false;
}

void Calculate(RectTransform* rect, bool horizontal) {
  std::vector<ILayoutElement*> elements = Enabled<ILayoutElement>(rect);
  // A rectangle with neither an element nor a group ends the descent. Groups below it are separate
  // roots, since MarkLayoutForRebuild stops climbing there too.
  if (elements.empty() && !HasEnabled<ILayoutGroup>(rect)) return;
  // Children first: a parent's sizes come from its children's.
  for (Transform* child : std::vector<Transform*>(rect->children()))
    if (auto* rt = dynamic_cast<RectTransform*>(child)) Calculate(rt, horizontal);
  for (ILayoutElement* e : elements) {
    if (horizontal) e->CalculateLayoutInputHorizontal();
    else e->CalculateLayoutInputVertical();
  }
}

void Control(RectTransform* rect, bool horizontal) {
  std::vector<ILayoutController*> controllers = Enabled<ILayoutController>(rect);
  if (controllers.empty()) return;
  // Parents first, and on one object the controllers of its own size before those of its children.
  auto run = [horizontal](ILayoutController* c) {
    if (horizontal) c->SetLayoutHorizontal();
    else c->SetLayoutVertical();
  };
  for (ILayoutController* c : controllers)
    if (dynamic_cast<ILayoutSelfController*>(c)) run(c);
  for (ILayoutController* c : controllers)
    if (!dynamic_cast<ILayoutSelfController*>(c)) run(c);
  // Iterates over a copy, so a layout call that changes the child list does not invalidate the
  // loop.
  for (Transform* child : std::vector<Transform*>(rect->children()))
    if (auto* rt = dynamic_cast<RectTransform*>(child)) Control(rt, horizontal);
}

void Rebuild(RectTransform* root) {
  if (!IsAlive(root) || !root->gameObject()->activeInHierarchy()) return;
  UiState* s = UiState::Get();
  // The former value is restored at the end, not simply cleared, because
  // ForceRebuildLayoutImmediate can start a rebuild inside another one.
  bool was = s && s->rebuilding;
  if (s) s->rebuilding = true;
  Calculate(root, true);
  Control(root, true);
  // Starts only after the widths are applied, so a height may depend on the final width, as with
  // wrapped text.
  Calculate(root, false);
  Control(root, false);
  if (s) s->rebuilding = was;
}

int Depth(const Transform* t) {
  int d = 0;
  for (; t; t = t->parent()) ++d;
  return d;
}

// Picks one size from the object's enabled elements: the highest priority wins, and among equals
// the larger value. With 100 at priority 0 and 40 at priority 1 the result is 40; if the second
// gives -1 it is 100. Without any value it is 0.
template <class Get>
float Property(RectTransform* rect, Get get) {
  float result = 0;
  int maxPriority = INT_MIN;
  if (!IsAlive(rect)) return 0;
  for (const auto& c : rect->gameObject()->components()) {
    if (!(UiKindsOf(c.get()) & kUiLayoutElement)) continue;
    auto* e = dynamic_cast<ILayoutElement*>(c.get());
    if (!e || !c->isActiveAndEnabled()) continue;
    int priority = e->layoutPriority();
    if (priority < maxPriority) continue;
    float value = get(e);
    // Skipped before maxPriority is raised, so an element that gives no value does not shut out
    // those of lower priority.
    if (value < 0) continue;
    if (priority > maxPriority) {
      result = value;
      maxPriority = priority;
    } else if (value > result) {
      result = value;
    }
  }
  return result;
}

}  // namespace

bool LayoutRebuilder::IsRebuilding() {
  UiState* s = UiState::Peek();
  return s && s->rebuilding;
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
  // Placing children alters their rectangles, and marks coming from that would queue the same
  // layout again.
  if (!IsAlive(rect) || IsRebuilding()) return;
  RectTransform* root = rect;
  for (auto* parent = dynamic_cast<RectTransform*>(rect->parent()); parent; parent = dynamic_cast<RectTransform*>(parent->parent())) {
    // The climb ends at the first parent without an enabled group, as sizes do not pass beyond it.
    if (!HasEnabled<ILayoutGroup>(parent)) break;
    root = parent;
  }
  // With no group above and no controller on the rectangle itself there is nothing to run.
  if (root == rect && !HasEnabled<ILayoutController>(rect)) return;
  UiState* s = UiState::Get();
  if (!s) return;
  // Each root is queued once, however many of its descendants are marked.
  for (const auto& r : s->dirtyLayouts)
    if (r.Get() == root) return;
  s->dirtyLayouts.emplace_back(root);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) { Rebuild(rect); }

void LayoutRebuilder::RebuildQueued() {
  UiState* s = UiState::Peek();
  if (!s || s->dirtyLayouts.empty() || s->rebuilding) return;
  std::vector<Ref<RectTransform>> queued;
  // Empties the shared queue before any work, so later marks go into a fresh list.
  queued.swap(s->dirtyLayouts);
  // Shallower roots go first, so an outer layout settles before the ones nested deeper; equal
  // depths keep the order of marking. A reference that has become null has depth 0 and is skipped
  // below.
  std::stable_sort(queued.begin(), queued.end(), [](const Ref<RectTransform>& a, const Ref<RectTransform>& b) {
    return Depth(a.Get()) < Depth(b.Get());
  });
  for (auto& ref : queued)
    if (RectTransform* rt = ref.Get()) Rebuild(rt);
}

float LayoutUtility::GetMinSize(RectTransform* rect, int axis) {
  return axis == 0 ? Property(rect, [](ILayoutElement* e) { return e->minWidth(); })
                   : Property(rect, [](ILayoutElement* e) { return e->minHeight(); });
}

float LayoutUtility::GetPreferredSize(RectTransform* rect, int axis) {
  float preferred = axis == 0 ? Property(rect, [](ILayoutElement* e) { return e->preferredWidth(); })
                              : Property(rect, [](ILayoutElement* e) { return e->preferredHeight(); });
  // Never less than the minimum, the same rule as in GetSizes.
  return std::max(GetMinSize(rect, axis), preferred);
}

// Applies the rule of Property to the three sizes in a single walk over the components.
void LayoutUtility::GetSizes(RectTransform* rect, int axis, float& min, float& preferred, float& flexible) {
  float value[3] = {0, 0, 0};
  // One priority per size, so the minimum may come from one element and the preferred size from
  // another.
  int priority[3] = {INT_MIN, INT_MIN, INT_MIN};
  if (IsAlive(rect))
    for (const auto& c : rect->gameObject()->components()) {
      if (!(UiKindsOf(c.get()) & kUiLayoutElement)) continue;
      auto* e = dynamic_cast<ILayoutElement*>(c.get());
      if (!e || !c->isActiveAndEnabled()) continue;
      int p = e->layoutPriority();
      float v[3] = {axis == 0 ? e->minWidth() : e->minHeight(), axis == 0 ? e->preferredWidth() : e->preferredHeight(),
                    axis == 0 ? e->flexibleWidth() : e->flexibleHeight()};
      for (int i = 0; i < 3; ++i) {
        if (v[i] < 0 || p < priority[i]) continue;
        if (p > priority[i]) {
          value[i] = v[i];
          priority[i] = p;
        } else if (v[i] > value[i]) {
          value[i] = v[i];
        }
      }
    }
  min = value[0];
  preferred = std::max(value[0], value[1]);
  flexible = value[2];
}

float LayoutUtility::GetFlexibleSize(RectTransform* rect, int axis) {
  return axis == 0 ? Property(rect, [](ILayoutElement* e) { return e->flexibleWidth(); })
                   : Property(rect, [](ILayoutElement* e) { return e->flexibleHeight(); });
}

}  // namespace engine
