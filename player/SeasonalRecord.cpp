#include "player/SeasonalRecord.h"

#include "engine/reactive/CoreBlocks.h"
#include "player/SaveRecordRules.h"
#include "player/UserDataSeasonal.h"
#include "savedata/SaveBuilder.h"

namespace Kestrune {

using flatbuffers::FlatBufferBuilder;
using flatbuffers::Offset;
using namespace SaveRecordRules;

namespace {

// Marks are stored as items: the theme in Itemidx, the step in Itemcount.
Offset<flatbuffers::Vector<Offset<Data::ItemData>>> WriteMarks(FlatBufferBuilder& fbb,
                                                               const std::vector<engine::Vector2Int>& marks) {
  Reused<Offset<Data::ItemData>> items;
  items.reserve(marks.size());
  for (const engine::Vector2Int& mark : marks)
    items.push_back(Data::NewestFirst(fbb, Data::CreateItemData(fbb, mark.x, mark.y)));
  return VectorOrNone(fbb, items);
}

std::vector<engine::Vector2Int> ReadMarks(const flatbuffers::Vector<Offset<Data::ItemData>>* items) {
  std::vector<engine::Vector2Int> marks;
  marks.reserve(Data::Elements(items).size());
  for (const Data::ItemData* item : Data::Elements(items)) marks.push_back({item->itemidx(), item->itemcount()});
  return marks;
}

Offset<Data::SeasonalStageData> WriteStage(FlatBufferBuilder& fbb, const SeasonalStageData& stage) {
  Reused<Offset<Data::SeasonalFacilityData>> facilities;
  for (const auto& f : stage.facilityData)
    if (f)
      facilities.push_back(Data::NewestFirst(
          fbb, Data::CreateSeasonalFacilityData(fbb, f->idx, f->isOpen.Value(), f->levelProp.Value(),
                                                f->upgradeProp.Value(), f->cardProp.Value(), f->isAuto.Value())));
  const auto facilityOffset = VectorOrNone(fbb, facilities);

  Reused<Offset<Data::SeasonalMissionData>> missions;
  for (const auto& m : stage.missionData) {
    if (!m) continue;
    const auto countText = WriteAmount(fbb, m->saveValue.Value());
    // A type of -1 (none) differs from the schema's 0, so it is stored.
    missions.push_back(Data::NewestFirst(
        fbb, Data::CreateSeasonalMissionData(fbb, m->index.Value(), countText, m->type, m->startTime.Ticks())));
  }
  const auto missionOffset = VectorOrNone(fbb, missions);

  Reused<Offset<Data::ManagerData>> managers;
  for (const auto& manager : stage.managerList)
    if (manager)
      managers.push_back(Data::NewestFirst(
          fbb, Data::CreateManagerData(fbb, manager->idx, manager->level.Value(), manager->count.Value())));
  const auto managerOffset = VectorOrNone(fbb, managers);

  Offset<Data::SeasonalElixirSupplyData> elixirOffset;
  if (const auto& e = stage.elixirSupplyData)
    elixirOffset = Data::CreateSeasonalElixirSupplyData(fbb, e->Level.Value(), e->Exp, e->CoolTime.Ticks(), e->Count);
  Offset<Data::SeasonalGoldSupplyData> goldOffset;
  if (const auto& g = stage.goldSupplyData)
    goldOffset =
        Data::CreateSeasonalGoldSupplyData(fbb, g->DailyCount.Value(), g->isWait.Value(), g->RemainTime.Value());

  const auto money = WriteAmount(fbb, stage.Money.Value());
  const auto material = WriteAmount(fbb, stage.material.Value());
  const auto mileStoneMoney = WriteAmount(fbb, stage.mileStoneMoney.Value());
  return Data::CreateSeasonalStageData(fbb, stage.countNum, money, material, facilityOffset, missionOffset,
                                       mileStoneMoney, stage.mileStoneStep.Value(), managerOffset, elixirOffset,
                                       goldOffset, stage.isDouble.Value(), /*opennoads=*/false);
}

bool ReadStage(const Data::SeasonalStageData& record, std::shared_ptr<SeasonalStageData>& out, std::string& error) {
  auto stage = engine::MakePooledShared<SeasonalStageData>();
  stage->countNum = record.countnum();
  engine::BigInteger amount;
  if (!ReadRequiredAmount(record.money(), "seasonaldata.stagedata.money", amount, error)) return false;
  stage->Money.SetValue(std::move(amount));
  if (!ReadRequiredAmount(record.material(), "seasonaldata.stagedata.material", amount, error)) return false;
  stage->material.SetValue(std::move(amount));
  if (!ReadRequiredAmount(record.milestonemoney(), "seasonaldata.stagedata.milestonemoney", amount, error))
    return false;
  stage->mileStoneMoney.SetValue(std::move(amount));
  stage->mileStoneStep.SetValue(record.milestonestep());
  stage->isDouble.SetValue(record.isdouble());
  stage->openNoAds = record.opennoads();

  stage->facilityData.reserve(Data::Elements(record.facilitydata()).size());
  stage->missionData.reserve(Data::Elements(record.missiondata()).size());
  stage->managerList.reserve(Data::Elements(record.managerlist()).size());
  for (const Data::SeasonalFacilityData* entry : Data::Elements(record.facilitydata())) {
    auto facility = engine::MakePooledShared<SeasonalFacilityData>();
    facility->idx = entry->idx();
    facility->isOpen.SetValue(entry->isopen());
    facility->levelProp.SetValue(entry->level());
    facility->upgradeProp.SetValue(entry->upgrade());
    facility->cardProp.SetValue(entry->count());
    facility->isAuto.SetValue(entry->isauto());
    stage->facilityData.push_back(std::move(facility));
  }
  for (const Data::SeasonalMissionData* entry : Data::Elements(record.missiondata())) {
    auto mission = engine::MakePooledShared<SeasonalMissionData>();
    mission->index.SetValue(entry->index());
    if (!ReadRequiredAmount(entry->count(), "seasonaldata.stagedata.missiondata.count", amount, error)) return false;
    mission->saveValue.SetValue(std::move(amount));
    mission->type = entry->type();
    if (!ReadTime(entry->starttime(), "seasonaldata.stagedata.missiondata.starttime", mission->startTime, error))
      return false;
    stage->missionData.push_back(std::move(mission));
  }
  for (const Data::ManagerData* entry : Data::Elements(record.managerlist())) {
    auto manager = engine::MakePooledShared<ManagerData>(entry->idx());
    manager->level.SetValue(entry->level());
    manager->count.SetValue(entry->count());
    stage->managerList.push_back(std::move(manager));
  }
  if (const Data::SeasonalElixirSupplyData* e = record.elixirsupplydata()) {
    auto elixir = engine::MakePooledShared<SeasonalElixirSupplyData>();
    elixir->Level.SetValue(e->level());
    elixir->Exp = e->exp();
    elixir->Count = e->count();
    if (!ReadTime(e->cooltime(), "seasonaldata.stagedata.elixirsupplydata.cooltime", elixir->CoolTime, error))
      return false;
    stage->elixirSupplyData = std::move(elixir);
  }
  if (const Data::SeasonalGoldSupplyData* g = record.goldsupplydata()) {
    auto gold = engine::MakePooledShared<SeasonalGoldSupplyData>();
    gold->DailyCount.SetValue(g->dailycount());
    gold->isWait.SetValue(g->iswait());
    gold->RemainTime.SetValue(g->remaintime());
    stage->goldSupplyData = std::move(gold);
  }
  out = std::move(stage);
  return true;
}

}  // namespace

Offset<Data::UserSeasonalData> SeasonalRecord::Write(FlatBufferBuilder& fbb, const UserDataSeasonal* seasonal) {
  // A missing holder is written as a fresh one: made once, not again at every save.
  static const UserDataSeasonal fresh;
  const UserDataSeasonal& s = seasonal ? *seasonal : fresh;
  const auto steps = WriteMarks(fbb, s.lastStepList);
  const auto rewards = WriteMarks(fbb, s.lastRewardList);
  Offset<Data::SeasonalStageData> stage;
  if (s.StageData) stage = WriteStage(fbb, *s.StageData);
  return Data::CreateUserSeasonalData(fbb, s.themeIdx, s.themeIter, s.LastLoginTime.Ticks(), s.lastThemeIdx, s.count,
                                      s.startDate.Ticks(), s.endDate.Ticks(), stage, steps, rewards);
}

bool SeasonalRecord::Read(const Data::UserSeasonalData* record, std::optional<SeasonalRecord>& out,
                          std::string& error) {
  out.reset();
  if (!record) return true;
  SeasonalRecord r;
  r.themeIdx = record->themeidx();
  r.themeIter = record->themeiter();
  r.lastThemeIdx = record->lastthemeidx();
  r.count = record->count();
  if (!ReadTime(record->lastlogintime(), "seasonaldata.lastlogintime", r.lastLoginTime, error) ||
      !ReadTime(record->startdate(), "seasonaldata.startdate", r.startDate, error) ||
      !ReadTime(record->enddate(), "seasonaldata.enddate", r.endDate, error))
    return false;
  r.lastStepList = ReadMarks(record->laststeplist());
  r.lastRewardList = ReadMarks(record->lastrewardlist());
  if (const Data::SeasonalStageData* stage = record->stagedata())
    if (!ReadStage(*stage, r.stage, error)) return false;
  out = std::move(r);
  return true;
}

void SeasonalRecord::ApplyTo(UserDataSeasonal& seasonal) && {
  seasonal.themeIdx = themeIdx;
  seasonal.themeIter = themeIter;
  seasonal.LastLoginTime = lastLoginTime;
  seasonal.lastThemeIdx = lastThemeIdx;
  seasonal.count = count;
  seasonal.startDate = startDate;
  seasonal.endDate = endDate;
  seasonal.lastStepList = std::move(lastStepList);
  seasonal.lastRewardList = std::move(lastRewardList);
  if (stage) seasonal.StageData = std::move(stage);
}

}  // namespace Kestrune
