// The theme rotation, the pending end reward, entering the mode and the event's analytics.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/config/Config.h"
#include "core/tables/CatalogueTables.h"
#include "core/tables/Seasonal_DefineExtension.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/base/Log.h"
#include "engine/base/TimeSpan.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "game/TimeSystem.h"
#include "player/ManagerData.h"
#include "player/SaturatingInt.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "progression/TrophySystem.h"
#include "seasonal/SeasonalSystem.h"
#include "seasonal/screens/PageSeasonalPackage.h"
#include "seasonal/screens/PopupSeasonalTimeOver.h"
#include "services/KrAnalyticsProp.h"
#include "tutorial/TutorialSystem.h"
#include "ui/HUDTotal.h"

namespace Kestrune {

namespace {

using Count = Config::RecordCountKeys;

// Whole seconds from `from` to `to`, truncated toward zero.
int SecondsBetween(engine::DateTime from, engine::DateTime to) {
  // The division is done in 64 bits and the result clamped before it narrows, so dates further
  // apart than an int can count (about 68 years) stop at the limit instead of wrapping. A gap of
  // 1.9 seconds gives 1 and one of -0.5 gives 0.
  const int64_t seconds = (to - from).Ticks() / engine::TimeSpan::TicksPerSecond;
  return static_cast<int>(std::clamp<int64_t>(seconds, INT32_MIN, INT32_MAX));
}

}  // namespace

// Borrowed pointer: userData_ keeps the ownership. It can be null, so callers test it before use.
UserDataSeasonal* SeasonalSystem::userData() const { return userData_.seasonalData.get(); }

// Borrowed as well, and short-lived: EnterSeasonal and GetLastReward replace StageData, so a
// pointer taken before either call must not be used after it.
SeasonalStageData* SeasonalSystem::Stage() const {
  UserDataSeasonal* data = userData();
  return data ? data->StageData.get() : nullptr;
}

// A callback set in neighbours_ takes the place of the global game objects. The same order,
// callback first and then GameRoot, is used throughout this code for popups, tutorials and
// trophies.
GameType SeasonalSystem::CurGameType() const {
  if (neighbours_.gameType) return neighbours_.gameType();
  if (GameRoot* root = GameRoot::GetInstance()) return root->CurGameType;
  return GameSystems::Current().CurGameType;
}

// False means that there is no HUD yet; PlaySeasonalOpen relies on this to put off its work.
bool SeasonalSystem::RefreshHud() {
  if (neighbours_.refreshHud) return neighbours_.refreshHud();
  GameRoot* root = GameRoot::GetInstance();
  HUDTotal* hud = root ? root->UISystem().GetUI<HUDTotal>() : nullptr;
  if (!hud) return false;
  hud->CheckSeasonalBtn();
  return true;
}

int SeasonalSystem::ReadDefine(const char* key) const {
  return TruncateToInt(Seasonal_DefineExtension::FValue(tables_.GetTable<Seasonal_Define>(), key));
}

// In lastThemeIdx, -1 means no reward is waiting. The index is set when a theme ends at step 2 or
// later and goes back to -1 in GetLastReward.
bool SeasonalSystem::HasLastReward() const {
  const UserDataSeasonal* data = userData();
  return data && data->lastThemeIdx != -1;
}

// ---------------------------------------------------------------- start-up and rotation

void SeasonalSystem::Init() {
  // The package pages are known to the shop from start-up: a purchase may open one before the mode is entered.
  if (ShopSystem* shop = Shop()) RegisterSeasonalPackageScreens(*shop);
  // Init runs more than once: when the content opens, when a theme ends without a reward and after
  // a reward is collected. The earlier wait and cached entries are dropped first so that they
  // don't pile up.
  openDispose.Clear();
  managerDataDict.clear();
  facilityDataDict.clear();
  supplyDisposables.Clear();

  if (neighbours_.isContentOpen) {
    isContentOpen = neighbours_.isContentOpen();
  } else {
    ContentsOpenSystem* contents = GameSystems::Current().ContentsOpenSystem;
    isContentOpen = contents && contents->IsOpen(ContentsOpenIndex::Seasonal);
  }
  if (!isContentOpen) {
    // While the content is closed, Init only books itself to run again at the opening and returns
    // before any theme is touched. UpdateRemainTime does nothing in the meantime because
    // isContentOpen is false.
    auto action = [this] { Init(); };
    if (neighbours_.waitContentOpen) {
      neighbours_.waitContentOpen(action, &openDispose);
    } else if (ContentsOpenSystem* contents = GameSystems::Current().ContentsOpenSystem) {
      contents->Subscribe(ContentsOpenIndex::Seasonal, action, &openDispose);
    }
    return;
  }

  IsActiveElixirSupply.SetValue(false);
  IsActiveGoldSupply.SetValue(false);
  elixir_get_after_cooltime = ReadDefine("elixir_get_after_cooltime");
  seasonal_gold_supply_time = ReadDefine("seasonal_gold_supply_time");
  seasonal_gold_supply_cooltime = ReadDefine("seasonal_gold_supply_cooltime");
  seasonal_gold_supply_daily_limit = ReadDefine("seasonal_gold_supply_daily_limit");
  seasonal_gold_supply_daily_limit_noads = ReadDefine("seasonal_gold_supply_daily_limit_noads");
  // Must be read before InitSeasonalDate runs, since StartNewTheme adds this many days to find the
  // end of a theme.
  seasonal_event_term = ReadDefine("seasonal_event_term");
  seasonal_gold_supply_multiple = ReadDefine("seasonal_gold_supply_multiple");
  noads_free_elixir_count = ReadDefine("noads_free_elixir_count");

  // This sets ThemeTd and endTime, and UpdateRemainTime returns early without them, so the order
  // of the two calls matters.
  InitSeasonalDate();
  UpdateRemainTime();
}

// Resumes the saved theme while it still runs; otherwise closes it and starts the next one. A
// count of 0 means that no theme has started yet, so the closing part is skipped.
void SeasonalSystem::InitSeasonalDate() {
  UserDataSeasonal* data = userData();
  if (!data) return;
  const engine::DateTime now = TimeSystem::GetCurTime();
  isCheckTuto = false;
  const auto* themes = tables_.GetTable<Seasonal_Theme>();

  if (data->count > 0) {
    const Seasonal_ThemeData* stored = themes ? themes->GetData(data->themeIdx) : nullptr;
    if (!stored) {
      // The table changed under a saved theme: the event stands still rather than guess at the records.
      engine::Log::Error("SeasonalSystem: Seasonal_Theme has no row {} for the stored theme; the event does not run",
                         data->themeIdx);
      // A null ThemeTd is what stops the event: UpdateRemainTime and EnterSeasonal both test it
      // and return.
      ThemeTd = nullptr;
      return;
    }
    // The saved dates are used as they are, so restarting the app doesn't lengthen a theme. The
    // end moment itself still counts as running.
    if (data->endDate >= now) {
      startTime = data->startDate;
      endTime = data->endDate;
      ThemeTd = stored;
      return;
    }
    // Ended while the app was away. Its reward becomes pending only when none is waiting already and the
    // stage is that theme's own: a later ended theme never overwrites an uncollected reward.
    SeasonalStageData* stage = Stage();
    // Step 1 earns nothing. The countNum test matters because a stage is built on entering the
    // mode, not when a theme starts: a player who skipped the fifth theme still holds the stage
    // with countNum 4, and its steps must not be credited to the fifth.
    if (stage && stage->mileStoneStep.Value() >= 2 && data->lastThemeIdx == -1 && stage->countNum == data->count) {
      data->SaveLastStep(stage->mileStoneStep.Value(), data->themeIdx);
      data->lastThemeIdx = data->themeIdx;
    }
    if (neighbours_.resetSeasonalTutorial) {
      neighbours_.resetSeasonalTutorial();
    } else if (GameRoot* root = GameRoot::GetInstance()) {
      root->TutorialSystem().ResetSeasonalTutorial();
    }
    if (hooks.resetPackages) hooks.resetPackages();
    else ResetPackages();
    ClearCachingData();
  }
  StartNewTheme();
}

// Takes the row at themeIter, in table order, and saves the theme, its dates and the next
// position. The stage is not built here; EnterSeasonal sees the raised count and does that.
void SeasonalSystem::StartNewTheme() {
  UserDataSeasonal* data = userData();
  const auto* themes = tables_.GetTable<Seasonal_Theme>();
  const size_t rows = themes ? themes->DataList().size() : 0;
  if (!data || rows == 0) {
    engine::Log::Error("SeasonalSystem: Seasonal_Theme has no rows; no theme starts");
    ThemeTd = nullptr;
    return;
  }
  const engine::DateTime now = TimeSystem::GetCurTime();
  startTime = now;
  // Counted from midnight of the start day, so a theme ends at 09:00 whatever the hour it began.
  // With a term of 7, a start on the 1st at 15:00 ends on the 8th at 09:00, which is 6 days and 18
  // hours later.
  endTime = now.Date().AddDays(seasonal_event_term).AddHours(9);
  // The position is saved while the table can change. A saved 4 with only 3 rows left would index
  // past the end, so the rotation restarts at the first row.
  if (data->themeIter < 0 || static_cast<size_t>(data->themeIter) >= rows) data->themeIter = 0;
  ThemeTd = themes->DataList()[static_cast<size_t>(data->themeIter)].get();
  data->themeIdx = ThemeTd->theme();
  // Moves on for the next start and wraps at the end: with 3 rows, position 2 is followed by (2 +
  // 1) % 3 = 0.
  data->themeIter = static_cast<int>((static_cast<size_t>(data->themeIter) + 1) % rows);
  // Numbers the runs, not the themes, so the same theme coming round again has a new count. A
  // stage belongs to the current run only if its countNum equals this.
  data->count += 1;
  data->startDate = startTime;
  data->endDate = endTime;
  // Another theme may have another number of steps.
  stepMax_ = -1;
}

// Refreshes the countdown and, once it runs out, closes the theme: popup, end log, then either a
// pending reward or a fresh Init.
void SeasonalSystem::UpdateRemainTime() {
  if (!isContentOpen) return;
  UserDataSeasonal* data = userData();
  if (!ThemeTd || endTime.Ticks() == 0 || !data) return;
  remainTimeProp.SetValue(SecondsBetween(TimeSystem::GetCurTime(), endTime));
  // The lastThemeIdx test keeps the closing from repeating on later calls while a reward waits to
  // be collected.
  if (remainTimeProp.Value() < 1 && data->lastThemeIdx == -1) {
    const GameType mode = CurGameType();
    // On the main screen the popup step is handed to the popup wait, in the seasonal mode it runs
    // at once, and in other modes no popup is shown. The flag is set here already because the step
    // may run later, and the check at the end of this method would otherwise call PlaySeasonalOpen
    // ahead of it, unless Init below clears the flag again.
    if (mode == GameType::Main) {
      isCheckTuto = true;
      auto step = [this](std::function<void()> next) { TimeOverStep(std::move(next)); };
      if (neighbours_.waitNoPopup) {
        neighbours_.waitNoPopup(step, 1);
      } else if (GameRoot* root = GameRoot::GetInstance()) {
        root->WaitNoPopupCallback(step, 1);
      }
    } else if (mode == GameType::Seasonal) {
      TimeOverStep({});
    }
    // Sent before anything below changes the state: Init may start another theme, and the log
    // would then carry the new theme's index and count.
    SendEndLog();
    SeasonalStageData* stage = Stage();
    // With a reward owed, the ended theme stays in place until GetLastReward. Without one there is
    // nothing to wait for, and Init looks at the dates again.
    if (stage && stage->mileStoneStep.Value() >= 2) {
      data->SaveLastStep(stage->mileStoneStep.Value(), ThemeTd->theme());
      data->lastThemeIdx = ThemeTd->theme();
    } else {
      Init();
    }
    const int current = static_cast<int>(TrophySystem::AchieveType::SeasonalCurrent);
    if (neighbours_.clearAchieveData) {
      neighbours_.clearAchieveData(current);
    } else if (GameRoot* root = GameRoot::GetInstance()) {
      root->TrophySystem().ClearAchieveData(TrophySystem::AchieveType::SeasonalCurrent);
    }
  }
  // PlaySeasonalOpen leaves isCheckTuto false when there is no HUD, so the next call here tries
  // again.
  if (!isCheckTuto) PlaySeasonalOpen();
}

// Shows the time-over popup and, on closing, tries the opening tutorial before calling next. The
// argument is empty when called from the seasonal mode, so it is tested before use.
void SeasonalSystem::TimeOverStep(std::function<void()> next) {
  isCheckTuto = true;
  const UserDataSeasonal* data = userData();
  const int theme = data ? data->themeIdx : -1;
  auto onClose = [this, next = std::move(next)] {
    PlaySeasonalOpen();
    if (next) next();
  };
  if (neighbours_.openTimeOver) {
    neighbours_.openTimeOver(theme, onClose);
  } else if (GameRoot* root = GameRoot::GetInstance()) {
    root->UISystem().OpenUI<PopupSeasonalTimeOver>([theme](PopupSeasonalTimeOver* popup) { popup->Init(theme); },
                                                   onClose);
  } else {
    // With nothing to show the popup, the step acts as if it had been closed, so next still runs.
    onClose();
  }
}

// Starts the opening tutorial once the HUD exists and no popup is in the way. startTutorial is
// raised when the step is queued and lowered when the tutorial ends, so calls in between don't
// queue it twice.
void SeasonalSystem::PlaySeasonalOpen() {
  if (startTutorial) return;
  if (!RefreshHud()) return;
  isCheckTuto = true;
  auto clearOrActive = [this](int key) {
    if (neighbours_.isTutorialClearOrActive) return neighbours_.isTutorialClearOrActive(key);
    GameRoot* root = GameRoot::GetInstance();
    return root && (root->TutorialSystem().IsClearTuto(key) || root->TutorialSystem().IsActive(key));
  };
  if (HasLastReward() || clearOrActive(TutorialSystem::Tuto_SeasonalOpen) || CurGameType() != GameType::Main) return;
  startTutorial = true;
  auto step = [this, clearOrActive](std::function<void()> next) {
    GameRoot* root = GameRoot::GetInstance();
    const bool cleared = neighbours_.isTutorialClearOrActive
                             ? neighbours_.isTutorialClearOrActive(TutorialSystem::Tuto_SeasonalOpen)
                             : (root && root->TutorialSystem().IsClearTuto(TutorialSystem::Tuto_SeasonalOpen));
    // Checked a second time because the step may run well after it was queued, when the mode, the
    // pending reward or the tutorial state may have changed. Next is called here too, so that
    // whatever waits behind this step goes on.
    if (HasLastReward() || cleared || CurGameType() != GameType::Main) {
      if (next) next();
      return;
    }
    auto onEnd = [this, next] {
      startTutorial = false;
      if (next) next();
    };
    if (neighbours_.startTutorial) {
      neighbours_.startTutorial(TutorialSystem::Tuto_SeasonalOpen, onEnd);
    } else if (root) {
      // The end callback is added before the tutorial starts, so an end reported during the start
      // is not missed.
      root->TutorialSystem().OnActiveTutoEnd.push_back(onEnd);
      root->TutorialSystem().StartTutorial(TutorialSystem::Tuto_SeasonalOpen);
    } else {
      onEnd();
    }
  };
  if (neighbours_.waitNoPopup) {
    neighbours_.waitNoPopup(step, 1);
  } else if (GameRoot* root = GameRoot::GetInstance()) {
    root->WaitNoPopupCallback(step, 1);
  }
}

// Records the pending reward as collected and lets the rotation go on. SaveLastReward needs the
// old lastThemeIdx, so it comes before the reset.
void SeasonalSystem::GetLastReward(int rewardedStep) {
  UserDataSeasonal* data = userData();
  if (!data) return;
  data->SaveLastReward(rewardedStep, data->lastThemeIdx);
  data->lastThemeIdx = -1;
  if (hooks.resetPackages) hooks.resetPackages();
  else ResetPackages();
  // Must come before Init. With lastThemeIdx back at -1, a stage at step 2 or later with the same
  // count would make InitSeasonalDate mark the reward just collected as pending again.
  data->StageData = nullptr;
  Init();
  RefreshHud();
}

// Empties the lookups built for one theme and leaves the saved stage alone. Needed whenever the
// theme or the stage changes, or entries of the former one would still be found.
void SeasonalSystem::ClearCachingData() {
  managerFacilityDataDict.clear();
  managerDataDict.clear();
  needCountDict.clear();
  facilityDataDict.clear();
  facilityTdDict.clear();
  orderDict.clear();
  slotWaitList.clear();
  themeManagerList.clear();
  productList.clear();
  rewardGlobalManagerIdx = -1;
  speedGlobalManagerIdx = -1;
}

// ---------------------------------------------------------------- the mode

void SeasonalSystem::EnterSeasonal() {
  // Prepares the mode in order: a stage that fits the running theme, the entry logs, the milestone
  // values, then table data, missions, packages and supplies. Later parts read what the earlier
  // ones set.
  InitEnter = false;
  UserDataSeasonal* data = userData();
  if (!ThemeTd || !data) {
    engine::Log::Warning("SeasonalSystem: the seasonal mode is entered without a running theme; no stage is built");
    return;
  }
  const int theme = ThemeTd->theme();
  SeasonalStageData* stage = Stage();
  // A stage is kept only if it belongs to the current run and has a first manager; the null test
  // also covers the access to that manager just below.
  bool rebuild = !stage || stage->countNum != data->count || stage->managerList.empty() || !stage->managerList[0];
  if (!rebuild) {
    const auto* managers = tables_.GetTable<Seasonal_Manager_Info>();
    // The first manager stands for the whole list: if its row is gone or belongs to another theme,
    // the saved stage no longer fits the table and is rebuilt.
    const Seasonal_Manager_InfoData* first = managers ? managers->GetData(stage->managerList[0]->idx) : nullptr;
    rebuild = !first || first->theme_index() != theme;
  }
  if (rebuild) {
    if (hooks.resetPackages) hooks.resetPackages();
    else ResetPackages();
    productList.clear();
    auto fresh = std::make_shared<SeasonalStageData>();
    data->StageData = fresh;
    fresh->InitStageData(data->count, theme, tables_);
    ClearCachingData();
    if (neighbours_.initTrophies) {
      neighbours_.initTrophies();
    } else if (GameRoot* root = GameRoot::GetInstance()) {
      root->TrophySystem().Init();
    }
    SendEnterFirstLog();
    // Reset after the first-entry log and before SendEnterLog, which adds 1, so the entry count
    // starts afresh with each rebuilt stage.
    userData_.ResetRecordCount(Count::SeasonalJoinEveryCnt);
    // Replacing StageData may have freed the old stage, so the code below must use the new
    // pointer.
    stage = fresh.get();
  }
  SendEnterLog();

  const auto* steps = tables_.GetTable<Seasonal_Step>();
  const int step = stage->mileStoneStep.Value();
  // The current step is measured from the target of the one before: at step 3 the base is the
  // target of step 2, and at step 1 it is 0.
  const Seasonal_StepData* previous = steps && step > 1 ? steps->GetData({theme, step - 1}) : nullptr;
  mileStoneBase = previous ? previous->step_target_value() : engine::BigInteger(0);
  curStep = steps ? steps->GetData({theme, step}) : nullptr;
  // Counted at every entry: a later theme may have another number of steps.
  stepMax_ = -1;
  if (steps)
    for (const auto& row : steps->DataList())
      if (row && row->theme_index() == theme) stepMax_ = std::max(stepMax_, row->step());
  // True only at the last step with its target met. If the last step is 5 with a target of 1000,
  // money of 1000 at step 5 completes it, while step 4 does not count however much money there is.
  isStepComplete = curStep && step >= stepMax_ && stage->mileStoneMoney.Value() >= curStep->step_target_value();

  SetTableData();
  if (hooks.setupMissions) hooks.setupMissions();
  else InitMission();
  if (hooks.subscribePackages) hooks.subscribePackages();
  else SubscribePackage();
  // UpdateOneSecond skips the elixir cooldown while this is true, so clearing it has the cooldown
  // worked out again after entry.
  isReadyElixirSupply.SetValue(false);
  CalculateGoldSupplyReward();
  CheckSupply();
}

void SeasonalSystem::ClearSystem() {
  if (hooks.disposePackages) hooks.disposePackages();
  else DisposePackages();
}

// Expects one call a second: the gold timer falls by 1 at each call, while the elixir cooldown is
// taken from the clock and doesn't depend on the number of calls.
void SeasonalSystem::UpdateOneSecond() {
  SeasonalStageData* stage = Stage();
  if (!stage) return;
  if (IsActiveElixirSupply.Value() && !isReadyElixirSupply.Value() && stage->elixirSupplyData) {
    elixirSupplyCooltime.SetValue(SecondsBetween(TimeSystem::GetCurTime(), stage->elixirSupplyData->CoolTime));
    isReadyElixirSupply.SetValue(elixirSupplyCooltime.Value() < 1);
  }
  if (!IsActiveGoldSupply.Value() || !stage->goldSupplyData) return;
  SeasonalGoldSupplyData& gold = *stage->goldSupplyData;
  // The daily limit was reached: no more offers until the daily reset.
  if (gold.RemainTime.Value() == INT32_MAX) return;
  // Raising the value to at least INT32_MIN + 1 before subtracting keeps the decrement from
  // overflowing.
  gold.RemainTime.SetValue(std::max(gold.RemainTime.Value(), INT32_MIN + 1) - 1);
  if (gold.RemainTime.Value() > 0) return;
  CalculateGoldSupplyReward();
  // At zero the timer changes phase: an offer lasts seasonal_gold_supply_time, the pause after it
  // seasonal_gold_supply_cooltime. An offer that runs out always gives way to the pause, but a
  // pause ends only if there is gold to offer; with a reward of 0 nothing flips and the test is
  // repeated every second.
  if (gold.isWait.Value() || goldSupplyReward.Value() > 0) {
    gold.isWait.SetValue(!gold.isWait.Value());
    // Reads the flag after the flip above, so the time set is that of the phase now beginning.
    gold.RemainTime.SetValue(gold.isWait.Value() ? seasonal_gold_supply_time : seasonal_gold_supply_cooltime);
  }
}

void SeasonalSystem::GetPushData(int /*day*/, int& time, std::string& title, int& themeIdx) const {
  time = -1;
  title.clear();
  themeIdx = -1;
}

// ---------------------------------------------------------------- analytics

void SeasonalSystem::AddManagerParameters(std::vector<KrParameter>& args) const {
  const SeasonalStageData* stage = Stage();
  if (!stage) return;
  for (const auto& manager : stage->managerList) {
    if (!manager) continue;
    // A manager with index 12 is sent as man_12. Below level 1 the key still goes out, but without
    // a value.
    std::string key = fmt::format("man_{}", manager->idx);
    if (manager->level.Value() >= 1)
      args.emplace_back(std::move(key), int64_t{manager->level.Value()});
    else
      args.push_back(KrParameter::WithoutValue(std::move(key)));
  }
}

namespace {

// The parameters shared by the seasonal logs. The event_id is the run's count, so two runs of one
// theme can be told apart; main_stage is -1 without main data.
std::vector<KrParameter> Head(const UserDataSystem& user, const UserDataSeasonal& data) {
  std::vector<KrParameter> args;
  args.emplace_back("event_id", int64_t{data.count});
  args.emplace_back("stage", int64_t{data.themeIdx});
  args.emplace_back("main_stage", int64_t{user.mainData ? user.mainData->CurStageIdx : -1});
  return args;
}

void Send(const std::string& name, std::vector<KrParameter> args) {
  std::vector<KrParameter> list = std::move(args);
  KrAnalyticsProp::AllEvent(IngameEventType::None, name, std::move(list));
}

}  // namespace

// Called only when EnterSeasonal builds a stage. The counter is raised before it is read, so the
// log includes this entry.
void SeasonalSystem::SendEnterFirstLog() {
  const UserDataSeasonal* data = userData();
  if (!data) return;
  userData_.AddRecordCount(Count::SeasonalJoinFirstCnt, 1);
  auto args = Head(userData_, *data);
  args.emplace_back("count", int64_t{userData_.GetRecordCount(Count::SeasonalJoinFirstCnt)});
  Send("m_season_enter", std::move(args));
}

void SeasonalSystem::SendEnterLog() {
  const UserDataSeasonal* data = userData();
  if (!data) return;
  userData_.AddRecordCount(Count::SeasonalJoinEveryCnt, 1);
  auto args = Head(userData_, *data);
  args.emplace_back("enter", int64_t{userData_.GetRecordCount(Count::SeasonalJoinEveryCnt)});
  Send("m_season_enter_day", std::move(args));
}

// Reports the entry count without raising it. Without a stage, as when the player never entered
// the mode, nothing is sent.
void SeasonalSystem::SendEndLog() {
  const UserDataSeasonal* data = userData();
  const SeasonalStageData* stage = Stage();
  if (!ThemeTd || !data || !stage) return;
  auto args = Head(userData_, *data);
  args.emplace_back("enter", int64_t{userData_.GetRecordCount(Count::SeasonalJoinEveryCnt)});
  args.emplace_back("section", int64_t{stage->mileStoneStep.Value()});
  AddManagerParameters(args);
  Send("m_season_end", std::move(args));
}

void SeasonalSystem::SendExitLog() {
  const UserDataSeasonal* data = userData();
  const SeasonalStageData* stage = Stage();
  if (!data || !stage) return;
  auto args = Head(userData_, *data);
  args.emplace_back("enter", int64_t{userData_.GetRecordCount(Count::SeasonalJoinEveryCnt)});
  args.emplace_back("section", int64_t{stage->mileStoneStep.Value()});
  Send("m_season_exit", std::move(args));
}

void SeasonalSystem::SendMileStoneLog() {
  const UserDataSeasonal* data = userData();
  const SeasonalStageData* stage = Stage();
  if (!data || !stage) return;
  auto args = Head(userData_, *data);
  args.emplace_back("section", int64_t{stage->mileStoneStep.Value()});
  for (const auto& facility : stage->facilityData) {
    if (!facility) continue;
    // The key carries the index of the facility's manager, not that of the facility; the value is
    // 1 for automatic and 0 otherwise.
    args.emplace_back(fmt::format("auto_idx_{}", GetFacilityManagerIdx(facility->idx)),
                      int64_t{facility->isAuto.Value() ? 1 : 0});
  }
  AddManagerParameters(args);
  Send("m_season_section", std::move(args));
}

}  // namespace Kestrune
