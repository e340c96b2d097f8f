#pragma once

#include <memory>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace Kestrune {

class ClassData;

// The symbol standing in a class room. Only an active symbol may turn a study into focus work; until the
// symbols come it is bound to its class and never active.
class InGameSymbol : public engine::Behaviour {
  ENGINE_TYPE(InGameSymbol, engine::Behaviour)
  ENGINE_FIELDS(InGameSymbol)

 public:
  // The symbol's index in Symbol_Upgrade.
  int Index = 0;
  std::shared_ptr<ClassData> userData;

  bool IsActive() const { return isActive_; }
  // Binds the symbol to its class's record (the class room calls it when it opens).
  void Init(std::shared_ptr<ClassData> data) { userData = std::move(data); }

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  bool isActive_ = false;
};

}  // namespace Kestrune
