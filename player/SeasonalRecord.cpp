/*
 * Carries the seasonal holder's values to and from their record in the save buffer. When saving,
 * Write first puts the values into a kept part, then builds tables from them only if that part
 * cannot be reused. Each Make function takes values back by position, so it must match its Put
 * function in order, array size and integer width. When loading, Read fills a separate record and
 * checks it, and ApplyTo later moves that record into the live holder. A failed read therefore
 * never touches the player's data.
 */
#include "player/SeasonalRecord.h"

#include <array>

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
void PutMarks(Data::KeptPart& part, const std::vector<engine::Vector2Int>& marks) {
  // The count goes first because the part has no separators: the step list and the reward list lie
  // back to back, and MakeMarks learns from this number where the first ends.
  part.Put(static_cast<uint32_t>(marks.size()));
  for (const engine::Vector2Int& mark : marks) part.Put(std::array<int32_t, 2>{mark.x, mark.y});
}

Offset<flatbuffers::Vector<Offset<Data::ItemData>>> MakeMarks(FlatBufferBuilder& fbb, Data::KeptPart& part) {
  Reused<Offset<Data::ItemData>> items;
  const auto count = part.Get<uint32_t>();
  items.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const auto [theme, step] = part.Get<std::array<int32_t, 2>>();
    items.push_back(Data::NewestFirst(fbb, Data::CreateItemData(fbb, theme, step)));
  }
  // A list without marks gives a null offset, so the field is left out of the file and ReadMarks
  // gives an empty list for it.
  return VectorOrNone(fbb, items);
}

std::vector<engine::Vector2Int> ReadMarks(const flatbuffers::Vector<Offset<Data::ItemData>>* items) {
  std::vector<engine::Vector2Int> marks;
  marks.reserve(Data::Elements(items).size());
  for (const Data::ItemData* item : Data::Elements(items)) marks.push_back({item->itemidx(), item->itemcount()});
  return marks;
}

void PutStage(AmountPart& kept, const SeasonalStageData& stage) {
  Data::KeptPart& part = kept.part;
  // The count leaves out null holders, and the loop below must skip the same ones. With three
  // entries of which one is null, 2 is put, followed by two arrays; putting anything for the null
  // would shift every value after it.
  PutPresentCount(part, stage.facilityData);
  for (const auto& f : stage.facilityData)
    if (f)
      part.Put(std::array<int32_t, 6>{f->idx, f->isOpen.Value() ? 1 : 0, f->levelProp.Value(), f->upgradeProp.Value(),
                                      f->cardProp.Value(), f->isAuto.Value() ? 1 : 0});
  PutPresentCount(part, stage.missionData);
  for (const auto& m : stage.missionData) {
    if (!m) continue;
    // A mission is put in three pieces: a 32-bit index, the amount as text, then type and start
    // ticks together. The type is widened to 64 bits only to share the array with the ticks, and
    // MakeStage narrows it again.
    part.Put(static_cast<int32_t>(m->index.Value()));
    kept.PutAmount(m->saveValue.Value());
    part.Put(std::array<int64_t, 2>{m->type, m->startTime.Ticks()});
  }
  PutPresentCount(part, stage.managerList);
  for (const auto& manager : stage.managerList)
    if (manager) part.Put(std::array<int32_t, 3>{manager->idx, manager->level.Value(), manager->count.Value()});
  // The leading 1 tells a supply whose values are all zero from a missing one. A missing supply
  // still puts five zeros, so the values after it stay where MakeStage expects them.
  const auto& e = stage.elixirSupplyData;
  part.Put(e ? std::array<int64_t, 5>{1, e->Level.Value(), e->Exp, e->CoolTime.Ticks(), e->Count}
             : std::array<int64_t, 5>{});
  const auto& g = stage.goldSupplyData;
  part.Put(g ? std::array<int32_t, 4>{1, g->DailyCount.Value(), g->isWait.Value() ? 1 : 0, g->RemainTime.Value()}
             : std::array<int32_t, 4>{});
  // Amount texts are cached by position. With two missions these three use slots 2, 3 and 4; a
  // third mission moves them to 3, 4 and 5. Each slot compares its stored value before giving its
  // text, so a shift costs some conversions but never yields a stale text.
  kept.PutAmount(stage.Money.Value());
  kept.PutAmount(stage.material.Value());
  kept.PutAmount(stage.mileStoneMoney.Value());
  part.Put(std::array<int32_t, 3>{stage.countNum, stage.mileStoneStep.Value(), stage.isDouble.Value() ? 1 : 0});
}

// Strings, vectors and child tables are all finished before the stage table is created, because a
// FlatBuffers builder cannot start one object inside another.
Offset<Data::SeasonalStageData> MakeStage(FlatBufferBuilder& fbb, Data::KeptPart& part) {
  Reused<Offset<Data::SeasonalFacilityData>> facilities;
  // The count is taken once, in the loop's initializer, before the first entry is read; taking it
  // in the condition would consume facility values as counts.
  for (uint32_t i = 0, n = part.Get<uint32_t>(); i < n; ++i) {
    const auto f = part.Get<std::array<int32_t, 6>>();
    facilities.push_back(Data::NewestFirst(
        fbb, Data::CreateSeasonalFacilityData(fbb, f[0], f[1] != 0, f[2], f[3], f[4], f[5] != 0)));
  }
  const auto facilityOffset = VectorOrNone(fbb, facilities);

  Reused<Offset<Data::SeasonalMissionData>> missions;
  for (uint32_t i = 0, n = part.Get<uint32_t>(); i < n; ++i) {
    // Index, text and the last pair are taken in separate statements. As arguments of one call
    // their order would be unspecified, and the part can only be read in the order it was put.
    const auto index = part.Get<int32_t>();
    const std::string_view value = part.GetText();
    const auto countText = fbb.CreateString(value.data(), value.size());
    const auto [type, start] = part.Get<std::array<int64_t, 2>>();
    // A type of -1 (none) differs from the schema's 0, so it is stored.
    missions.push_back(Data::NewestFirst(
        fbb, Data::CreateSeasonalMissionData(fbb, index, countText, static_cast<int32_t>(type), start)));
  }
  const auto missionOffset = VectorOrNone(fbb, missions);

  Reused<Offset<Data::ManagerData>> managers;
  for (uint32_t i = 0, n = part.Get<uint32_t>(); i < n; ++i) {
    const auto [idx, level, cards] = part.Get<std::array<int32_t, 3>>();
    managers.push_back(Data::NewestFirst(fbb, Data::CreateManagerData(fbb, idx, level, cards)));
  }
  const auto managerOffset = VectorOrNone(fbb, managers);

  Offset<Data::SeasonalElixirSupplyData> elixirOffset;
  // All five values are taken even when the flag is 0, which moves past the zeros put for a
  // missing supply; the offset then stays null and the field is left out.
  if (const auto e = part.Get<std::array<int64_t, 5>>(); e[0] != 0)
    elixirOffset = Data::CreateSeasonalElixirSupplyData(fbb, static_cast<int32_t>(e[1]), static_cast<int32_t>(e[2]),
                                                        e[3], static_cast<int32_t>(e[4]));
  Offset<Data::SeasonalGoldSupplyData> goldOffset;
  if (const auto g = part.Get<std::array<int32_t, 4>>(); g[0] != 0)
    goldOffset = Data::CreateSeasonalGoldSupplyData(fbb, g[1], g[2] != 0, g[3]);

  // Each call consumes the next text of the part, so the three calls below must stay in PutStage's
  // order: money, material, milestone money.
  auto amount = [&] {
    const std::string_view text = part.GetText();
    return fbb.CreateString(text.data(), text.size());
  };
  const auto money = amount();
  const auto material = amount();
  const auto mileStoneMoney = amount();
  const auto [countNum, mileStoneStep, isDouble] = part.Get<std::array<int32_t, 3>>();
  return Data::CreateSeasonalStageData(fbb, countNum, money, material, facilityOffset, missionOffset, mileStoneMoney,
                                       mileStoneStep, managerOffset, elixirOffset, goldOffset, isDouble != 0,
                                       /*opennoads=*/false);
}

// Builds a new stage and hands it to `out` only at the end, so a refused field leaves `out`
// unchanged and the half-filled stage is dropped.
bool ReadStage(const Data::SeasonalStageData& record, std::shared_ptr<SeasonalStageData>& out, std::string& error) {
  auto stage = engine::MakePooledShared<SeasonalStageData>();
  stage->countNum = record.countnum();
  // One variable serves every amount of the stage. The parse replaces a value that is not zero, so
  // whatever a move leaves behind does not reach the next field.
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
    // The file's count field holds cardProp here, matching the fifth value PutStage puts for a
    // facility. In a mission record, count is the decimal text of saveValue instead.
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
  // Both supplies are optional: without a record, the new stage keeps the member it was
  // constructed with.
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

// The whole seasonal record is one part kept from the last save (savedata/SaveBuilder.h): made again only when
// one of its values changed, and then from those values alone.
Offset<Data::UserSeasonalData> SeasonalRecord::Write(FlatBufferBuilder& fbb, const UserDataSeasonal* seasonal) {
  // A missing holder is written as a fresh one: made once, not again at every save.
  static const UserDataSeasonal fresh;
  const UserDataSeasonal& s = seasonal ? *seasonal : fresh;
  // Lives on between saves of the same thread, because reuse depends on the values and texts kept
  // from the previous call.
  thread_local AmountPart kept;
  Data::KeptPart& part = kept.part;
  // Must come before the first put: it also sends the amount texts back to slot 0, so that each
  // amount meets the value it had last time.
  kept.Start(fbb);
  PutMarks(part, s.lastStepList);
  PutMarks(part, s.lastRewardList);
  // Tells the build step whether stage values follow; without a stage, the next thing in the part
  // is the array of seven.
  part.Put(static_cast<uint8_t>(s.StageData ? 1 : 0));
  if (s.StageData) PutStage(kept, *s.StageData);
  part.Put(std::array<int64_t, 7>{s.themeIdx, s.themeIter, s.LastLoginTime.Ticks(), s.lastThemeIdx, s.count,
                                  s.startDate.Ticks(), s.endDate.Ticks()});
  // When the part can be reused, nothing is built and the root below comes from the kept bytes.
  // Otherwise the values just put are read back from the start, in the same order.
  if (!part.Reuse(fbb)) {
    part.Build(fbb);
    const auto steps = MakeMarks(fbb, part);
    const auto rewards = MakeMarks(fbb, part);
    Offset<Data::SeasonalStageData> stage;
    if (part.Get<uint8_t>() != 0) stage = MakeStage(fbb, part);
    const auto v = part.Get<std::array<int64_t, 7>>();
    part.Keep(fbb, {Data::CreateUserSeasonalData(fbb, static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]), v[2],
                                                 static_cast<int32_t>(v[3]), static_cast<int32_t>(v[4]), v[5], v[6],
                                                 stage, steps, rewards)
                        .o});
  }
  // Index 0 is the seasonal table, the single offset given to Keep.
  return part.Root<Data::UserSeasonalData>(0);
}

namespace {

// The fields of a record read into `r`, made in place: a record is large, and a move of it copies it whole.
bool ReadFields(const Data::UserSeasonalData* record, SeasonalRecord& r, std::string& error) {
  r.themeIdx = record->themeidx();
  r.themeIter = record->themeiter();
  r.lastThemeIdx = record->lastthemeidx();
  r.count = record->count();
  // The checks stop at the first bad time, so `error` names that field.
  if (!ReadTime(record->lastlogintime(), "seasonaldata.lastlogintime", r.lastLoginTime, error) ||
      !ReadTime(record->startdate(), "seasonaldata.startdate", r.startDate, error) ||
      !ReadTime(record->enddate(), "seasonaldata.enddate", r.endDate, error))
    return false;
  r.lastStepList = ReadMarks(record->laststeplist());
  r.lastRewardList = ReadMarks(record->lastrewardlist());
  if (const Data::SeasonalStageData* stage = record->stagedata())
    if (!ReadStage(*stage, r.stage, error)) return false;
  return true;
}

}  // namespace

// An absent record is a success with `out` empty; a broken one returns false, also with `out`
// empty. Callers must use the return value to tell them apart.
bool SeasonalRecord::Read(const Data::UserSeasonalData* record, std::optional<SeasonalRecord>& out,
                          std::string& error) {
  out.reset();
  if (!record) return true;
  if (ReadFields(record, out.emplace(), error)) return true;
  out.reset();
  return false;
}

// Callable only on an rvalue, since the mark lists and the stage are moved out and the record is
// spent afterwards.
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
  // A record without a stage leaves the holder's current stage in place, while the fields above
  // are overwritten whatever they hold.
  if (stage) seasonal.StageData = std::move(stage);
}

}  // namespace Kestrune
