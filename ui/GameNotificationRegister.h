#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"
#include "ui/GameNotificationSystem.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

// A red dot (and an optional count) bound to one badge entry of the hub, or to any entry of its category. It only
// watches the hub; it never changes it.
class GameNotificationRegister : public engine::Behaviour {
  ENGINE_TYPE(GameNotificationRegister, engine::Behaviour)
  ENGINE_FIELDS(GameNotificationRegister)

 public:
  using Category = GameNotificationSystem::NotificationCategory;

  // Bind when created, from the fields below; otherwise the owning screen binds it with Init.
  bool awakeRegit = false;
  Category category = Category::None;
  int targetIdx = -1;
  int targetSubIdx = -1;
  engine::Ref<engine::GameObject> redDot;
  engine::Ref<engine::Text> reddotCount;
  // Show the dot while the entry is off.
  bool reverse = false;
  bool anyCheckInCategory = false;

  // Store the targets (and category and reverse); a widget that binds at creation keeps that binding, any other one
  // binds the new entry at once. Neither waits for a missing category.
  void Init(int _targetIdx, int _targetSubIdx);
  void Init(Category _category, int _targetIdx, int _targetSubIdx, bool _reverse);
  // The dot and count from the entry; nothing when the entry does not exist.
  void UpdateActive();
  // Back to unbound: no subscription, no targets, no dot.
  void RemoveRegist();
  void SetReddot(engine::GameObject* dot);
  void SetCategory(Category _category) { category = _category; }
  void UpdateRedDotPos(engine::Vector3 worldPos);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Bind(const GameNotificationSystem::DataPtr& entry);
  void ShowDot(bool show);
  void AnyCheck(const GameNotificationSystem::DataList& list);

  engine::SubscriptionGroup disposables;
  engine::SubscriptionGroup nulldisposables;
};

}  // namespace Kestrune
