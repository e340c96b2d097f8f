// The daily minigame missions: the day's list, its progress and its rewards.

#include <algorithm>

#include "academy/economy/ManagerSystem.h"
#include "core/tables/MinigameTables.h"
#include "core/ui/UISystem.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "game/ProjectUtility.h"
#include "minigames/MiniGameSystem.h"
#include "minigames/screens/PopupDailyMission.h"
#include "player/LegendManagerAbilityData.h"
#include "player/MiniGameData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "services/KrAnalyticsProp.h"
#include "ui/GameNotificationSystem.h"

namespace Kestrune {

namespace {

using Category = GameNotificationSystem::NotificationCategory;

// Uses the injected save hook when there is one, otherwise the user record's own save; with
// neither, nothing is saved.
void SaveLater(const std::function<void()>& hook) {
  if (hook) {
    hook();
    return;
  }
  if (UserDataSystem* user = GameSystems::Current().UserData) user->Save(false);
}

}  // namespace

// A mission stores only its order and set, and the rest is looked up here in the table GetABTable
// picks. The result is null when that table has no such pair, for instance after the test group
// changed.
const Minigame_Daily_Mission_DataData* MiniGameSystem::GetMissionRow(const MiniGameMissionData& mission) const {
  const Minigame_Daily_Mission_Data* table = GetABTable();
  return table ? table->GetData({mission.Order, mission.Set}) : nullptr;
}

// Only money gets the manager bonus: 500 with a bonus of 20 becomes 600. Other currencies and
// reward types come back unchanged, as does money without a manager system.
engine::BigInteger MiniGameSystem::MissionRewardValue(int type, int idx, const engine::BigInteger& value) {
  if (type != Config::TypeCurrency || idx != Config::IdMoney) return value;
  ManagerSystem* managers = GameSystems::Current().ManagerSystem;
  const int bonus = managers ? managers->GetLegendManagerStat(LegendManagerStat::MissionGoldReward) : 0;
  return value + value * engine::BigInteger(bonus) / engine::BigInteger(100);
}

bool MiniGameSystem::AllMissionsRewarded() const {
  const MiniGameData* data = Minigamedata();
  if (!data) return false;
  // Missions without a table row are passed over, since GetMissionReward could never pay them and
  // they would block the daily reward for good. An empty list gives true, so GetDailyReward tests
  // for that itself.
  for (const auto& mission : data->Missiondatalist)
    if (mission && GetMissionRow(*mission) && !mission->Isrewarded.Value()) return false;
  return true;
}

void MiniGameSystem::RefreshRewardProgress() {
  const MiniGameData* data = Minigamedata();
  if (!data || data->Missiondatalist.empty()) {
    rewardProgressProp.SetValue(0.0f);
    return;
  }
  int rewarded = 0;
  // Each rewarded mission adds 1 and a null entry adds 0: 2 of 8 give 0.25. The empty list has
  // returned above, so the division is never by zero.
  for (const auto& mission : data->Missiondatalist) rewarded += mission && mission->Isrewarded.Value();
  rewardProgressProp.SetValue(static_cast<float>(rewarded) / static_cast<float>(data->Missiondatalist.size()));
}

void MiniGameSystem::RefreshMissionBadge() {
  if (GameNotificationSystem* badges = GameSystems::Current().GameNotification)
    badges->UpdateNotification(Category::ClearMinigameMission, -1);
}

void MiniGameSystem::InitMission() {
  // The old subscriptions go first, because they belong to mission objects that ResetMission may
  // replace and would otherwise double up on each call.
  missionDisposables.Clear();
  MiniGameData* data = Minigamedata();
  if (!curTd || !data) return;
  if (data->Missionendtime < Now()) ResetMission();
  // Adding 0 raises no value but runs the completion check and the progress calculation for every
  // type. This is what completes a login mission with a goal of 1, whose value ResetMission set
  // without marking it complete. The loop needs the enum values from Login to PlayMarketingGold to
  // be consecutive.
  for (int type = static_cast<int>(MiniGameMissionType::Login);
       type <= static_cast<int>(MiniGameMissionType::PlayMarketingGold); ++type)
    UpdateMission(static_cast<MiniGameMissionType>(type), engine::BigInteger(0));
  RefreshRewardProgress();
  for (const auto& mission : data->Missiondatalist) {
    if (!mission) continue;
    // Skip(1) drops the first value each subscription delivers; one refresh after the loop covers
    // the starting state of all missions.
    mission->isComplete.AsObservable().Skip(1).Subscribe([this](bool) { RefreshMissionBadge(); }).AddTo(missionDisposables);
    mission->Isrewarded.AsObservable().Skip(1).Subscribe([this](bool) { RefreshMissionBadge(); }).AddTo(missionDisposables);
  }
  RefreshMissionBadge();
}

void MiniGameSystem::ResetMission() {
  MiniGameData* data = Minigamedata();
  if (!data) return;
  data->Missionendtime = ProjectUtility::GetNextResetTime(Now(), 9);
  data->DailyMissionClearCount = 0;
  data->Missiondatalist.clear();
  // Draws 1, 2 or 3, as the upper bound is excluded. Rows of set 0 join every day's list, so a
  // draw of 2 gives the rows of sets 0 and 2.
  const int randomSet = Rng().Range(1, 4);
  if (const Minigame_Daily_Mission_Data* table = GetABTable())
    for (const auto& row : table->DataList()) {
      if (row->daily_mission_set() != 0 && row->daily_mission_set() != randomSet) continue;
      auto mission = std::make_shared<MiniGameMissionData>();
      mission->Order = row->order();
      mission->Set = row->daily_mission_set();
      // Being here already counts as the day's login, so that mission starts at 1 instead of
      // waiting for a report.
      if (row->daily_mission_type() == static_cast<int>(MiniGameMissionType::Login))
        mission->Value.SetValue(engine::BigInteger(1));
      mission->progress = row->daily_mission_goal() > 0
                              ? static_cast<float>(mission->Value.Value().ToDouble() / row->daily_mission_goal())
                              : 0.0f;
      data->Missiondatalist.push_back(std::move(mission));
    }
  data->Isdailyrewarded = false;
  SaveLater(neighbours_.save);
}

void MiniGameSystem::UpdateMission(MiniGameMissionType missionType, const engine::BigInteger& value) {
  // Emitted before any check, so listeners hear every report, including those without a matching
  // mission and the zero reports from InitMission.
  OnMissionReport.Emit(missionType, value);
  MiniGameData* data = Minigamedata();
  if (!data) return;
  for (const auto& mission : data->Missiondatalist) {
    if (!mission) continue;
    const Minigame_Daily_Mission_DataData* row = GetMissionRow(*mission);
    if (!row || row->daily_mission_type() != static_cast<int>(missionType)) continue;
    const engine::BigInteger goal(row->daily_mission_goal());
    engine::BigInteger next = mission->Value.Value() + value;
    // The value stops at the goal: 8 plus 5 with a goal of 10 stores 10. isComplete is set only on
    // the first crossing, so its subscribers are not called again by later reports.
    if (next >= goal) {
      next = goal;
      if (!mission->isComplete.Value()) mission->isComplete.SetValue(true);
    }
    mission->Value.SetValue(next);
    // A goal of 0 completes the mission at once but leaves its progress at 0, which avoids
    // dividing by zero.
    mission->progress = goal > engine::BigInteger(0) ? static_cast<float>(next.ToDouble() / goal.ToDouble()) : 0.0f;
  }
}

// Pays one finished mission and marks it rewarded. Setting Isrewarded also triggers the badge
// refresh subscribed in InitMission. Unknown, already rewarded and unfinished missions return
// without any change.
void MiniGameSystem::GetMissionReward(int order, int set, engine::Vector3 pos) {
  MiniGameData* data = Minigamedata();
  if (!data) return;
  std::shared_ptr<MiniGameMissionData> mission;
  for (const auto& candidate : data->Missiondatalist)
    if (candidate && candidate->Order == order && candidate->Set == set) mission = candidate;
  if (!mission || mission->Isrewarded.Value()) return;
  const Minigame_Daily_Mission_DataData* row = GetMissionRow(*mission);
  if (!row) {
    engine::Log::Warning("MiniGameSystem: the daily mission ({}, {}) has no row in the mission table; not paid", order,
                         set);
    return;
  }
  // A tap that was not offered (a hidden button reached by a test client) pays nothing.
  if (mission->Value.Value() < engine::BigInteger(row->daily_mission_goal())) return;
  const int type = row->mission_reward_type();
  const int idx = row->mission_reward_index();
  const engine::BigInteger value(row->mission_reward_value());
  // Currency goes out through the reward effect starting at `pos`, with the money bonus included.
  // Other types are put into the user record directly.
  if (type == Config::TypeCurrency) {
    ProjectUtility::PlayRewardEffect(pos, type, idx, MissionRewardValue(type, idx, value));
  } else if (UserDataSystem* user = GameSystems::Current().UserData) {
    user->SetReward(type, idx, value, true);
  }
  ProjectUtility::SendGetGemLogCheck(type, idx, value, Config::GemLogPlace::mission);
  mission->Isrewarded.SetValue(true);
  RefreshRewardProgress();
  // Raised before the event is sent, because SendDailyMissionClear reports this count: the first
  // mission of the day sends 1.
  data->DailyMissionClearCount += 1;
  SendDailyMissionClear(row->daily_mission_set(), row->order());
  SaveLater(neighbours_.save);
}

std::vector<Config::RewardInfo> MiniGameSystem::GetDailyRewardList() const {
  std::vector<Config::RewardInfo> rewards;
  const Minigame_Daily_Mission_Allclear_Reward* table = tables_.GetTable<Minigame_Daily_Mission_Allclear_Reward>();
  if (!table || table->DataList().empty()) return rewards;
  // Only the first row of the table is used; its three columns are read in parallel up to the
  // shortest.
  const auto& row = *table->DataList().front();
  const size_t n = std::min({row.allclear_reward_type().size(), row.allclear_reward_index().size(),
                             row.allclear_reward_value().size()});
  for (size_t i = 0; i < n; ++i)
    rewards.emplace_back(row.allclear_reward_type()[i], row.allclear_reward_index()[i],
                         engine::BigInteger(row.allclear_reward_value()[i]));
  return rewards;
}

void MiniGameSystem::GetDailyReward(engine::Vector3 pos) {
  MiniGameData* data = Minigamedata();
  if (!data || data->Missiondatalist.empty() || data->Isdailyrewarded || !AllMissionsRewarded()) return;
  // Marked and saved before the effect starts, so a second tap while it plays is refused by the
  // check above.
  data->Isdailyrewarded = true;
  SaveLater(neighbours_.save);
  const std::vector<Config::RewardInfo> rewards = GetDailyRewardList();
  if (!rewards.empty()) ProjectUtility::PlayRewardEffect(pos, rewards);
}

void MiniGameSystem::SendDailyMissionClear(int set, int idx) {
  const MiniGameData* data = Minigamedata();
  UserDataSystem* user = GameSystems::Current().UserData;
  const StageData* stage = user && user->mainData ? user->mainData->StageData.get() : nullptr;
  // Missing records do not hold the event back; the values they would supply are sent as 0.
  KrAnalyticsProp::AllEvent(IngameEventType::None, "m_daily",
                            {KrParameter("stage", int64_t{ProjectUtility::GetLogMainStage()}),
                             KrParameter("lv", int64_t{stage ? stage->FamePoint.Value() : 0}),
                             KrParameter("set", int64_t{set}), KrParameter("idx", int64_t{idx}),
                             KrParameter("cnt", int64_t{data ? data->DailyMissionClearCount : 0})});
}

void MiniGameSystem::DailyReset() {
  // InitMission builds a new list only when the saved end time has passed. An active popup is then
  // hidden, so it does not stay open over missions that were replaced.
  InitMission();
  if (GameRoot* root = GameRoot::GetInstance())
    if (PopupDailyMission* popup = root->UISystem().GetUI<PopupDailyMission>())
      if (popup->gameObject()->activeSelf()) popup->Hide();
}

}  // namespace Kestrune
