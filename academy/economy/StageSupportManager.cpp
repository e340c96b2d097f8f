#include "academy/economy/StageSupportManager.h"

#include "academy/economy/LevelCurves.h"
#include "core/tables/CatalogueTables.h"
#include "core/tables/Tables.h"
#include "engine/base/Log.h"
#include "player/StageData.h"

namespace Kestrune {

StageSupportManager::StageSupportManager(const Tables& tables, CurrentStage currentStage,
                                         CurrentStageIdx currentStageIdx)
    : tables_(tables), currentStage_(std::move(currentStage)), currentStageIdx_(std::move(currentStageIdx)) {}

int StageSupportManager::CurStageIdx() const {
  if (currentStageIdx_) return currentStageIdx_();
  std::shared_ptr<StageData> stage = currentStage_ ? currentStage_() : nullptr;
  return stage ? stage->StageIdx : -1;
}

const Gold_MultipleData* StageSupportManager::goldMultipleData() {
  const int stage = CurStageIdx();
  if (goldMultipleInst && goldMultipleInst->stage() == stage) return goldMultipleInst;
  goldMultipleInst = nullptr;
  const auto* table = tables_.GetTable<Gold_Multiple>();
  if (!table) return nullptr;
  if (Gold_MultipleData* row = table->GetData(stage)) return goldMultipleInst = row;
  // No row for the stage: the last row answers, and the lookup is made again next time.
  return table->DataList().empty() ? nullptr : table->DataList().back().get();
}

void StageSupportManager::InitStageTableData(int stage) {
  stageIdx_ = stage;
  const Tables& t = tables_;
  std::vector<TableError> problems;
  auto note = [&](std::vector<TableError> found) {
    for (TableError& e : found) problems.push_back(std::move(e));
  };
  // The order of the builds: none reads another's curves, so it only has to come before the first read.
  const auto* classInfo = t.GetTable<Class_Info>();
  note(Class_InfoExtension::InitStageClass(classInfo, stage, t.GetTable<Class_Step>(), goldMultipleData()));
  note(Admissions_OfficeExtension::InitStageAdmission(t.GetTable<Admissions_Office>(), stage));
  note(Sorting_HatExtension::InitStageSortingHat(t.GetTable<Sorting_Hat>(), stage));
  note(Class_StepExtension::InitStageClassStep(t.GetTable<Class_Step>(), stage, classInfo));
  note(Class_TimeExtension::InitStageTime(t.GetTable<Class_Time>(), stage, classInfo));
  note(Class_SpecialExtension::InitStageClassSpecial(t.GetTable<Class_Special>(), stage, classInfo));
  note(Student_PromoteExtension::InitStagePromote(t.GetTable<Student_Promote>(), stage,
                                                  t.GetTable<Student_Category>()));
  const auto* supervisors = t.GetTable<House_Supervisor>();
  note(House_SupervisorExtension::InitStageHouseSupervisor(supervisors, stage));
  note(House_UpgradeExtension::InitStageHouseUpgrade(t.GetTable<House_Upgrade>(), stage, supervisors));
  note(House_TimeExtension::InitStageHouseTime(t.GetTable<House_Time>(), stage, supervisors));
  const auto* cafeterias = t.GetTable<Cafeteria_Info>();
  note(Cafeteria_TableExtension::InitStageCafeteriaTable(t.GetTable<Cafeteria_Table>(), stage, cafeterias));
  note(Cafeteria_UpgradeExtension::InitStageCafeteriaUpgrade(t.GetTable<Cafeteria_Upgrade>(), stage, cafeterias));
  note(Cafeteria_TimeExtension::InitStageCafeteriaTime(t.GetTable<Cafeteria_Time>(), stage, cafeterias));
  const auto* libraries = t.GetTable<Library_Info>();
  note(Library_UpgradeExtension::InitStageLibraryUpgrade(t.GetTable<Library_Upgrade>(), stage, libraries));
  note(Library_TimeExtension::InitStageLibraryTime(t.GetTable<Library_Time>(), stage, libraries));
  const auto* stores = t.GetTable<Store_Info>();
  note(Store_UpgradeExtension::InitStage(t.GetTable<Store_Upgrade>(), stage, stores));
  note(Store_Pay_TimeExtension::InitStage(t.GetTable<Store_Pay_Time>(), stage, stores));
  note(Store_View_TimeExtension::InitStage(t.GetTable<Store_View_Time>(), stage, stores));
  // Design-data faults are warnings: an error line would stop the save's backups for the run.
  for (const TableError& e : problems) engine::Log::Warning("Stage {} economy: {}", stage, e.ToString());
}

void StageSupportManager::CalculateHouseTotalReward(int houseIdx) {
  std::shared_ptr<StageData> stage = currentStage_ ? currentStage_() : nullptr;
  std::shared_ptr<HouseData> house = stage ? stage->GetHouseData(houseIdx) : nullptr;
  if (!house) return;
  engine::BigInteger sum(0);
  for (const auto& obj : house->objDatas) {
    if (obj->Level.Value() < 1) break;
    sum += GetHouseObjectRewardLevel(houseIdx, obj->Index, obj->Level.Value());
  }
  house->totalReward.SetValue(std::move(sum));
}

engine::BigInteger StageSupportManager::GetHouseObjectRewardLevel(int houseIdx, int objIdx, int level) const {
  const auto* upgrades = tables_.GetTable<House_Upgrade>();
  if (!upgrades || level < 1) return 0;
  for (const auto& row : upgrades->DataList()) {
    if (row->house_index() != houseIdx || row->index() != objIdx) continue;
    const auto& income = row->income_gold();
    if (level > row->max_level() || static_cast<size_t>(level) > income.size()) return 0;
    return income[static_cast<size_t>(level) - 1];
  }
  return 0;
}

}  // namespace Kestrune
