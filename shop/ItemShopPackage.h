#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/scene/Component.h"

namespace Kestrune {

// A package offer cell inside another screen. The package offers come with the shop: until then the cell
// stays hidden and binds nothing.
class ItemShopPackage : public engine::Behaviour {
  ENGINE_TYPE(ItemShopPackage, engine::Behaviour)
  ENGINE_FIELDS(ItemShopPackage)

 public:
  // The purchase location its purchases report.
  int fixLocation = 0;

  void Init();
  // Releases what Init bound.
  void UnBinding() {}

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
