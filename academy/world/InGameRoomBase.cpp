#include "academy/world/InGameRoomBase.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Transform.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameRoomBase);
// Taps reach rooms through their ClickCallback bindings, which call the method by name.
[[maybe_unused]] static const bool kOnClickRoomRegistered = [] {
  engine::TypeRegistry::RegisterMethod<InGameRoomBase>("OnClickRoom", &InGameRoomBase::OnClickRoom);
  return true;
}();
ENGINE_DEFINE_FIELDS(InGameRoomBase) {
  fields.Add("Index", &InGameRoomBase::Index)
      .Add("Order", &InGameRoomBase::Order)
      .Add("OpenAreaIdx", &InGameRoomBase::OpenAreaIdx)
      .Add("TransferTrans", &InGameRoomBase::TransferTrans)
      .Add("FocusTrans", &InGameRoomBase::FocusTrans);
}

}  // namespace Kestrune
