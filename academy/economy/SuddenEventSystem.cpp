/*
 * Runs the academy's timed events, one at a time, from a tick meant to come once a second. Create
 * loads the settings, works out which kinds are unlocked and restores a saved event; it has to run
 * before events can be drawn. While nothing is active the tick fills a cool-down and then lets
 * MakeEvent draw a row, and while an event is active it counts the time down. The state lives
 * twice, in the saved SuddenEventData and in observable values, and the methods that change an
 * event update both. GetReward clears the event, after which the cool-down runs again.
 */
#include "academy/economy/SuddenEventSystem.h"

#include <algorithm>
#include <string>

#include "academy/economy/MagicStoneSystem.h"
#include "academy/screens/PopupEventRally.h"
#include "academy/screens/PopupEventRallyResult.h"
#include "academy/screens/PopupEventShuttle.h"
#include "academy/screens/PopupEventSupport.h"
#include "core/config/Config.h"
#include "core/tables/DefineExtension.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/MissionData.h"
#include "player/SaturatingInt.h"
#include "player/StageData.h"
#include "player/SuddenEventData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "services/KrAnalyticsProp.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {

namespace {

using Count = Config::RecordCountKeys;

// The content that unlocks the n-th row of Sudden_Event.
constexpr ContentsOpenIndex kUnlockContent[] = {ContentsOpenIndex::SuddenEventFame,
                                                ContentsOpenIndex::SuddenEventSupport,
                                                ContentsOpenIndex::SuddenEventShuttle};

}  // namespace

// Walks the chain anew on each call, so a replaced stage record is picked up. The result is null
// while no player or stage data is loaded, and callers have to check for it.
SuddenEventData* SuddenEventSystem::Data() const {
  const UserDataMain* main = userData_.mainData.get();
  StageData* stage = main ? main->StageData.get() : nullptr;
  return stage ? stage->SuddenEventData.get() : nullptr;
}

const Sudden_EventData* SuddenEventSystem::Row(int index) const {
  // Read before Create too (the stage asks the shuttle's size of a system not created yet).
  const Sudden_Event* table = table_ ? table_ : tables_.GetTable<Sudden_Event>();
  return table ? table->GetData(index) : nullptr;
}

int SuddenEventSystem::Range(int min, int max) const {
  return neighbours_.range ? neighbours_.range(min, max) : engine::Random::Default().Range(min, max);
}

// Without a hook or a game root the bonus counts as 0, so times and student counts keep their
// table values.
int SuddenEventSystem::Ability(AbilityType type) const {
  if (neighbours_.ability) return neighbours_.ability(type);
  GameRoot* root = GameRoot::GetInstance();
  return root ? root->MagicStoneSystem().GetValueAbility(type, false) : 0;
}

// ---------------------------------------------------------------- set-up

void SuddenEventSystem::Create() {
  // PickRow reads this pointer without the fallback that Row has, so nothing can be drawn until it
  // is set.
  table_ = tables_.GetTable<Sudden_Event>();
  const Define* define = tables_.GetTable<Define>();
  sudden_event_cooltime = TruncateToInt(DefineExtension::FValue(define, "sudden_event_cooltime"));
  if (sudden_event_cooltime <= 0) {
    // The flag keeps repeated calls of Create from logging the same problem again; a good value in
    // between re-arms the warning.
    if (!coolWarned_)
      engine::Log::Warning("SuddenEventSystem: Define \"sudden_event_cooltime\" is missing or not above 0 ({}); "
                           "no event is made",
                           sudden_event_cooltime);
    coolWarned_ = true;
  } else {
    coolWarned_ = false;
  }
  // Keyed by the row's index, as PickRow looks them up. Type 2, for example, reads
  // "ad_segment_sudden_event02_percent".
  segmentWeights.clear();
  for (int type = 1; type <= 3; ++type)
    segmentWeights[type] = TruncateToInt(DefineExtension::FValue(
        define, engine::CompositeFormatter::Format("ad_segment_sudden_event{0:00}_percent", type)));

  // One flag per row; a closed kind opens when its content does (its value now is not a change).
  watches_.clear();
  // Indexed by the row's position in the table, not by its index value. Rows after the third have
  // no unlock content, so they stay closed and are not drawn.
  unlockEvent.clear();
  const size_t rows = table_ ? table_->DataList().size() : 0;
  GameRoot* root = GameRoot::GetInstance();
  for (size_t n = 0; n < rows; ++n) {
    std::shared_ptr<engine::ObservableValue<bool>> flag;
    if (n < std::size(kUnlockContent)) {
      if (neighbours_.openProperty) flag = neighbours_.openProperty(kUnlockContent[n]);
      else if (root) flag = root->ContentsOpenSystem().GetOpenProperty(kUnlockContent[n]);
    }
    unlockEvent.push_back(flag && flag->Value());
    if (!flag || unlockEvent.back()) continue;
    // Drops the handler's first call. If that call comes from inside Subscribe, watches_ does not
    // hold this slot yet and the Dispose below would reach past its end. The flag is shared
    // because the handler may be copied.
    auto skipped = std::make_shared<bool>(false);
    // Rows that are already open get no watch, so the two positions can differ: with row 0 open
    // and row 1 closed, row 1 has n = 1 but slot = 0.
    const size_t slot = watches_.size();
    watches_.push_back(flag->Subscribe([this, n, slot, skipped](bool open) {
      if (!*skipped) {
        *skipped = true;
        return;
      }
      if (!open || n >= unlockEvent.size()) return;
      unlockEvent[n] = true;
      watches_[slot].Dispose();
    }));
  }

  // On stage 1 events wait for the first one, which the missions start, until the second mission is past its
  // third step.
  startSuddenEvent = true;
  const UserDataMain* main = userData_.mainData.get();
  const StageData* stage = main ? main->StageData.get() : nullptr;
  // With no first event recorded, activeOrder 3 keeps events waiting and 4 lets them run. A
  // missing mission entry does not hold them back.
  if (main && main->CurStageIdx == 1 && stage && stage->MissionDataList.size() > 1 && stage->MissionDataList[1] &&
      stage->MissionDataList[1]->activeOrder.Value() <= 3)
    startSuddenEvent = userData_.GetRecordCount(Count::FirstSuddenEvent) != 0;

  if (const SuddenEventData* data = Data()) {
    IsActive.SetValue(data->isActive || data->getRewardTime);
    GetRewardTime.SetValue(data->getRewardTime);
    // The extra second makes up for the tick at the end of this method: 30 saved seconds become 31
    // and then 30 again. The full time is not restored, so the bar starts close to full, at 30 /
    // 31.
    RemainTime.SetValue(SaturatingAdd(data->remainTime, 1));
    curMaxTime = static_cast<float>(RemainTime.Value());
    IsAccept.SetValue(data->isAccept);
  }
  UpdateOneSeconds();
}

bool SuddenEventSystem::IsContentOpen() const {
  return std::any_of(unlockEvent.begin(), unlockEvent.end(), [](bool open) { return open; });
}

// ---------------------------------------------------------------- the tick

void SuddenEventSystem::UpdateOneSeconds() {
  if (!IsContentOpen() || !startSuddenEvent) return;
  SuddenEventData* data = Data();
  if (!data) return;
  if (!IsActive.Value()) {
    if (sudden_event_cooltime <= 0) return;
    coolTimer = SaturatingAdd(coolTimer, 1);
    if (coolTimer >= sudden_event_cooltime) {
      // Subtracted before the draw, so a draw that yields no event also waits a whole cool-down
      // before the next try.
      coolTimer -= sudden_event_cooltime;
      MakeEvent();
    }
    return;
  }
  // An offer does not run out behind a tutorial or the manager unlock.
  const bool tutorial = neighbours_.isTutorialActive ? neighbours_.isTutorialActive() : [] {
    GameRoot* root = GameRoot::GetInstance();
    return root && root->TutorialSystem().IsActive(-1);
  }();
  if (tutorial || IsPlayManagerUnlock) return;
  RemainTime.SetValue(SaturatingAdd(RemainTime.Value(), -1));
  // The event outlasts the second in which 0 is shown: with 30 seconds the 30th tick reaches 0 and
  // the 31st ends it. Once getRewardTime is set this branch is not entered again, and the event
  // stays active until GetReward.
  if (RemainTime.Value() < 0 && !data->getRewardTime) {
    const Sudden_EventData* row = Row(data->index);
    // An accepted fame event turns into a waiting reward when its time is up. Any other event, or
    // a fame offer nobody accepted, just ends.
    if (row && row->index() == SuddenEventTypeFame && data->isAccept) {
      data->getRewardTime = true;
      GetRewardTime.SetValue(true);
    } else {
      data->isActive = false;
      IsActive.SetValue(false);
    }
  }
  data->remainTime = RemainTime.Value();
  // A bar with no full time (an accept_time of 0) reads empty.
  RemainPercent.SetValue(curMaxTime > 0.0f ? static_cast<float>(RemainTime.Value()) / curMaxTime : 0.0f);
}

// ---------------------------------------------------------------- making an event

SuddenEventSystem::Pick SuddenEventSystem::PickRow() {
  const SuddenEventData* data = Data();
  std::vector<const Sudden_EventData*> enabled;
  if (table_ && data)
    for (size_t n = 0; n < table_->DataList().size(); ++n) {
      const Sudden_EventData* row = table_->DataList()[n].get();
      // Leaving out lastIndex keeps the same kind from coming twice in a row. If it is the sole
      // open kind, the list stays empty and no event is made.
      if (row->index() != data->lastIndex && n < unlockEvent.size() && unlockEvent[n]) enabled.push_back(row);
    }
  if (enabled.empty()) return {};

  // The record is raised before the search, so this special case is used up even if the support is
  // locked, and the next draw goes by weight. An accept_time of 60 would stand for 120 here.
  if (userData_.GetRecordCount(Count::FirstSuddenEvent) == 0) {
    // The first event ever is the support, standing twice as long; locked, there is none this time.
    userData_.AddRecordCount(Count::FirstSuddenEvent, 1);
    for (const Sudden_EventData* row : enabled)
      if (row->index() == SuddenEventTypeReward) return {row, SaturatingAdd(row->accept_time(), row->accept_time())};
    return {};
  }

  const int segment = static_cast<int>(userData_.UserSegmentType);
  // For a segment of -1 or above 20 the table's own appearance_percent applies; otherwise the
  // Define weights replace it, with 0 for a row that has none.
  const bool segmented = segment != -1 && segment <= 20;
  std::vector<int> weights;
  long long total = 0;
  for (const Sudden_EventData* row : enabled) {
    int w = row->appearance_percent();
    if (segmented) {
      auto it = segmentWeights.find(row->index());
      w = it != segmentWeights.end() ? it->second : 0;
    }
    weights.push_back(w);
    total += w;
  }
  // Added up in 64 bits and then limited, because Range takes an int.
  const int sum = static_cast<int>(std::min<long long>(total, INT_MAX));
  int d = sum > 0 ? Range(0, sum) : 0;
  // Walks the weights, taking each one off the draw until the rest fits. With weights 50, 30 and
  // 20 and a draw of 60, the first row leaves 10, which the second covers. If all weights are 0,
  // the first open row is taken.
  for (size_t i = 0; i < enabled.size(); ++i) {
    // A row of weight 0 is never drawn while another has weight (d = 0 would take it).
    if (sum > 0 && weights[i] <= 0) continue;
    if (weights[i] >= d) return {enabled[i], enabled[i]->accept_time()};
    d -= weights[i];
  }
  return {};
}

void SuddenEventSystem::RollRewards(const Sudden_EventData& row, SuddenEventData& data) {
  const auto& currencies = row.currency_index();
  const auto& mins = row.reward_value_min();
  const auto& maxs = row.reward_value_max();
  // The three lists belong together by position, so the shortest one sets how many rewards can be
  // read.
  const size_t n = std::min({currencies.size(), mins.size(), maxs.size()});
  if (n < currencies.size())
    engine::Log::Warning("SuddenEventSystem: Sudden_Event row {} has {} currencies but {} minimums and {} maximums; "
                         "the extra currencies are not given",
                         row.index(), currencies.size(), mins.size(), maxs.size());
  engine::BigInteger academy;
  bool academyRead = false;
  for (size_t k = 0; k < n; ++k) {
    // A maximum that is not above the minimum gives the minimum, without a draw.
    const int r = maxs[k] > mins[k] ? Range(mins[k], maxs[k]) : mins[k];
    engine::BigInteger amount(r);
    if (currencies[k] == Config::IdMoney) {
      // Read at most once per event, so several money rewards share the same base.
      if (!academyRead) {
        academy = neighbours_.academyReward ? neighbours_.academyReward() : ProjectUtility::GetAcademyReward();
        academyRead = true;
      }
      // For money the rolled number is a percentage of the academy reward: 150 on 2000 gives 3000.
      // Multiplying first keeps the fraction until the end; 99 / 100 would already be 0.
      amount = academy * engine::BigInteger(r) / engine::BigInteger(100);
    }
    data.rewardList.emplace_back(Config::TypeCurrency, currencies[k], amount);
  }
}

void SuddenEventSystem::MakeEvent() {
  SuddenEventData* data = Data();
  if (!data) return;
  // Picked before ResetData, because PickRow reads lastIndex from the data. Without a row the
  // saved data stays untouched.
  const Pick pick = PickRow();
  if (!pick.row) return;
  data->ResetData();
  data->isActive = true;
  data->index = pick.row->index();
  // Only the support gets its rewards at this point; a fame event receives its own in
  // StartFameEvent.
  if (pick.row->index() == SuddenEventTypeReward) RollRewards(*pick.row, *data);
  data->remainTime = pick.acceptTime;
  data->lastIndex = pick.row->index();
  RemainTime.SetValue(pick.acceptTime);
  RemainPercent.SetValue(1.0f);
  IsActive.SetValue(true);
  GetRewardTime.SetValue(false);
  curMaxTime = static_cast<float>(pick.acceptTime);
  IsAccept.SetValue(false);
  userData_.Save(false);
}

// ---------------------------------------------------------------- answers

void SuddenEventSystem::StartFameEvent(const engine::BigInteger& min, const engine::BigInteger& max, int fameMin,
                                       int fameMax) {
  SuddenEventData* data = Data();
  const Sudden_EventData* row = data ? Row(data->index) : nullptr;
  if (!row) return;
  data->isAccept = true;
  IsAccept.SetValue(true);
  // The added second is used up by the tick at the end of this method. With a progress_time of 300
  // and a 10 percent bonus this is 300 + 1 - 30 = 271, and the countdown goes on from 270.
  const int time =
      SaturatingAdd(SaturatingAdd(row->progress_time(), 1), -GetAbilityTime(row->index(), row->progress_time()));
  data->remainTime = time;
  RemainPercent.SetValue(1.0f);
  RemainTime.SetValue(time);
  curMaxTime = static_cast<float>(time);
  data->targetFameMin = fameMin;
  data->targetFameMax = fameMax;
  // Both entries have the same type and currency, so their order alone tells them apart: the
  // minimum first, then the maximum.
  data->rewardList.emplace_back(Config::TypeCurrency, Config::IdMoney, min);
  data->rewardList.emplace_back(Config::TypeCurrency, Config::IdMoney, max);
  userData_.Save(false);
  UpdateOneSeconds();
}

int SuddenEventSystem::GetAbilityTime(int eventType, int value) const {
  if (eventType != SuddenEventTypeFame) return 0;
  // The product is formed in 64 bits to avoid overflow, and the division drops the fraction: 10
  // percent of 45 seconds is 4.
  return static_cast<int>(static_cast<long long>(value) * Ability(AbilityType::Main_Time_SuddenEvent1) / 100);
}

void SuddenEventSystem::GetReward(bool isAds) {
  SuddenEventData* data = Data();
  const UserDataMain* main = userData_.mainData.get();
  const StageData* stage = main ? main->StageData.get() : nullptr;
  // Sent before the reset below, while the data still names the event. isAds affects this report
  // and nothing else here.
  KrAnalyticsProp::AllEvent(IngameEventType::None, "m_sudden_event",
                            {KrParameter("stage", int64_t{main ? main->CurStageIdx : -1}),
                             KrParameter("lv", int64_t{stage ? stage->FamePoint.Value() : 0}),
                             KrParameter("idx", int64_t{data ? data->index : -1}),
                             KrParameter("types", int64_t{isAds ? 1 : 0})});
  // Nothing is paid out in this method, so a caller that needs the rewards has to take them from
  // the data beforehand. The observable values are cleared even when there is no data.
  if (data) data->ResetData();
  IsActive.SetValue(false);
  GetRewardTime.SetValue(false);
  IsAccept.SetValue(false);
  RemainTime.SetValue(0);
  curMaxTime = 0.0f;
  RemainPercent.SetValue(0.0f);
  userData_.Save(false);
}

void SuddenEventSystem::OpenPopup() {
  if (!IsActive.Value()) return;
  const SuddenEventData* data = Data();
  const Sudden_EventData* row = data ? Row(data->index) : nullptr;
  GameRoot* root = GameRoot::GetInstance();
  if (!row || !root) return;
  UISystem& ui = root->UISystem();
  switch (row->index()) {
    case SuddenEventTypeFame:
      // The fame event has two screens: the result once its time has run out after being accepted,
      // the rally popup before that.
      if (GetRewardTime.Value()) ui.OpenUI<PopupEventRallyResult>();
      else ui.OpenUI<PopupEventRally>();
      break;
    case SuddenEventTypeReward:
      ui.OpenUI<PopupEventSupport>();
      break;
    case SuddenEventTypeShuttle:
      ui.OpenUI<PopupEventShuttle>();
      break;
    default:
      break;
  }
}

// Fills the cool-down so that the tick makes an event at once: with a cool-down of 60 the timer
// reaches 61 and keeps 1 after the draw. If an event is already active, the full timer waits and
// takes effect on the first idle tick.
void SuddenEventSystem::StartFirstEvent() {
  startSuddenEvent = true;
  coolTimer = sudden_event_cooltime;
  UpdateOneSeconds();
}

// Can be asked before Create, since Row then fetches the table itself. Without a shuttle row the
// result is 0, whatever the ability adds.
int SuddenEventSystem::GetShuttleStudentCount() const {
  const Sudden_EventData* row = Row(SuddenEventTypeShuttle);
  if (!row) return 0;
  return SaturatingAdd(row->student_recruit_count(), Ability(AbilityType::Main_Reward_SchoolBus));
}

// Looks at the stored index alone, which remains after an event has run out, so this and the two
// checks below do not tell whether the event is still active.
bool SuddenEventSystem::IsRallyEvent() const {
  const SuddenEventData* data = Data();
  return data && data->index == SuddenEventTypeFame;
}
bool SuddenEventSystem::IsSupportEvent() const {
  const SuddenEventData* data = Data();
  return data && data->index == SuddenEventTypeReward;
}
bool SuddenEventSystem::IsShuttleEvent() const {
  const SuddenEventData* data = Data();
  return data && data->index == SuddenEventTypeShuttle;
}

// Clears the daily counter and leaves a running event and the cool-down as they are.
void SuddenEventSystem::DailyReset() {
  if (userData_.GetRecordCount(Config::RecordCountKeys::SuddenEventDailyCount) > 0)
    userData_.ResetRecordCount(Config::RecordCountKeys::SuddenEventDailyCount);
}

}  // namespace Kestrune
