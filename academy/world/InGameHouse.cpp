#include "academy/world/InGameHouse.h"

#include <algorithm>

#include "academy/economy/StageSupportManager.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameOpenClassUI.h"
#include "academy/world/InGameSlot.h"
#include "core/tables/FacilityTables.h"
#include "core/tables/Tables.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/HouseData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameHouse);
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

void InGameHouse::OnDestroy() { disposables.Clear(); }

void InGameHouse::Init() {
  disposables.Clear();
  vacancyCount.SetValue(0);
  tableData = nullptr;
  userData = nullptr;
  GameRoot* root = GameRoot::GetInstance();
  if (root) {
    const auto* table = root->Tables().GetTable<House_Info>();
    tableData = table ? table->GetData(Index) : nullptr;
    const auto& main = root->UserData().mainData;
    if (main && main->StageData) userData = main->StageData->GetHouseData(Index);
  }
  if (!tableData || !userData) {
    engine::Log::Warning("InGameHouse: house {} has no {}; it stays as built", Index,
                         !tableData ? "row in table House_Info" : "record");
    IsOpen.SetValue(false);
    return;
  }
  InGameAcademyStage* stage = gameObject()->GetComponentInParent<InGameAcademyStage>(true);
  if (!stage) {
    const InGameAcademy* academy = root ? root->InGameSystem().GetInGame<InGameAcademy>() : nullptr;
    stage = academy ? academy->stage.Get() : nullptr;
  }
  if (!stage) {
    engine::Log::Warning("InGameHouse: house {} ({}) has no academy stage to join", Index, gameObject()->name());
    return;
  }
  // A house set up again stays listed once.
  if (std::none_of(stage->houseList.begin(), stage->houseList.end(),
                   [this](const engine::Ref<InGameHouse>& h) { return h.Get() == this; }))
    stage->houseList.emplace_back(this);
  engine::Ref<InGameHouse> self(this);
  userData->isOpen
      .Subscribe([self](const bool& open) {
        if (InGameHouse* house = self.Get()) house->IsOpen.SetValue(open);
      })
      .AddTo(disposables);
}

engine::BigInteger InGameHouse::GetReward() const {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !userData) return engine::BigInteger(-1);
  return root->StageSupportManager().GetHouseTotalReward(userData->idx);
}

InGameSlot* InGameHouse::GetSlot(int bed) const {
  return bed >= 0 && bed < static_cast<int>(bedList.size()) ? bedList[static_cast<size_t>(bed)].Get() : nullptr;
}

engine::GameObject* InGameHouse::GetOpenBtnObj() const {
  const InGameOpenClassUI* bubble = unlockUI.Get();
  return bubble ? bubble->GetOpenBtnObj() : nullptr;
}

engine::Transform* InGameHouse::GetUnlockTrans() const {
  const InGameOpenClassUI* bubble = unlockUI.Get();
  return bubble ? bubble->transform() : nullptr;
}

}  // namespace Kestrune
