// The screen manager's floating world widgets: one root object per widget class, its widgets as children.

#include <algorithm>

#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"

namespace Kestrune {

namespace {
// The roots' children as handles, so that a hide or a deactivation that removes a widget cannot upset the walk.
std::vector<engine::Ref<engine::GameObject>> Widgets(engine::GameObject* root) {
  std::vector<engine::Ref<engine::GameObject>> widgets;
  // A null root gives an empty list, so callers can pass `FloatingRoot(id)` unchecked for a class
  // that has no root yet.
  if (!root) return widgets;
  for (engine::Transform* t : root->transform()->children()) widgets.emplace_back(t->gameObject());
  return widgets;
}
}  // namespace

void UISystem::LoadFloating(const FloatingUIType& type, std::function<void(IFloatingUI*)> onSuccess, bool caching,
                            float scale) {
  // Only the first child is tried, active or not. With no root or no child, `find` gets null and
  // returns null, so control falls through to a fresh load. A non-null `first` also proves `root`
  // is non-null, which is why it is used unchecked below.
  if (caching) {
    engine::GameObject* root = FloatingRoot(type.id);
    if (IFloatingUI* first = type.find(FloatingChild(type.id, false))) {
      root->transform()->SetAsLastSibling();
      if (onSuccess) onSuccess(first);
      return;
    }
  }
  // A class without a key ends here, and `onSuccess` is never called.
  if (!type.path) return;
  // `type` can be captured by reference because it is the function-local static of
  // `FloatingUITypeOf<T>()`, which outlives the load. The generation is captured by value, to be
  // compared with the current one on arrival.
  engine::AssetStore::InstantiateAsync(std::string(type.path->Path()))
      .Completed([alive = std::weak_ptr<char>(alive_), this, &type, generation = floatingGeneration_, scale,
                  onSuccess = std::move(onSuccess)](const engine::InstantiateOperation& op) {
        engine::GameObject* object = op.Result();
        // `alive` must be tested first: `floatingGeneration_` is read through `this`, which
        // dangles once the manager is destroyed.
        if (alive.expired() || generation != floatingGeneration_) {
          // The manager, or the scene the widget was asked for, is gone.
          if (object) engine::AssetStore::ReleaseOrDestroy(object);
          return;
        }
        OnFloatingLoaded(type, object, scale, onSuccess);
      });
}

void UISystem::OnFloatingLoaded(const FloatingUIType& type, engine::GameObject* object, float scale,
                                const std::function<void(IFloatingUI*)>& onSuccess) {
  // The first completion makes the root; a second load of the same frame finds it.
  engine::GameObject* root = FloatingRoot(type.id);
  // The root is made before the result is checked, so a failed load still leaves an empty root.
  // `scale` is used only here; a load that finds a root ignores its own.
  if (!root) root = CreateFloatingRoot(type, scale);
  if (!object) return;
  IFloatingUI* widget = type.find(object);
  if (!widget) {
    // Its callers would be handed nothing to work with.
    engine::Log::Error("UISystem::LoadFloatingUI: the template '{}' holds no {}", type.path->Path(), type.name);
    engine::AssetStore::ReleaseOrDestroy(object);
    return;
  }
  // Attached before the callback, so `onSuccess` already sees the widget under its root.
  object->transform()->SetParent(root->transform(), false);
  if (onSuccess) onSuccess(widget);
}

engine::GameObject* UISystem::CreateFloatingRoot(const FloatingUIType& type, float scale) {
  engine::GameObject* root = engine::GameObject::Create(type.name);
  engine::Transform* parent = nullptr;
  // World takes precedence over Progress, and the main UI root is the fallback. Without a world
  // canvas the parent stays null.
  if (type.path->World()) {
    if (engine::Canvas* canvas = WorldCanvas()) parent = canvas->transform();
  } else if (type.path->Progress()) {
    parent = WorldProgressT();
  } else {
    parent = UIRootT();
  }
  root->transform()->SetParent(parent, true);
  root->transform()->SetPosition(engine::Vector3(0, 0, 0));
  root->transform()->SetLocalScale(engine::Vector3(scale, scale, scale));
  // Both maps must be filled before the depth update, which finds roots in the first and their
  // depths in the second; a root missing from the second would count as depth 0.
  cachedIngameUITrans[type.id] = engine::Ref<engine::GameObject>(root);
  floatingTypes_[type.id] = &type;
  UpdateFloatingUIDepth();
  return root;
}

engine::GameObject* UISystem::FloatingRoot(std::type_index id) const {
  // An entry can outlive its object. The handle then yields null, and the next completed load
  // makes a new root and overwrites the entry.
  auto it = cachedIngameUITrans.find(id);
  return it == cachedIngameUITrans.end() ? nullptr : it->second.Get();
}

engine::GameObject* UISystem::FloatingChild(std::type_index id, bool activeOnly) const {
  engine::GameObject* root = FloatingRoot(id);
  if (!root) return nullptr;
  for (engine::Transform* t : root->transform()->children())
    if (!activeOnly || t->gameObject()->activeSelf()) return t->gameObject();
  return nullptr;
}

void UISystem::SetFloatingActive(std::type_index id, bool value) {
  KrUtility::SetActiveCheck(FloatingRoot(id), value);
}

void UISystem::SetFloatingUIActiveAll(bool value) {
  // Iterates over copied handles, so a reaction to the change that adds or removes roots cannot
  // invalidate the map iteration.
  std::vector<engine::Ref<engine::GameObject>> roots;
  for (auto& [id, root] : cachedIngameUITrans) roots.push_back(root);
  for (auto& root : roots) KrUtility::SetActiveCheck(root.Get(), value);
}

void UISystem::SetFloatingTargetActive(std::type_index id, bool value, int exceptchild) {
  auto widgets = Widgets(FloatingRoot(id));
  for (size_t i = 0; i < widgets.size(); ++i)
    if (static_cast<int>(i) != exceptchild) KrUtility::SetActiveCheck(widgets[i].Get(), value);
}

void UISystem::SetFloatingTargetAniHide(const FloatingUIType& type, int exceptchild) {
  auto widgets = Widgets(FloatingRoot(type.id));
  for (size_t i = 0; i < widgets.size(); ++i) {
    // The index counts every child of the root, including those that are no widget of the class.
    if (static_cast<int>(i) == exceptchild) continue;
    // A child that is no widget of the class is skipped.
    if (IFloatingUI* widget = type.find(widgets[i].Get())) widget->Hide();
  }
}

void UISystem::MoveFloatingRoot(std::type_index id, bool first) {
  engine::GameObject* root = FloatingRoot(id);
  if (!root) return;
  if (first) root->transform()->SetAsFirstSibling();
  else root->transform()->SetAsLastSibling();
}

// Example: siblings A (depth 2), B (0), C (1) sort to C, A. Moving C last gives A, B, C, then
// moving A last gives B, C, A.
void UISystem::UpdateFloatingUIDepth() {
  struct Ordered {
    int depth;
    int sibling;
    engine::Transform* root;
  };
  std::vector<Ordered> ordered;
  for (auto& [id, ref] : cachedIngameUITrans) {
    engine::GameObject* root = ref.Get();
    if (!root) continue;
    auto type = floatingTypes_.find(id);
    int depth = type == floatingTypes_.end() ? 0 : type->second->depth;
    if (depth > 0) ordered.push_back({depth, root->transform()->GetSiblingIndex(), root->transform()});
  }
  // Equal depths keep the order they had, so a re-sort moves nothing it need not.
  std::sort(ordered.begin(), ordered.end(), [](const Ordered& a, const Ordered& b) {
    return a.depth != b.depth ? a.depth < b.depth : a.sibling < b.sibling;
  });
  for (const Ordered& o : ordered) o.root->SetAsLastSibling();
}

void UISystem::UnLoadFloatingUIAll() {
  // Makes loads still in flight fail the generation check when they arrive.
  ++floatingGeneration_;
  // The maps are emptied before anything is released, so code run by a release finds no root that
  // is about to go.
  auto roots = std::move(cachedIngameUITrans);
  cachedIngameUITrans.clear();
  floatingTypes_.clear();
  for (auto& [id, root] : roots) {
    engine::GameObject* go = root.Get();
    if (!go) continue;
    // Widgets go back through the asset store one by one before the root is destroyed, since
    // destroying the root first would take them down with it. The check skips a widget that an
    // earlier release already removed.
    for (auto& widget : Widgets(go))
      if (widget) engine::AssetStore::ReleaseOrDestroy(widget.Get());
    engine::Destroy(go);
  }
}

}  // namespace Kestrune
