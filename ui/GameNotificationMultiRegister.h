#pragma once

#include <memory>
#include <vector>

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

// One red dot (and any further dot objects) lit while at least one of several badge entries is on; the count text shows
// how many are.
class GameNotificationMultiRegister : public engine::Behaviour {
  ENGINE_TYPE(GameNotificationMultiRegister, engine::Behaviour)
  ENGINE_FIELDS(GameNotificationMultiRegister)

 public:
  using Category = GameNotificationSystem::NotificationCategory;

  // One watched entry.
  struct Data {
    ENGINE_FIELDS(Data)
   public:
    bool awakeRegit = false;
    Category category = Category::None;
    int targetIdx = -1;
    int targetSubIdx = -1;
    // Counts as on while the entry is off.
    bool reverse = false;
    // The state after reverse (run time).
    bool on = false;
    // The binding made by Add or Init, replaced by the next Init.
    std::shared_ptr<engine::Subscription> disposables;
    // Stands for: any entry of the category is on.
    bool anyCategory = false;
    // Tells the records apart for the subscriptions that outlive a Clear.
    int serial = 0;
  };

  engine::Ref<engine::GameObject> redDot;
  std::vector<engine::Ref<engine::GameObject>> multiRedDotObj;
  engine::Ref<engine::Text> reddotCount;
  std::vector<Data> listNoti;

  void Add(Category category, int targetIdx, int targetSubIdx, bool reverse);
  // Rebinds the first record of the category to new targets, unless it binds at creation.
  void Init(Category category, int targetIdx, int targetSubIdx);
  // Drops what Add and Init bound and forgets every record.
  void Clear();
  void UpdateActive();
  void UpdateRedDotPos(engine::Vector3 worldPos);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Data* Find(int serial);
  // Subscribes the record to its entry; null when the entry does not exist.
  std::shared_ptr<engine::Subscription> BindRecord(const Data& record);
  void EvaluateAny(int serial);

  engine::SubscriptionGroup disposables;
  // The bindings made at creation; they last as long as the widget.
  engine::SubscriptionGroup awakeDisposables;
  int nextSerial = 0;
};

}  // namespace Kestrune
