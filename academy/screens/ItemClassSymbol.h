#pragma once

#include <memory>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/scene/Component.h"

namespace Kestrune {

class ClassData;

// The class symbol's slot on the class panel. Its levels and purchase come with the class symbol's screens; so
// far the slot hides itself and the symbol never reads as active.
class ItemClassSymbol : public engine::Behaviour {
  ENGINE_TYPE(ItemClassSymbol, engine::Behaviour)
  ENGINE_FIELDS(ItemClassSymbol)

 public:
  // The symbol's effect is on.
  engine::ObservableValue<bool> IsActive{false};

  void Init(std::shared_ptr<ClassData> data);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  std::shared_ptr<ClassData> userData_;
};

}  // namespace Kestrune
