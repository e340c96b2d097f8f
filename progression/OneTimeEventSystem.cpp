/*
 * Runs a timed event from start to end: it opens a saved record, collects points from the growth
 * of the academy, turns them into levels, grants step rewards and moves on to the next event. Init
 * comes first, since it loads the reward rows and fits the record's flags to them. CurEvent and
 * CurUserData are set and cleared together, and most methods do nothing while they are empty.
 * Points gather in SavePoint, FeedEnemy moves them into Point, and a full level raises Level.
 * Closing and opening go through a popup queue, guarded by alive_ where a callback touches this
 * object.
 */
#include "progression/OneTimeEventSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/tables/DefineExtension.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/MissionTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Transform.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/PageOnetimeEvent.h"
#include "progression/PopupEventOnetimeClear.h"
#include "progression/PopupEventOnetimeEnd.h"
#include "progression/PopupEventOnetimeOpen.h"
#include "services/KrAnalyticsProp.h"
#include "shop/ShopSystem.h"
#include "ui/GameNotificationSystem.h"
#include "ui/GetRewardBaggage.h"
#include "ui/PopupGetReward.h"
#include "ui/HUDTotal.h"

namespace Kestrune {

namespace {

using Category = GameNotificationSystem::NotificationCategory;

// Position matters: PointValue uses the number of an AddPointType as the index into the values
// read with these keys. Reordering the keys or the enum alone would give sources the wrong points.
const char* const kPointKeys[] = {
    "onetime_event_get_currency_01", "onetime_event_get_currency_02", "onetime_event_get_currency_03",
    "onetime_event_get_currency_04", "onetime_event_get_currency_05", "onetime_event_get_currency_06",
};

Tables* TablesNow() { return Tables::Instance(); }

const Onetime_Event* EventTable() {
  Tables* tables = TablesNow();
  return tables ? tables->GetTable<Onetime_Event>() : nullptr;
}

// Null for an unknown key as well as for a missing table. The row belongs to the table and is not
// to be kept beyond it.
const Onetime_EventData* EventRow(int key) {
  const Onetime_Event* table = EventTable();
  return table ? table->GetData(key) : nullptr;
}

UserDataSystem* User() { return GameSystems::Current().UserData; }

StageData* MainStage() {
  UserDataSystem* user = User();
  return user && user->mainData ? user->mainData->StageData.get() : nullptr;
}

HUDTotal* Hud() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? root->UISystem().GetUI<HUDTotal>() : nullptr;
}

// With a game root its own mode decides; without one, the mode held by GameSystems is used.
bool MainMode() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? root->CurGameType == GameType::Main : GameSystems::Current().CurGameType == GameType::Main;
}

// Runs `action` through the quiet-screen queue; without a root, at once.
void Queue(std::function<void(std::function<void()>)> action) {
  // The action receives a continuation and must call it when it has finished, on its early exits
  // too, so that the queue can move on. Entries from this system share one order value.
  if (GameRoot* root = GameRoot::GetInstance()) {
    root->WaitNoPopupCallback(std::move(action), OneTimeEventSystem::kPopupOrder);
    return;
  }
  // An empty continuation lets the same action run without a queue. It then runs inside this call,
  // so its effects are in place when Queue returns.
  action([] {});
}

void HidePage() {
  GameRoot* root = GameRoot::GetInstance();
  if (PageOnetimeEvent* page = root ? root->UISystem().GetUI<PageOnetimeEvent>() : nullptr) page->Hide();
}

// The leading parameters shared by this system's event logs; callers append their own. The level
// is the stage's fame, or 0 when there is no stage.
std::vector<KrParameter> StageParameters() {
  const StageData* stage = MainStage();
  return {KrParameter("stage", int64_t{ProjectUtility::GetLogMainStage()}),
          KrParameter("lv", int64_t{stage ? stage->FamePoint.Value() : 0})};
}

}  // namespace

// Delayed callbacks hold a weak pointer to this flag and check it before they use the captured
// this, because a popup or a point effect may finish after the system is gone.
OneTimeEventSystem::OneTimeEventSystem() : alive_(std::make_shared<bool>(true)) {}

OneTimeEventSystem::~OneTimeEventSystem() {
  *alive_ = false;
  disposables_.Clear();
  openDisposable_.Clear();
}

// Leaves endDate and isAllRewarded as they were. That does not open the event, because
// IsEnableEnter asks for CurEvent and CurUserData as well.
void OneTimeEventSystem::ClearCurrent() {
  CurEvent = nullptr;
  CurUserData.reset();
}

// Can be run again, and is run again when the content opens. Dropping the old subscriptions first
// keeps a repeated Init from watching the same rooms twice and paying points twice.
void OneTimeEventSystem::Init() {
  disposables_.Clear();
  openDisposable_.Clear();
  ContentsOpenSystem* contents = GameSystems::Current().ContentsOpenSystem;
  if (!contents || !contents->IsOpen(ContentsOpenIndex::OneTime)) {
    ClearCurrent();
    // While the content is closed nothing else is set up. The subscription is kept in its own
    // group, and the Init that it triggers clears it.
    if (contents) contents->Subscribe(ContentsOpenIndex::OneTime, [this] { Init(); }, &openDisposable_);
    return;
  }

  // The reward rows first: a record is fitted to them before its flags are read.
  BuildRewardDict();
  ClearCurrent();
  const engine::DateTime now = TimeSystem::GetCurTime();
  UserDataSystem* user = User();
  if (user && user->OneTimeEvents.empty()) {
    StartNewOneTime();
  } else if (user && user->OneTimeEvents.front()) {
    // The newest record is at the front, because StartNewOneTime inserts there. Older ones stay
    // behind it so that purchases for them can still be delivered.
    const std::shared_ptr<OneTimeEventSaveData> record = user->OneTimeEvents.front();
    FitStepFlags(*record);
    endDate = record->EndDate;
    const Onetime_EventData* row = EventRow(record->TableDataIndex);
    // Tested before the end date, so an event with its last reward taken closes as completed even
    // if its time has also run out.
    const bool allTaken = std::all_of(record->GetStepReward.begin(), record->GetStepReward.end(),
                                      [](bool taken) { return taken; });
    if (allTaken) {
      ShowOneTimeEventComplete();
    } else if (now > endDate) {
      ShowOneTimeEventEnd(row, true);
    } else if (!row) {
      // A record must not run without its row: it ends like an expired one, and the next takes a row that exists.
      engine::Log::Warning("OneTimeEventSystem: event {} names Onetime_Event row {}, which does not exist; it ends",
                           record->Idx, record->TableDataIndex);
      ShowOneTimeEventEnd(nullptr, true);
    } else {
      CurEvent = row;
      CurUserData = record;
    }
  }
  // The event can be current by now in several ways: resumed above, newly started, or started by a
  // queue entry that ran at once because there is no game root.
  if (CurEvent && CurUserData) {
    endDate = CurUserData->EndDate;
    UpdateOneSeconds();
  }
  RefreshHud();
  ReadPointValues();
  // A stored snapshot, refreshed here and in StartNewOneTime. IsEnableEnter reads this copy, not
  // the live flags.
  isAllRewarded = IsAllRewarded();
  SubscribeSources();
}

// Indexes the rows by level and finds the highest level. The pointers refer to table rows and are
// not owned. If two rows share a level, the later one wins.
void OneTimeEventSystem::BuildRewardDict() {
  CurRewardDict.clear();
  MaxLevel = 0;
  Tables* tables = TablesNow();
  const auto* rewards = tables ? tables->GetTable<Onetime_Event_Reward>() : nullptr;
  if (!rewards) return;
  for (const auto& row : rewards->DataList()) {
    if (!row) continue;
    CurRewardDict[row->level()] = row.get();
    MaxLevel = std::max(MaxLevel, row->level());
  }
}

void OneTimeEventSystem::FitStepFlags(OneTimeEventSaveData& record) const {
  // Flags are indexed by level and level 0 has one too, so a MaxLevel of 10 needs 11 flags.
  // Without reward rows the size is unknown, and the record is left alone instead of being cut
  // down.
  const size_t rows = CurRewardDict.empty() ? 0 : static_cast<size_t>(MaxLevel) + 1;
  if (rows == 0 || record.GetStepReward.size() == rows) return;
  if (record.GetStepReward.size() > rows) {
    engine::Log::Warning("OneTimeEventSystem: event {} holds {} step flags for {} reward rows; the surplus is dropped",
                         record.Idx, record.GetStepReward.size(), rows);
    record.GetStepReward.resize(rows);
    return;
  }
  // Saves from before the level-0 row hold one flag fewer; the steps they lack are unclaimed.
  engine::Log::Warning("OneTimeEventSystem: event {} holds {} step flags for {} reward rows; the missing steps are "
                       "unclaimed",
                       record.Idx, record.GetStepReward.size(), rows);
  // In an empty list the flag of level 0 must start as taken, since IsEnableReward looks for an
  // unclaimed step whose predecessor is claimed. The remaining levels are filled with false.
  if (record.GetStepReward.empty()) record.GetStepReward.push_back(true);
  record.GetStepReward.resize(rows, false);
}

void OneTimeEventSystem::ReadPointValues() {
  Tables* tables = TablesNow();
  const Define* define = tables ? tables->GetTable<Define>() : nullptr;
  for (size_t i = 0; i < pointValues_.size(); ++i) {
    if (!define || !define->GetData(kPointKeys[i])) {
      engine::Log::Warning("OneTimeEventSystem: Define row \"{}\" is missing; its source earns 0 points", kPointKeys[i]);
      pointValues_[i] = 0;
      continue;
    }
    // The conversion to int drops a fraction, so a table value of 2.9 would earn 2.
    pointValues_[i] = static_cast<int>(DefineExtension::FValue(define, kPointKeys[i]));
  }
}

// A type outside the table of values earns 0 instead of reading past its end.
int OneTimeEventSystem::PointValue(AddPointType type) const {
  const int i = static_cast<int>(type);
  return i >= 0 && i < static_cast<int>(pointValues_.size()) ? pointValues_[static_cast<size_t>(i)] : 0;
}

// Creates the next record, puts it at the front of the saved list and makes it current. It shows
// nothing and does not save by itself.
void OneTimeEventSystem::StartNewOneTime() {
  UserDataSystem* user = User();
  Tables* tables = TablesNow();
  if (!user || !tables) return;
  auto& list = user->OneTimeEvents;
  // A shared copy keeps the previous record usable after the insertion and trimming below.
  const std::shared_ptr<OneTimeEventSaveData> previous = list.empty() ? nullptr : list.front();

  auto record = std::make_shared<OneTimeEventSaveData>();
  record->CreateNew(previous ? previous->Idx + 1 : 1, *tables);
  const Define* define = tables->GetTable<Define>();
  const auto* termRow = define ? define->GetData("onetime_event_term") : nullptr;
  const int term = termRow ? termRow->value() : 0;
  // Counts from midnight of the present day, so the hour of the start has no effect. With a term
  // of 3, an event started on Monday at 15:00 ends on Thursday at 09:00. A missing term row counts
  // as 0 days.
  record->EndDate = TimeSystem::GetCurTime().Date().AddDays(term).AddHours(9);
  list.insert(list.begin(), record);
  // Trimming drops the oldest records. A bought step of a dropped record can no longer be
  // delivered, because FindRecord searches this list.
  if (list.size() > static_cast<size_t>(oldOneTimeDataSaveMax)) list.resize(oldOneTimeDataSaveMax);

  const int previousRow = previous ? previous->TableDataIndex : -1;
  // Events take the table rows in order of index: after row 4 comes row 5, and when that does not
  // exist the first row of the table follows. With no previous record the search begins at row 0.
  const Onetime_EventData* row = EventRow(previousRow + 1);
  if (!row) {
    const Onetime_Event* table = EventTable();
    row = table && !table->DataList().empty() ? table->DataList().front().get() : nullptr;
  }
  if (!row) engine::Log::Warning("OneTimeEventSystem: table Onetime_Event has no row; event {} has none", record->Idx);
  record->TableDataIndex = row ? row->index() : 0;
  CurEvent = row;
  // Without a row the record stays in the list but does not become current, which keeps CurEvent
  // and CurUserData both empty.
  CurUserData = row ? record : nullptr;
  endDate = record->EndDate;
  isAllRewarded = IsAllRewarded();
}

void OneTimeEventSystem::UpdateOneSeconds() {
  if (!CurEvent || !CurUserData) return;
  const engine::DateTime now = TimeSystem::GetCurTime();
  const double seconds = (endDate - now).TotalSeconds();
  // The range is limited while the value is still a double, because converting one that does not
  // fit into int is undefined. 90.7 seconds give 90; after the end the value may be negative.
  const double clamped = std::clamp(std::trunc(seconds), static_cast<double>(std::numeric_limits<int>::min()),
                                    static_cast<double>(std::numeric_limits<int>::max()));
  RemindTimeProp.SetValue(static_cast<int>(clamped));
  // At the exact end moment the event is not closed yet, although IsEnableEnter already refuses
  // entry; closing needs a later time.
  if (now > endDate) ShowOneTimeEventEnd(CurEvent, true);
}

// ---------------------------------------------------------------- closing flows

void OneTimeEventSystem::ShowOneTimeEventEnd(const Onetime_EventData* row, bool startNext) {
  // Cleared before the popup is queued. Otherwise each later UpdateOneSeconds past the end would
  // queue one more end popup.
  ClearCurrent();
  RefreshBadges(true);
  // The number is taken now, since the queued action may run much later. That action uses nothing
  // of this object, so it needs no alive check.
  const int eventIndex = row ? row->index() : -1;
  Queue([eventIndex](std::function<void()> next) {
    GameRoot* root = GameRoot::GetInstance();
    if (!root) {
      if (next) next();
      return;
    }
    HidePage();
    root->UISystem().OpenUI<PopupEventOnetimeEnd>([eventIndex](PopupEventOnetimeEnd* popup) { popup->Set(eventIndex); },
                                                 [next] {
                                                   if (next) next();
                                                 });
  });
  // Queued separately, after the entry for the end popup, so the new record is not created in this
  // call when a queue is available.
  if (startNext) ShowOneTimeEventStart();
}

// The clear popup opens directly, while the start of the next event goes through the queue and
// waits for its turn.
void OneTimeEventSystem::ShowOneTimeEventComplete() {
  ClearCurrent();
  RefreshBadges(true);
  HidePage();
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().OpenUI<PopupEventOnetimeClear>();
  ShowOneTimeEventStart();
}

// The new record is created when the queued action runs, not when this is called. Until then no
// event is current and points are refused.
void OneTimeEventSystem::ShowOneTimeEventStart() {
  std::weak_ptr<bool> alive = alive_;
  Queue([this, alive](std::function<void()> next) {
    const auto live = alive.lock();
    if (!live || !*live) {
      // The continuation is called even when the system is gone; otherwise entries queued behind
      // this one would stay blocked.
      if (next) next();
      return;
    }
    StartNewOneTime();
    UpdateOneSeconds();
    RefreshBadges(true);
    GameRoot* root = GameRoot::GetInstance();
    // Outside the main mode, or without an event row, the event starts without its popup and the
    // HUD button alone is refreshed.
    if (!root || !MainMode() || !CurEvent) {
      RefreshHud();
      if (next) next();
      return;
    }
    root->UISystem().OpenUI<PopupEventOnetimeOpen>([](PopupEventOnetimeOpen* popup) { popup->Set(false); },
                                                   [next] {
                                                     if (HUDTotal* hud = Hud()) hud->CheckOneTimeBtn();
                                                     if (next) next();
                                                   });
  });
}

// ---------------------------------------------------------------- points

void OneTimeEventSystem::AddPoint(AddPointType type) {
  // Listeners hear of the action even when no event is running and no points are paid.
  OnAddPoint.Emit(type);
  const int value = PointValue(type);
  // Decided before the points are handed over, with the same conditions as the overload below, so
  // an entry is logged for an event that could take points at that time.
  const bool counted = IsEnableEnter() && CurUserData->Level.Value() < MaxLevel;
  // Points for a promoted student are booked at once; the other types use the flying effect.
  AddPoint(value, type != AddPointType::PromoteStudent);
  if (!counted) return;
  std::vector<KrParameter> args = StageParameters();
  args.emplace_back("event_type", int64_t{CurEvent ? CurEvent->index() : -1});
  args.emplace_back("place", int64_t{static_cast<int>(type)});
  args.emplace_back("cnt", int64_t{value});
  KrAnalyticsProp::AllEvent(IngameEventType::None, "m_onetime_cur", std::move(args));
}

void OneTimeEventSystem::AddPoint(int value, bool showEffect) {
  if (!IsEnableEnter() || CurUserData->Level.Value() >= MaxLevel) return;
  if (!showEffect) {
    OneTimeEventSaveData& user = *CurUserData;
    // SavePoint is the reserve. It does not advance the level until FeedEnemy moves it into Point.
    user.SavePoint.SetValue(user.SavePoint.Value() + value);
    RefreshBadges(false);
    return;
  }
  HUDTotal* hud = Hud();
  engine::Transform* button = hud ? hud->GetOneTimeBtnTrans() : nullptr;
  if (!hud) return;
  GameRoot* root = GameRoot::GetInstance();
  const InGameMode* mode = root ? root->InGameSystem().CurInGame.Get() : nullptr;
  const engine::Vector3 start = mode ? mode->CenterPos() : engine::Vector3{};
  // Without a button the effect starts and ends at the same place; the points are still booked
  // when it finishes.
  const engine::Vector3 end = button ? button->position() : start;
  // Remembers which record the points were meant for. The landing callback compares it with the
  // current one, so points do not slip into the next event.
  std::weak_ptr<OneTimeEventSaveData> target = CurUserData;
  std::weak_ptr<bool> alive = alive_;
  ProjectUtility::PlayBagGoodsEffect(
      start, end, Config::TypeCurrency, CurEvent->need_currency_index(), engine::BigInteger(value),
      static_cast<int>(GetRewardBaggage::PointMode::OneTime), [this, alive, target, value] {
        const auto live = alive.lock();
        const auto record = target.lock();
        // The event may have ended, or another begun, while the points were in the air.
        if (!live || !*live || !record || !CurEvent || CurUserData != record) return;
        record->SavePoint.SetValue(record->SavePoint.Value() + value);
        RefreshBadges(false);
      });
}

// Moves points from the reserve into the current level, at most count and at most what the level
// lacks. With 10 needed, Point at 7, 5 in reserve and a count of 20, 3 are fed: the level is full
// and 2 stay in reserve.
void OneTimeEventSystem::FeedEnemy(int count) {
  if (!CurUserData || count < 1) return;
  OneTimeEventSaveData& user = *CurUserData;
  if (user.SavePoint.Value() < 1) return;
  const int level = user.Level.Value();
  const auto it = CurRewardDict.find(level);
  // At MaxLevel, or without a reward row for the level, there is no target to fill, so the reserve
  // is left untouched.
  if (level >= MaxLevel || it == CurRewardDict.end() || !it->second) return;
  const int missing = std::max(0, it->second->mission_count() - user.Point.Value());
  const int fed = std::min({count, user.SavePoint.Value(), missing});
  user.SavePoint.SetValue(user.SavePoint.Value() - fed);
  user.Point.SetValue(user.Point.Value() + fed);
  if (user.Point.Value() < it->second->mission_count()) {
    RefreshBadges(false);
    return;
  }
  // One call raises the level by one at most, and the next level starts from 0 points. What is
  // left in the reserve waits for another call.
  user.Level.SetValue(level + 1);
  user.Point.SetValue(0);
  // A new level can make a step claimable, so the step badge is refreshed too. The partial case
  // above refreshes the points badge alone.
  RefreshBadges(true);
  if (!IsEnableEnter()) return;
  std::vector<KrParameter> args = StageParameters();
  args.emplace_back("event_type", int64_t{CurEvent->index()});
  args.emplace_back("idx", int64_t{user.Level.Value()});
  KrAnalyticsProp::AllEvent(IngameEventType::None, "m_onetime_lv_up", std::move(args));
  if (user.Level.Value() == MaxLevel) {
    std::vector<KrParameter> max = StageParameters();
    max.emplace_back("event_type", int64_t{CurEvent->index()});
    KrAnalyticsProp::AllEvent(IngameEventType::None, "m_onetime_lv_max", std::move(max));
  }
}

// ---------------------------------------------------------------- steps and logs

void OneTimeEventSystem::SetReward(int level) {
  // Marks a step as taken and logs it; it hands out nothing. GrantStep gives the rewards before it
  // calls this.
  if (!CurUserData || level < 0 || level >= static_cast<int>(CurUserData->GetStepReward.size())) return;
  OneTimeEventSaveData& user = *CurUserData;
  user.GetStepReward[static_cast<size_t>(level)] = true;
  RefreshBadges(true);
  // Still true right after the last step is marked, because the stored isAllRewarded is not
  // updated here. Updating it above would suppress the logs of the final step.
  if (IsEnableEnter()) {
    std::vector<KrParameter> args = StageParameters();
    args.emplace_back("event_type", int64_t{CurEvent->index()});
    args.emplace_back("idx", int64_t{level});
    KrAnalyticsProp::AllEvent(IngameEventType::None, "m_onetime_mission_clear", std::move(args));
    if (level == MaxLevel) {
      std::vector<KrParameter> all = StageParameters();
      all.emplace_back("event_type", int64_t{CurEvent->index()});
      all.emplace_back("count", int64_t{user.enterCount});
      KrAnalyticsProp::AllEvent(IngameEventType::None, "m_onetime_mission_all_clear", std::move(all));
    }
  }
  RefreshHud();
  if (UserDataSystem* data = User()) data->Save(false);
}

// Kept apart from SetReward, so marking the last step does not close the event by itself. The
// CurEvent test stops a second call from completing an event that is already closed.
void OneTimeEventSystem::CheckLastReward(int level) {
  if (level == MaxLevel && CurEvent) ShowOneTimeEventComplete();
}

void OneTimeEventSystem::SendEnterLog() {
  if (!CurUserData || !CurEvent) return;
  OneTimeEventSaveData& user = *CurUserData;
  // Despite the name, true means that the first opening has already been logged, so the start
  // entry goes out once per record.
  if (!user.isFirstOpen) {
    user.isFirstOpen = true;
    UserDataSystem* data = User();
    std::vector<KrParameter> args = StageParameters();
    args.emplace_back("count", int64_t{data ? static_cast<int64_t>(data->OneTimeEvents.size()) : 0});
    args.emplace_back("event_type", int64_t{CurEvent->index()});
    KrAnalyticsProp::AllEvent(IngameEventType::None, "m_onetime_event_start", std::move(args));
  }
  // Raised before the log, so the first entry reports 1. The count is saved with the record and
  // appears again in the all-clear log.
  user.enterCount += 1;
  std::vector<KrParameter> args = StageParameters();
  args.emplace_back("event_type", int64_t{CurEvent->index()});
  args.emplace_back("count", int64_t{user.enterCount});
  KrAnalyticsProp::AllEvent(IngameEventType::None, "m_onetime_enter_day", std::move(args));
  if (UserDataSystem* data = User()) data->Save(false);
}

void OneTimeEventSystem::SendPurchaseLog(int level) {
  Tables* tables = TablesNow();
  const Shop_Data* shop = tables ? tables->GetTable<Shop_Data>() : nullptr;
  int count = 0;
  // Stopping at the first higher level relies on the dictionary being ordered by level. If rows 2,
  // 5 and 8 have a shop entry, buying step 5 gives a count of 2 and the log name
  // m_onetime_purchase_2.
  for (const auto& [rowLevel, row] : CurRewardDict) {
    if (rowLevel > level) break;
    if (row && shop && shop->GetData(row->shop_index())) ++count;
  }
  KrAnalyticsProp::AllEvent(IngameEventType::None, "m_onetime_purchase_" + std::to_string(count),
                            std::vector<KrParameter>{});
}

// ---------------------------------------------------------------- step grants

std::vector<Config::RewardInfo> OneTimeEventSystem::StepRewards(int level, int managerIndex) const {
  std::vector<Config::RewardInfo> out;
  const auto it = CurRewardDict.find(level);
  const Onetime_Event_RewardData* row = it != CurRewardDict.end() ? it->second : nullptr;
  if (!row) return out;
  Tables* tables = TablesNow();
  const engine::BigInteger income = ProjectUtility::GetAcademyReward();
  // Merges entries with the same type and index, so two money rewards become one entry holding
  // their sum.
  auto add = [&out](int type, int idx, const engine::BigInteger& value) {
    for (auto& entry : out)
      if (entry.type == type && entry.idx == idx) {
        entry.value = entry.value + value;
        return;
      }
    out.emplace_back(type, idx, value);
  };
  const auto& types = row->reward_type();
  // Type, index and value are parallel lists matched by position. The type list sets the length,
  // and a missing index or value counts as 0.
  for (size_t i = 0; i < types.size(); ++i) {
    const int type = types[i];
    const int idx = i < row->reward_index().size() ? row->reward_index()[i] : 0;
    const engine::BigInteger amount(i < row->reward_value().size() ? row->reward_value()[i] : 0);
    // This index stands for a manager to be chosen, so it is resolved before the type is
    // considered. The record's choice is used if it is at least 1, otherwise a random row of the
    // legendary managers.
    if (idx == kManagerChoice) {
      int manager = managerIndex;
      if (manager < 1) {
        const auto* legends = tables ? tables->GetTable<Legendary_Manager_Info>() : nullptr;
        if (legends && !legends->DataList().empty()) {
          const auto& rows = legends->DataList();
          manager = rows[static_cast<size_t>(engine::Random::Default().Range(0, static_cast<int>(rows.size())))]->index();
        }
      }
      // With no manager chosen and none to draw, the reward is left out. Because the draw is made
      // anew on each call, a caller that shows and grants the rewards must use one and the same
      // list, as GrantStep does.
      if (manager >= 1) add(static_cast<int>(Config::RewardType::Manager), manager, amount);
      continue;
    }
    if (type == static_cast<int>(Config::RewardType::Item)) {
      const auto* items = tables ? tables->GetTable<Item_Data>() : nullptr;
      const Item_DataData* item = items ? items->GetData(idx) : nullptr;
      // Items of type 1 are paid out as money: with an income of 1000, an item value of 2 and an
      // amount of 3, 6000 is added.
      if (item && item->type() == 1)
        add(Config::TypeCurrency, Config::IdMoney, income * engine::BigInteger(item->value()) * amount);
      continue;
    }
    // A money amount is a multiple of the academy's income, so 5 at an income of 1000 gives 5000.
    // Other rewards keep the table's amount.
    add(type, idx, type == Config::TypeCurrency && idx == Config::IdMoney ? amount * income : amount);
  }
  return out;
}

std::vector<Config::RewardInfo> OneTimeEventSystem::GrantStep(const std::shared_ptr<OneTimeEventSaveData>& record,
                                                              int level) {
  // An already taken step gives an empty list, which is what keeps a repeated delivery from paying
  // twice. Levels outside the flags or without a reward row end the same way.
  if (!record || level < 0 || level >= static_cast<int>(record->GetStepReward.size()) ||
      record->GetStepReward[static_cast<size_t>(level)] || !CurRewardDict.count(level))
    return {};
  std::vector<Config::RewardInfo> rewards = StepRewards(level, record->ManagerIndex);
  PopupGetReward::GrantAll(rewards, Config::GemLogPlace::onetime, "OneTimeEventSystem");
  // SetReward works on the current record alone. For an older one the flag is set and saved
  // directly, without the logs and badges of the running event.
  if (record == CurUserData) {
    SetReward(level);
  } else {
    record->GetStepReward[static_cast<size_t>(level)] = true;
    if (UserDataSystem* data = User()) data->Save(false);
  }
  return rewards;
}

// Event 7 and step 3 give onetime:7:3. The prefix must match the name used in
// RegisterPurchaseGrant, and ParseStep accepts just the 7:3 that follows it.
std::string OneTimeEventSystem::StepPayload(int idx, int level) {
  return "onetime:" + std::to_string(idx) + ":" + std::to_string(level);
}

// Searches the older records as well as the current one, so a purchase can be matched to an event
// that has since ended.
std::shared_ptr<OneTimeEventSaveData> OneTimeEventSystem::FindRecord(int idx) const {
  if (UserDataSystem* user = User())
    for (const auto& record : user->OneTimeEvents)
      if (record && record->Idx == idx) return record;
  return nullptr;
}

namespace {
// Accepts two whole numbers around the first colon: 7:3 passes, while 7, :3, 7:3x and 7:3:1 do
// not. The used counts reject trailing characters, and the catch handles empty or overflowing
// numbers. On false, idx may already have been written.
bool ParseStep(const std::string& argument, int& idx, int& level) {
  const size_t colon = argument.find(':');
  if (colon == std::string::npos) return false;
  try {
    size_t used = 0;
    idx = std::stoi(argument.substr(0, colon), &used);
    if (used != colon) return false;
    const std::string rest = argument.substr(colon + 1);
    level = std::stoi(rest, &used);
    return used == rest.size();
  } catch (const std::exception&) {
    return false;
  }
}
}  // namespace

// Gives the shop two callbacks, one that judges whether an argument names a known step and one
// that delivers it. Both check the alive flag first, since the shop may call them after this
// system is gone.
void OneTimeEventSystem::RegisterPurchaseGrant(ShopSystem& shop) {
  std::weak_ptr<bool> alive = alive_;
  shop.RegisterPurchaseGrant(
      "onetime",
      [this, alive](const std::string& argument) {
        const auto live = alive.lock();
        int idx = 0, level = 0;
        if (!live || !*live || !ParseStep(argument, idx, level)) return false;
        const auto record = FindRecord(idx);
        // Step 0 is refused here. Whether the step was already taken is not tested at this point;
        // GrantStep does that.
        return record && level > 0 && level < static_cast<int>(record->GetStepReward.size());
      },
      [this, alive](const std::string& argument) {
        const auto live = alive.lock();
        int idx = 0, level = 0;
        if (!live || !*live || !ParseStep(argument, idx, level)) return std::vector<Config::RewardInfo>{};
        // The reward rows are read at Init; a delivery at start-up may come before it.
        if (CurRewardDict.empty()) BuildRewardDict();
        const auto record = FindRecord(idx);
        if (!record) {
          engine::Log::Warning("OneTimeEventSystem: bought step {} of event {}, which is no longer kept; nothing granted",
                               level, idx);
          return std::vector<Config::RewardInfo>{};
        }
        // An older record has not passed through the fitting in Init, and with too few flags
        // GrantStep would refuse a valid step.
        FitStepFlags(*record);
        std::vector<Config::RewardInfo> granted = GrantStep(record, level);
        // An empty list also means the step was taken before, so a repeated delivery is not logged
        // as a purchase.
        if (!granted.empty()) SendPurchaseLog(level);
        return granted;
      });
}

// ---------------------------------------------------------------- world sources

void OneTimeEventSystem::WatchLevel(const engine::ObservableValue<int>& level, bool stepOnly) {
  // Starting with the present level makes the delivery on subscribing count as no change. Without
  // it, each Init would pay points for every watched room.
  auto last = std::make_shared<int>(level.Value());
  level
      .Subscribe([this, last, stepOnly](const int& value) {
        if (value == *last) return;
        *last = value;
        // With stepOnly, the new level decides: a change to 20 earns points, a change to 21 does
        // not. Otherwise a change to another level earns them.
        if (!stepOnly)
          AddPoint(AddPointType::AddFacilitySeat);
        else if (value % 10 == 0)
          AddPoint(AddPointType::ClassroomStep);
      })
      .AddTo(disposables_);
}

// Subscribes even when no event is current. AddPoint tests that at the time of each change, so the
// watches carry over from one event to the next without being renewed.
void OneTimeEventSystem::SubscribeSources() {
  StageData* stage = MainStage();
  if (!stage) return;
  for (const auto& room : stage->ClassDataList) {
    if (!room) continue;
    const auto& levels = room->levelProp;
    if (levels.size() > static_cast<size_t>(Config::ClassLevelIndexStep) && levels[Config::ClassLevelIndexStep])
      WatchLevel(*levels[Config::ClassLevelIndexStep], true);
    if (levels.size() > static_cast<size_t>(Config::ClassLevelIndexSeat) && levels[Config::ClassLevelIndexSeat])
      WatchLevel(*levels[Config::ClassLevelIndexSeat], false);
  }
  for (const auto& house : stage->HouseDataList)
    if (house) WatchLevel(house->bed, false);
  for (const auto& cafeteria : stage->CafeteriaDataList)
    if (cafeteria) WatchLevel(cafeteria->tablelevel, false);
  for (const auto& library : stage->LibraryDataList)
    if (library) WatchLevel(library->seatlevel, false);
  // The casts give the braced list a single element type, so both rooms share the loop body.
  for (FacilityData* room : {static_cast<FacilityData*>(stage->AdmissionData.get()),
                             static_cast<FacilityData*>(stage->SortingHatData.get())}) {
    if (!room) continue;
    // Here an added slot earns the points; the levels of the slots are not watched.
    room->slotLevelProp.ObserveAdd()
        .Subscribe([this](const auto&) { AddPoint(AddPointType::AddFacilitySeat); })
        .AddTo(disposables_);
  }
}

// ---------------------------------------------------------------- badges and HUD

void OneTimeEventSystem::RefreshBadges(bool steps) const {
  GameNotificationSystem* badges = GameSystems::Current().GameNotification;
  if (!badges) return;
  // The step badge is refreshed when levels, flags or the event itself change. For a mere change
  // of points the second badge is enough.
  if (steps) badges->UpdateNotification(Category::GetOneTimeReward, -1);
  badges->UpdateNotification(Category::EnableOneTimeReward, -1);
}

void OneTimeEventSystem::RefreshHud() const {
  if (HUDTotal* hud = Hud()) hud->CheckOneTimeBtn();
}

// ---------------------------------------------------------------- questions

bool OneTimeEventSystem::IsEnableEnter() const {
  // The end moment itself is already outside. The reward condition uses the stored snapshot, so
  // taking the last step does not close the entry at once.
  return CurEvent && CurUserData && TimeSystem::GetCurTime() < endDate && !isAllRewarded;
}

// Reads the live flags, unlike the stored isAllRewarded. An empty flag list counts as all taken.
bool OneTimeEventSystem::IsAllRewarded() const {
  if (!CurEvent || !CurUserData) return false;
  for (bool taken : CurUserData->GetStepReward)
    if (!taken) return false;
  return true;
}

bool OneTimeEventSystem::IsEnableReward() const {
  // Both tests are needed: after the last step is taken, the stored snapshot may still allow entry
  // while the live flags show that nothing is left.
  if (!IsEnableEnter() || IsAllRewarded()) return false;
  const OneTimeEventSaveData& user = *CurUserData;
  const int level = user.Level.Value();
  // Counts the reserve together with the points already fed, so it reports that feeding could fill
  // the level: 6 fed and 4 in reserve meet a mission_count of 10.
  if (auto it = CurRewardDict.find(level); it != CurRewardDict.end() && it->second &&
                                           user.SavePoint.Value() + user.Point.Value() >= it->second->mission_count())
    return true;
  // Flag 0 is always set, so the search starts at the first step.
  const std::vector<bool>& steps = user.GetStepReward;
  // Finds a step that the level has reached and that is next in line. At level 3 with steps 0 and
  // 1 taken, step 2 qualifies because step 1 is claimed; step 3 must wait for step 2.
  for (size_t i = 1; i < steps.size(); ++i)
    if (!steps[i] && level >= static_cast<int>(i) && steps[i - 1]) return true;
  return false;
}

}  // namespace Kestrune
