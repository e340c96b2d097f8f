#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

class Attendance_5day_PackageData;
class ItemCardTotal;

// One day row of the five-day attendance package: its title, reward cards, red dot and dim cover. It keeps no
// state; the attendance popup drives every part of it.
class ItemPackageAttendance : public engine::Behaviour {
  ENGINE_TYPE(ItemPackageAttendance, engine::Behaviour)
  ENGINE_FIELDS(ItemPackageAttendance)

 public:
  engine::Ref<engine::Text> title;
  engine::Ref<engine::GameObject> dim;
  engine::Ref<engine::GameObject> redDot;
  std::vector<engine::Ref<ItemCardTotal>> itemList;

  void SetTitle(const std::string& text);
  // Card i shows reward i of the row; the cards past the row's rewards hide. A null row hides them all.
  void SetItem(const Attendance_5day_PackageData* td);
  void SetRedDot(bool on);
  void SetDim(bool on);
  // Every card calls `action` first when tapped and shows its tooltip only when it answers false.
  void SetItemEvent(std::function<bool(int)> action);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
