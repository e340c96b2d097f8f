/*
 * Answers whether a facility is open and whether a room's bubble is unlocked. The facility check
 * trusts live state first: the record in the current stage or, for a Promote room, the loaded room
 * itself. Without live state, the kinds that have a fallback compare a stage number with the
 * player's current main stage, so a facility of an earlier stage counts as open. The bubble check
 * maps a room to its target through a table and ends in the same facility check. Nothing here
 * changes state, and without main player data every facility reads as closed.
 */
#include <algorithm>

#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomPromote.h"
#include "core/tables/FacilityTables.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "game/GameSystems.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

namespace {

template <class T>
const T* FindTable() {
  const Tables* tables = Tables::Instance();
  return tables ? tables->GetTable<T>() : nullptr;
}

// The open flag of a record, when the current stage has one.
template <class R>
const engine::ObservableValue<bool>* RecordOpen(const std::shared_ptr<R>& record) {
  // Null keeps "no record" apart from "closed": a record holding false settles the answer, while
  // null leaves room for the stage comparison.
  return record ? &record->isOpen : nullptr;
}

InGameAcademyStage* LoadedAcademyStage() {
  const InGameSystem* flow = GameSystems::Current().InGameSystem;
  const InGameAcademy* academy = flow ? flow->GetInGame<InGameAcademy>() : nullptr;
  return academy ? academy->stage.Get() : nullptr;
}

}  // namespace

bool ProjectUtility::IsOpenTarget(Config::FacilityType type, int idx) {
  const UserDataSystem* user = GameSystems::Current().UserData;
  const UserDataMain* main = user ? user->mainData.get() : nullptr;
  if (!main) return false;
  const int stageNow = main->CurStageIdx;
  const StageData* stage = main->StageData.get();
  const engine::ObservableValue<bool>* record = nullptr;
  using Type = Config::FacilityType;
  switch (type) {
    case Type::Class:
      if (stage) record = RecordOpen(stage->GetClassData(idx));
      // The hundreds of idx act as the stage number: 301 / 100 is 3, so without a record the class
      // is open from stage 4 on.
      return record ? record->Value() : idx / 100 < stageNow;
    case Type::House: {
      if (stage) record = RecordOpen(stage->GetHouseData(idx));
      if (record) return record->Value();
      // The first supervisor row that lists the house decides; a house in no row stays closed.
      if (const auto* supervisors = FindTable<House_Supervisor>())
        for (const auto& row : supervisors->DataList()) {
          const auto& houses = row->house_index();
          if (std::find(houses.begin(), houses.end(), idx) != houses.end()) return row->stage() < stageNow;
        }
      return false;
    }
    case Type::Cafeteria:
      if (stage) record = RecordOpen(stage->GetCafeteriaData(idx));
      return record ? record->Value() : idx < stageNow;
    case Type::Promote: {
      // The table is consulted only when no academy stage is loaded or it has no such room.
      if (InGameAcademyStage* academy = LoadedAcademyStage())
        if (InGameRoomPromote* room = academy->GetPromoteRoom(idx)) return room->IsOpenRoom();
      const auto* promotes = FindTable<Student_Promote>();
      const Student_PromoteData* row = promotes ? promotes->GetData(idx) : nullptr;
      return row && row->stage() < stageNow;
    }
    case Type::Library:
      if (stage) record = RecordOpen(stage->GetLibraryData(idx));
      return record ? record->Value() : idx < stageNow;
    case Type::Store:
      if (stage) record = RecordOpen(stage->GetStoreData(idx));
      // A store has no stage fallback, so a missing record means closed.
      return record && record->Value();
    default:
      return false;
  }
}

bool ProjectUtility::IsBubbleUnLock(int myType, int myIdx) {
  const auto* bubbles = FindTable<Room_Open_Bubble>();
  // The key is the pair of room type and index; the row's own type and index name the facility
  // that must be open.
  const Room_Open_BubbleData* row = bubbles ? bubbles->GetData({myType, myIdx}) : nullptr;
  if (!row) {
    engine::Log::Warning("IsBubbleUnLock: no Room_Open_Bubble row ({}, {}); the bubble stays locked", myType, myIdx);
    return false;
  }
  return IsOpenTarget(row->bubble_type(), row->bubble_index());
}

}  // namespace Kestrune
