#include "academy/world/InGameHouse.h"
#include "academy/world/InGameRoomCafeteria.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameRoomPromote.h"
#include "core/tables/StudentTables.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameRoomClass);
ENGINE_REGISTER_COMPONENT(InGameRoomCafeteria);
ENGINE_REGISTER_COMPONENT(InGameRoomPromote);
ENGINE_REGISTER_COMPONENT(InGameHouse);
ENGINE_DEFINE_FIELDS(InGameHouse) {
  fields.Add("Index", &InGameHouse::Index)
      .Add("TransferTrans", &InGameHouse::TransferTrans)
      .Add("FocusTrans", &InGameHouse::FocusTrans);
}

bool InGameRoomPromote::IsOpenRoom() const {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return false;
  const auto* bubbles = root->Tables().GetTable<Room_Open_Bubble>();
  const Room_Open_BubbleData* row =
      bubbles ? bubbles->GetData({static_cast<int>(Config::FacilityType::Promote), Index}) : nullptr;
  if (!row || row->bubble_type() != static_cast<int>(Config::FacilityType::Class)) return false;
  const auto& stage = root->UserData().mainData->StageData;
  const auto record = stage ? stage->GetClassData(row->bubble_index()) : nullptr;
  return record && record->isOpen.Value();
}

}  // namespace Kestrune
