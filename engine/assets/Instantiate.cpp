/*
 * Copies a live object tree in two passes. CopyObject walks the tree parent first, making objects
 * and components and noting in CopyJob which copy stands for which original. Once that map is
 * complete, Instantiate copies the fields through it, runs the after-fields steps, and then
 * attaches the parent and restores the active flag.
 */
#include "engine/assets/Instantiate.h"

#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

struct CopyJob {
  TypeRegistry::CloneMap clones;
  std::vector<std::pair<const Component*, Component*>> components;
};

// For a pair of rect transforms the layout is copied in place of the local position; rotation and
// scale are copied either way.
void CopyTransform(const Transform* from, Transform* to) {
  auto* rectFrom = dynamic_cast<const RectTransform*>(from);
  auto* rectTo = dynamic_cast<RectTransform*>(to);
  if (rectFrom && rectTo) {
    rectTo->SetLayout(rectFrom->anchorMin(), rectFrom->anchorMax(), rectFrom->pivot(), rectFrom->anchoredPosition3D(),
                      rectFrom->sizeDelta());
  } else {
    to->SetLocalPosition(from->localPosition());
  }
  to->SetLocalRotation(from->localRotation());
  to->SetLocalScale(from->localScale());
}

// Makes the object and its components (fields come later, once every object of the tree exists).
GameObject* CopyObject(const GameObject* original, Transform* parent, CopyJob& job) {
  const bool rect = dynamic_cast<const RectTransform*>(original->transform()) != nullptr;
  GameObject* copy = rect ? GameObject::CreateWith<RectTransform>(original->name(), parent)
                          : GameObject::Create(original->name(), parent);
  // The copy's root is forced inactive whatever the original's flag says; objects below take their
  // own flags at once and wait on the root.
  if (!parent) copy->SetActive(false);
  else copy->SetActive(original->activeSelf());
  copy->SetTag(original->tag());
  copy->SetLayer(original->layer());
  CopyTransform(original->transform(), copy->transform());
  job.clones[original] = copy;
  // The component loop skips the transform, which came with the object, so it is mapped here;
  // otherwise references to it would have no entry.
  job.clones[original->transform()] = copy->transform();

  for (const auto& component : original->components()) {
    if (component.get() == original->transform() || !component->IsAlive()) continue;
    const TypeRegistry::TypeInfo* info = TypeRegistry::Find(component->TypeName());
    if (!info || !info->componentFactory) {
      Log::Warning("Instantiate: \"{}\" on \"{}\" cannot be made by type name and is left out of the copy",
                   component->TypeName(), original->name());
      continue;
    }
    Component* made = copy->Attach(info->componentFactory());
    if (!made) continue;
    if (auto* behaviour = dynamic_cast<const Behaviour*>(component.get()))
      if (auto* madeBehaviour = dynamic_cast<Behaviour*>(made)) madeBehaviour->SetEnabled(behaviour->enabled());
    job.clones[component.get()] = made;
    job.components.emplace_back(component.get(), made);
  }
  for (int i = 0; i < original->transform()->childCount(); ++i)
    CopyObject(original->transform()->GetChild(i)->gameObject(), copy->transform(), job);
  return copy;
}

}  // namespace

GameObject* Instantiate(const GameObject* original, Transform* parent) {
  if (!IsAlive(original)) return nullptr;
  CopyJob job;
  // The null parent marks this object as the root for CopyObject, which keeps it inactive; the
  // real parent is set further down.
  GameObject* copy = CopyObject(original, nullptr, job);
  copy->SetName(original->name() + "(Clone)");
  for (auto& [from, to] : job.components) TypeRegistry::CopyFields(to, from, job.clones);
  // A loop of its own, so that each step finds the fields of the other copied components already
  // filled in.
  for (auto& [from, to] : job.components) TypeRegistry::RunAfterFields(to);
  if (IsAlive(parent)) copy->transform()->SetParent(parent, false);
  if (IsAlive(copy)) copy->SetActive(original->activeSelf());
  return copy;
}

}  // namespace engine
