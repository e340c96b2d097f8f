#include "academy/economy/SleepSystem.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameLegendManager.h"
#include "academy/world/InGameManage.h"
#include "academy/world/InGameOpenClassUI.h"
#include "academy/world/InGameRecruit.h"
#include "academy/world/InGameRoomAdmission.h"
#include "academy/world/InGameRoomCafeteria.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameRoomLibrary.h"
#include "academy/world/InGameRoomPromote.h"
#include "academy/world/InGameRoomPromoteField.h"
#include "academy/world/InGameRoomSortingHat.h"
#include "academy/world/InGameRoomStore.h"
#include "academy/world/InGameSlot.h"
#include "core/tables/StudentTables.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/ClassData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameRoomAdmission);
ENGINE_REGISTER_COMPONENT(InGameRoomAdmissionTutorial);
ENGINE_REGISTER_COMPONENT(InGameRoomSortingHat);
ENGINE_REGISTER_COMPONENT(InGameRoomSortingHatTutorial);
ENGINE_REGISTER_COMPONENT(InGameRoomClass);
ENGINE_REGISTER_COMPONENT(InGameRoomClassTutorial);
ENGINE_REGISTER_COMPONENT(InGameRoomCafeteria);
ENGINE_REGISTER_COMPONENT(InGameRoomLibrary);
ENGINE_REGISTER_COMPONENT(InGameRoomStore);
ENGINE_REGISTER_COMPONENT(InGameRoomPromote);
ENGINE_REGISTER_COMPONENT(InGameRoomPromoteField);
ENGINE_REGISTER_COMPONENT(InGameRecruit);
ENGINE_REGISTER_COMPONENT(InGameManage);
ENGINE_REGISTER_COMPONENT(InGameLegendManager);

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
