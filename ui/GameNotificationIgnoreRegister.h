#pragma once

#include <memory>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"
#include "ui/GameNotificationSystem.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace Kestrune {

// A red dot lit while one badge entry is on and a second one, the ignore entry, is off.
class GameNotificationIgnoreRegister : public engine::Behaviour {
  ENGINE_TYPE(GameNotificationIgnoreRegister, engine::Behaviour)
  ENGINE_FIELDS(GameNotificationIgnoreRegister)

 public:
  using Category = GameNotificationSystem::NotificationCategory;

  struct Data {
    ENGINE_FIELDS(Data)
   public:
    bool awakeRegit = false;
    Category category = Category::None;
    int targetIdx = -1;
    int targetSubIdx = -1;
    bool reverse = false;
    bool on = false;
    std::shared_ptr<engine::Subscription> disposables;
  };

  engine::Ref<engine::GameObject> redDot;
  Data notiData;
  Data ignoreData;

  // Binds the records that do not bind at creation, then refreshes the dot.
  void Init();
  void UpdateActive();
  void UpdateRedDotPos(engine::Vector3 worldPos);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // Subscribes a record to its entry (the watched one also takes the value); null when the entry is missing.
  std::shared_ptr<engine::Subscription> BindRecord(const Data& record, bool watched);
  bool Valid(const Data& record, const char* which);

  engine::SubscriptionGroup disposables;
};

}  // namespace Kestrune
