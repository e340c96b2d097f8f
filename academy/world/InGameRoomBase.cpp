#include "academy/world/InGameRoomBase.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Transform.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameRoomBase);
ENGINE_DEFINE_FIELDS(InGameRoomBase) {
  fields.Add("Index", &InGameRoomBase::Index)
      .Add("Order", &InGameRoomBase::Order)
      .Add("OpenAreaIdx", &InGameRoomBase::OpenAreaIdx)
      .Add("TransferTrans", &InGameRoomBase::TransferTrans)
      .Add("FocusTrans", &InGameRoomBase::FocusTrans);
}

}  // namespace Kestrune
