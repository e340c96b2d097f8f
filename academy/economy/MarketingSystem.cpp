/*
 * Runs one recruit campaign at a time on the current stage's MarketingData record. Starting a
 * campaign writes its end time and row there, publishes IsRun and goes straight through the
 * one-second tick, which publishes the seconds left and closes the campaign once its end has come.
 * Create takes up a loaded record: it fills in missing counters and brings IsRun into line, so it
 * belongs after a load. applyIndex numbers the rows from 1, while the row list and the counters go
 * by position from 0.
 */
#include "academy/economy/MarketingSystem.h"

#include <memory>

#include "academy/economy/RecruitSystem.h"
#include "core/config/Config.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "engine/base/BigInteger.h"
#include "engine/base/Log.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "minigames/MiniGameSystem.h"
#include "player/MarketingData.h"
#include "player/SaturatingInt.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/MissionSystem.h"
#include "services/KrAnalyticsProp.h"

namespace Kestrune {

// The reference is to one shared member that the next call clears and refills, so do not hold it,
// or an iterator into it, across another call. Without the table the list is empty.
const std::vector<const School_MarketingData*>& MarketingSystem::tdList() {
  // Taken anew at each use (a handful of rows): a reload of the tables replaces them.
  tableDataList.clear();
  if (const auto* table = tables_.GetTable<School_Marketing>())
    for (const auto& row : table->DataList()) tableDataList.push_back(row.get());
  return tableDataList;
}

engine::DateTime MarketingSystem::Now() const { return neighbours_.now ? neighbours_.now() : TimeSystem::GetCurTime(); }

void MarketingSystem::ResetCount() {
  MarketingData* data = userData();
  if (!data) return;
  data->nextResetTime = ProjectUtility::GetNextResetTime(Now(), 9);
  // Counts go by list position: row i counts in countList[i].
  const auto& rows = tdList();
  for (size_t i = 0; i < rows.size() && i < data->countList.size(); ++i)
    if (rows[i]->daily_limit() != -1 && data->countList[i]) data->countList[i]->SetValue(0);
}

void MarketingSystem::PadCounts(MarketingData& data) {
  // One counter per row; a save (or a fresh stage record) that holds fewer keeps its counts, the rest start at 0.
  const size_t rows = tdList().size();
  while (data.countList.size() < rows) data.countList.push_back(std::make_shared<engine::ObservableValue<int>>(0));
  for (auto& count : data.countList)
    if (!count) count = std::make_shared<engine::ObservableValue<int>>(0);
}

void MarketingSystem::Create() {
  MarketingData* data = userData();
  if (!data) return;
  PadCounts(*data);
  if (data->IsRunMarketing()) {
    const School_MarketingData* row = GetTd(data->applyIndex - 1);
    const engine::DateTime now = Now();
    // The comparison stays in 64-bit ticks. For a 3600 s row, a saved end 7200 s away is pulled
    // back to 3600 s from now, and one 1800 s away is kept.
    if (row && data->endTime.Ticks() - now.Ticks() > int64_t{row->time()} * engine::TimeSpan::TicksPerSecond) {
      // Only a damaged save ends further ahead than a whole campaign; its seconds left may not even fit an int.
      engine::Log::Warning(
          "Marketing: campaign {} is saved to end at {}, "
          "further ahead than its {} s; it ends {} s "
          "from now",
          data->applyIndex, data->endTime.ToString(), row->time(), row->time());
      data->endTime = now.AddSeconds(row->time());
    }
  }
  IsRun.SetValue(data->IsRunMarketing());
  UpdateOneSeconds();
}

void MarketingSystem::End(MarketingData& data) {
  // Cleared before IsRun is published, so an observer that asks for the running row already gets
  // none: -1 - 1 = -2 lies outside the list.
  data.applyIndex = -1;
  IsRun.SetValue(false);
  remainTime.SetValue(-1);
}

void MarketingSystem::UpdateOneSeconds() {
  MarketingData* data = userData();
  if (!data || !data->IsRunMarketing()) {
    // A stage move replaces the record: a campaign of the stage left must not read as running on.
    if (IsRun.Value() || remainTime.Value() != -1) {
      IsRun.SetValue(false);
      remainTime.SetValue(-1);
    }
    return;
  }
  const int64_t left = data->endTime.Ticks() - Now().Ticks();
  // Whole seconds, cut toward zero: 2.5 s left shows 2, and 0.4 s shows 0 while the campaign still
  // runs. The end is therefore judged by the ticks, not by this value.
  remainTime.SetValue(SaturatingInt(left / engine::TimeSpan::TicksPerSecond));
  if (left <= 0) End(*data);
}

void MarketingSystem::ApplyMarketing(const School_MarketingData& row) {
  MarketingData* data = userData();
  if (!data) return;
  // The counter must exist before it is raised below, or the first use of a row on a fresh record
  // would go uncounted.
  PadCounts(*data);
  GameSystems& systems = GameSystems::Current();
  if (row.daily_limit() == -1) {
    if (systems.MissionSystem)
      systems.MissionSystem->UpdateMission(MissionSystem::MissionType::MarketingCount, engine::BigInteger(1), -1);
  } else {
    const size_t position = static_cast<size_t>(row.index() - 1);
    if (row.index() >= 1 && position < data->countList.size() && data->countList[position])
      data->countList[position]->SetValue(SaturatingAdd(data->countList[position]->Value(), 1));
  }
  if (systems.MiniGameSystem) {
    using Type = MiniGameSystem::MiniGameMissionType;
    const Type type = row.type() == Config::IdCash    ? Type::PlayMarketingGem
                      : row.type() == Config::IdMoney ? Type::PlayMarketingGold
                                                      : Type::PlayMarketingAds;
    systems.MiniGameSystem->UpdateMission(type, engine::BigInteger(1));
  }

  // End time and row are stored before IsRun changes, so its observers see a complete campaign.
  // The recruit time is recomputed after that, when the new row is already in place.
  data->endTime = Now().AddSeconds(row.time());
  data->applyIndex = row.index();
  IsRun.SetValue(true);
  UpdateOneSeconds();
  if (neighbours_.calcRecruitTime)
    neighbours_.calcRecruitTime();
  else if (GameRoot* root = GameRoot::GetInstance())
    root->RecruitSystem().CalcRecruitTime();

  const UserDataMain* main = systems.UserData ? systems.UserData->mainData.get() : nullptr;
  const StageData* stage = main ? main->StageData.get() : nullptr;
  KrAnalyticsProp::AllEvent(
      IngameEventType::None, "m_marketing",
      {KrParameter("stage", int64_t{stage ? stage->StageIdx : 0}),
       KrParameter("lv", int64_t{stage ? stage->FamePoint.Value() : 0}), KrParameter("idx", int64_t{row.index() - 1})});
}

bool MarketingSystem::IsEnableMarketingCount(const School_MarketingData& row) const {
  // A row without a daily limit is never counted, so it can always start.
  if (row.value() == -1 || row.daily_limit() == -1) return true;
  const MarketingData* data = userData();
  const size_t position = static_cast<size_t>(row.index() - 1);
  // An index of 0 wraps to a huge position above; this check returns before that position is used.
  if (!data || row.index() < 1) return false;
  // A counter not made yet has counted nothing.
  const int count =
      position < data->countList.size() && data->countList[position] ? data->countList[position]->Value() : 0;
  // With a limit of 3, counts 0 to 2 may start and a count of 3 may not.
  return count < row.daily_limit();
}

int MarketingSystem::GetEffectPercent() {
  // The flag is used up by the first call that finds it set, so calling this has a side effect:
  // that call answers 1000, the next one the running row's own value.
  if (showFirstAnim) {
    showFirstAnim = false;
    return 1000;
  }
  const MarketingData* data = userData();
  const School_MarketingData* row = data ? GetTd(data->applyIndex - 1) : nullptr;
  return row ? row->efficiency_value() : 0;
}

const School_MarketingData* MarketingSystem::GetTd(int position) {
  // -1 asks for the running campaign. With applyIndex 3 it becomes position 2; with no campaign
  // the result stays negative and the range check below gives null.
  if (position == -1) {
    const MarketingData* data = userData();
    if (!data) return nullptr;
    position = data->applyIndex - 1;
  }
  const auto& rows = tdList();
  return position >= 0 && static_cast<size_t>(position) < rows.size() ? rows[position] : nullptr;
}

}  // namespace Kestrune
