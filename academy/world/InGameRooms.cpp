#include "academy/economy/SleepSystem.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameHouse.h"
#include "academy/world/InGameManage.h"
#include "academy/world/InGameOpenClassUI.h"
#include "academy/world/InGameRoomAdmission.h"
#include "academy/world/InGameRoomCafeteria.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameRoomLibrary.h"
#include "academy/world/InGameRoomPromote.h"
#include "academy/world/InGameRoomPromoteField.h"
#include "academy/world/InGameRoomSortingHat.h"
#include "academy/world/InGameRoomStore.h"
#include "academy/world/InGameRoomSupervisor.h"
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
ENGINE_REGISTER_COMPONENT(InGameRoomSupervisor);
ENGINE_REGISTER_COMPONENT(InGameHouse);
ENGINE_REGISTER_COMPONENT(InGameManage);
[[maybe_unused]] static const bool kHouseClickRegistered = [] {
  engine::TypeRegistry::RegisterMethod<InGameHouse>("OnClickRoom", &InGameHouse::OnClickRoom);
  return true;
}();
ENGINE_DEFINE_FIELDS(InGameHouse) {
  fields.Add("Index", &InGameHouse::Index)
      .Add("TransferTrans", &InGameHouse::TransferTrans)
      .Add("FocusTrans", &InGameHouse::FocusTrans)
      .Add("bedList", &InGameHouse::bedList);
}

engine::GameObject* InGameHouse::GetOpenBtnObj() const {
  const InGameOpenClassUI* bubble = unlockUI.Get();
  return bubble ? bubble->GetOpenBtnObj() : nullptr;
}

ENGINE_DEFINE_FIELDS(InGameRoomSupervisor) { fields.Add("HouseList", &InGameRoomSupervisor::HouseList); }

void InGameRoomSupervisor::Init() {
  InGameRoomBase::Init();
  for (const auto& ref : HouseList)
    if (InGameHouse* house = ref.Get()) house->Init();
}

void InGameHouse::Init() {
  InGameAcademyStage* stage = gameObject()->GetComponentInParent<InGameAcademyStage>(true);
  if (!stage) {
    GameRoot* root = GameRoot::GetInstance();
    const InGameAcademy* academy = root ? root->InGameSystem().GetInGame<InGameAcademy>() : nullptr;
    stage = academy ? academy->stage.Get() : nullptr;
  }
  if (!stage) {
    engine::Log::Warning("InGameHouse: house {} ({}) has no academy stage to join", Index, gameObject()->name());
    return;
  }
  stage->houseList.emplace_back(this);
}

InGameSlot* InGameHouse::GetSlot(int bed) const {
  return bed >= 0 && bed < static_cast<int>(bedList.size()) ? bedList[static_cast<size_t>(bed)].Get() : nullptr;
}

engine::Transform* InGameHouse::GetUnlockTrans() const {
  const InGameOpenClassUI* bubble = unlockUI.Get();
  return bubble ? bubble->transform() : nullptr;
}

}  // namespace Kestrune
