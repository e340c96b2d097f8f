#include "player/SaveTableCheck.h"

#include <utility>

#include "core/tables/ClassTables.h"
#include "core/tables/FacilityTables.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "player/RootRecord.h"

namespace Kestrune {

namespace {

// The row keyed `key` of table T, judged only when the table has rows.
template <class T, class Key>
bool Lacks(const Tables& tables, const Key& key) {
  const T* table = tables.GetTable<T>();
  return table && !table->DataList().empty() && !table->GetData(key);
}

SaveTableFault Missing(const char* table, int row, const std::string& what) {
  return {false, table, row,
          "the design table " + std::string(table) + " has no row " + std::to_string(row) + ", which the save names (" +
              what + ")"};
}

// The first room of the stage record that its table lacks.
template <class T, class List, class KeyOf>
std::optional<SaveTableFault> FirstMissingRoom(const Tables& tables, const List& rooms, const char* what, KeyOf keyOf) {
  for (const auto& room : rooms)
    if (room && Lacks<T>(tables, keyOf(room->idx))) return Missing(T::kName, room->idx, what);
  return std::nullopt;
}

}  // namespace

bool ShowsProgress(int curStageIdx, bool anyTutorial) { return curStageIdx > 1 || anyTutorial; }

std::optional<SaveTableFault> CheckSaveAgainstTables(const RootRecord& r, const Tables* tables) {
  const int stage = r.curStageIdx;
  if (stage < 1) {
    // -1 and 0 are a save made before the first stage began; on a player who has played (a first launch sets
    // the first-login time), a damaged index.
    auto init = r.recordCount.find(EnumToString(Config::RecordCountKeys::Init));
    const bool returning = (init != r.recordCount.end() && init->second != 0) ||
                           ShowsProgress(stage, !r.tutorial.empty()) || r.firstLoginTime != engine::DateTime();
    if (stage < -1 || returning)
      return SaveTableFault{true, "", stage, "curstageidx: " + std::to_string(stage) + " names no stage"};
    return std::nullopt;
  }
  if (!tables) return std::nullopt;
  if (Lacks<Stage_Info>(*tables, stage)) return Missing(Stage_Info::kName, stage, "its current stage");

  // A record of another stage is started afresh at start-up; its rooms are not judged.
  const StageData* data = r.stageData.get();
  if (!data || data->StageIdx != stage) return std::nullopt;
  auto plain = [](int idx) { return idx; };
  auto ofStage = [stage](int idx) { return PairKey{idx, stage}; };
  if (auto f = FirstMissingRoom<Class_Info>(*tables, data->ClassDataList, "a class room", plain)) return f;
  if (auto f = FirstMissingRoom<Student_Promote>(*tables, data->PromoteDataList, "a promotion room", plain)) return f;
  if (auto f = FirstMissingRoom<House_Supervisor>(*tables, data->SupervisorDataList, "a supervisor", ofStage)) return f;
  if (auto f = FirstMissingRoom<House_Info>(*tables, data->HouseDataList, "a dormitory house", plain)) return f;
  if (auto f = FirstMissingRoom<Cafeteria_Info>(*tables, data->CafeteriaDataList, "a cafeteria", ofStage)) return f;
  if (auto f = FirstMissingRoom<Library_Info>(*tables, data->LibraryDataList, "a library", ofStage)) return f;
  if (auto f = FirstMissingRoom<Store_Info>(*tables, data->StoreDataList, "a store", ofStage)) return f;
  return std::nullopt;
}

}  // namespace Kestrune
