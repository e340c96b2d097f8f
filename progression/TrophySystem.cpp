/*
 * Counts achievements toward their goals, marks them clear and announces them by toasts, one at a
 * time. Init rebuilds AchieveDict through Create and subscribes its entries; the watchers,
 * AddAchieve and CheckAchieve write a counter through SetValue, and the counter's own subscription
 * then sets IsClear, queues the toast and tells the notification hub. The queue moves on when a
 * toast hides, and Ischecked in the player's data keeps a trophy from being announced again after
 * a rebuild. Collaborators come from Near, which falls back to the game root for those left unset.
 */
#include "progression/TrophySystem.h"

#include <utility>
#include <vector>

#include "core/tables/Localize.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/MissionTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/base/Log.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/GameType.h"
#include "game/ProjectUtility.h"
#include "player/ClassData.h"
#include "player/MagicStoneAbility.h"
#include "player/ManagerData.h"
#include "player/SeasonalStageData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "progression/PopupToastmessageTrophy.h"
#include "services/KrAnalyticsProp.h"
#include "ui/GameNotificationSystem.h"

namespace Kestrune {

namespace {

using engine::BigInteger;

// Watches later changes of each level (the current one is not a rise) and adds every rise.
template <class Range, class LevelOf>
void WatchRises(const Range& range, LevelOf levelOf, const std::shared_ptr<TrophySystem::AchieveInfo>& data,
                std::function<void(const BigInteger&)> add) {
  for (const auto& item : range) {
    const engine::ObservableValue<int>* level = levelOf(item);
    if (!level) continue;
    // Shared, because the state must survive between calls of the stored callback.
    auto old = std::make_shared<int>(level->Value());
    auto first = std::make_shared<bool>(true);
    data->disposables.Add(level->Subscribe([old, first, add](int x) {
      if (*first) {
        *first = false;
        return;
      }
      // Only rises count, but the base follows each change: from 3, a move to 5 adds 2, a drop to
      // 4 adds nothing, and a return to 5 adds 1.
      if (x > *old) add(BigInteger(x - *old));
      *old = x;
    }));
  }
}

SeasonalStageData* SeasonalStage(UserDataSystem* user) {
  return user && user->HasSeasonalStage() ? user->seasonalData->StageData.get() : nullptr;
}

}  // namespace

TrophySystem::TrophySystem() = default;

TrophySystem::~TrophySystem() {
  disposables.Clear();
  // Entries are shared and may outlive the system, while their callbacks capture this; emptying
  // the groups keeps those callbacks from running afterwards.
  for (auto& [idx, data] : AchieveDict)
    if (data) data->disposables.Clear();
}

TrophySystem::Neighbours TrophySystem::Near() const {
  // Works on a copy and resolves the unset members on each call, so neighbours_ keeps only what
  // was set explicitly and a game root that appears later is still found.
  Neighbours n = neighbours_;
  GameRoot* root = GameRoot::GetInstance();
  if (!n.tables && root) n.tables = &root->Tables();
  if (!n.user && root) n.user = &root->UserData();
  if (!n.contents && root) n.contents = &root->ContentsOpenSystem();
  if (!n.notification && root) n.notification = &root->GameNotification();
  if (!n.gameType)
    n.gameType = [] {
      GameRoot* r = GameRoot::GetInstance();
      return r ? r->CurGameType : GameType::None;
    };
  if (!n.waitNoPopup)
    n.waitNoPopup = [](std::function<void(std::function<void()>)> action, int order) {
      if (GameRoot* r = GameRoot::GetInstance()) r->WaitNoPopupCallback(std::move(action), order);
    };
  if (!n.addSceneAction)
    n.addSceneAction = [](GameType type, std::function<void(std::function<void()>)> action) {
      if (GameRoot* r = GameRoot::GetInstance()) r->AddSceneCustomAction(type, std::move(action));
    };
  if (!n.showToast)
    n.showToast = [](int idx, std::function<void()> hidden) {
      GameRoot* r = GameRoot::GetInstance();
      if (!r) {
        // With no root there is no toast to wait for, so the continuation runs at once and the
        // queue can go on.
        if (hidden) hidden();
        return;
      }
      r->UISystem().OpenUI<PopupToastmessageTrophy>([idx, hidden](PopupToastmessageTrophy* toast) {
        // Attached before Show, so the hide cannot be missed.
        toast->OnUIHideAfter.Add(hidden);
        toast->Show(idx);
      });
    };
  return n;
}

bool TrophySystem::IsOpen() const {
  const Neighbours n = Near();
  return n.contents && n.contents->IsOpen(ContentsOpenIndex::Trophy);
}

// ---------------------------------------------------------------- the rebuild

void TrophySystem::Init() {
  // Drops an earlier wait for the trophies to open, so repeated calls do not pile up
  // subscriptions.
  disposables.Clear();
  // A toast the quiet-screen queue dropped never hides; the queue starts afresh and the rebuild fills it again
  // with the clear achievements whose toast has not been taken.
  ++queueEpoch_;
  achievePopupQueue.clear();
  isPlayingAchievePopup = false;
  // Runs even while the trophies are closed, because entries of type ContentOpenBefore count from
  // the start of the game.
  Subscribe();
  if (!IsOpen()) {
    const Neighbours n = Near();
    if (n.contents)
      n.contents->Subscribe(
          ContentsOpenIndex::Trophy,
          [this] {
            Init();
            DailyReset();
          },
          &disposables);
  }
}

void TrophySystem::Create() {
  // The entries of the last build are refilled rather than replaced: whoever watches an entry's flag (the badge
  // hub) goes on seeing it after a rebuild made outside the start-up.
  std::map<int, std::shared_ptr<AchieveInfo>> previous;
  // Leaves AchieveDict empty, so a return for missing tables leaves no stale entries, and trophies
  // without a row any more drop out.
  previous.swap(AchieveDict);
  for (auto& [idx, data] : previous)
    if (data) data->disposables.Clear();
  const Neighbours n = Near();
  const Trophy_Info* info = n.tables ? n.tables->GetTable<Trophy_Info>() : nullptr;
  const Achieve_Type* types = n.tables ? n.tables->GetTable<Achieve_Type>() : nullptr;
  if (!info || !types || !n.user) return;
  for (const auto& row : info->DataList()) {
    if (!row) continue;
    const Achieve_TypeData* type = types->GetData(row->achieve_type());
    if (!type) {
      engine::Log::Warning("TrophySystem: Achieve_Type has no row {} for trophy {}; it is left out",
                           row->achieve_type(), row->index());
      continue;
    }
    // A reference into the player's map: a trophy seen for the first time gets its saved record
    // here, at level 0 of progress, and later changes go straight into the player's data.
    std::shared_ptr<TrophyData>& saved = n.user->Trophydatas[row->index()];
    if (!saved) {
      saved = std::make_shared<TrophyData>();
      saved->Idx = row->index();
    }
    auto kept = previous.find(row->index());
    std::shared_ptr<AchieveInfo> data =
        kept != previous.end() && kept->second ? kept->second : std::make_shared<AchieveInfo>();
    data->userData = saved;
    data->type = static_cast<AchieveType>(row->achieve_type());
    data->goalValue = row->achieve_goal();
    data->saveType = static_cast<AchieveSaveType>(type->goal_save_type());
    // Any of three signs makes it clear: the counter at its goal, an unlocked trophy, or a toast
    // already taken. A counter of 50 against a goal of 100 is therefore still clear at level 1. It
    // is set last, so whoever watches the flag finds the other fields already refilled.
    data->IsClear.SetValue(saved->Achievevalue.Value() >= data->goalValue || saved->Level.Value() > 0 ||
                           saved->Ischecked);
    AchieveDict[row->index()] = std::move(data);
  }
}

void TrophySystem::Subscribe() {
  Create();
  // Copied: a clear at subscription queues a toast, which must not meet a dictionary being walked.
  std::vector<std::shared_ptr<AchieveInfo>> entries;
  for (auto& [idx, data] : AchieveDict)
    if (data) entries.push_back(data);
  for (auto& data : entries) Subscribe(data);
}

void TrophySystem::Subscribe(const std::shared_ptr<AchieveInfo>& data) {
  if (!data || !data->userData) return;
  // Makes the method repeatable: ClearAchieveData and the opening of the seasonal content call it
  // again for the same entry, and a second set of watchers would count each rise twice.
  data->disposables.Clear();
  // The toast was already taken, so there is nothing left to count or announce.
  if (data->userData->Ischecked) return;
  const Neighbours n = Near();
  // The callbacks are held weakly bound to the entry; a strong pointer would keep it alive through
  // subscriptions that the entry's own group is meant to end.
  std::weak_ptr<AchieveInfo> weak = data;
  data->disposables.Add(data->userData->Achievevalue.Subscribe([this, weak](const BigInteger& x) {
    std::shared_ptr<AchieveInfo> d = weak.lock();
    if (!d) return;
    // An unlocked trophy stays clear whatever an old save's counter holds.
    d->IsClear.SetValue(x >= d->goalValue || d->userData->Level.Value() > 0);
    if (!d->IsClear.Value()) return;
    // Ends the counting, this callback included, so that one clear queues one toast. The locked
    // pointer d keeps the entry alive through the rest of the call.
    d->disposables.Clear();
    const int idx = d->userData->Idx;
    OpenAchievePopup(idx);
    if (GameNotificationSystem* hub = Near().notification)
      hub->UpdateNotification(GameNotificationSystem::NotificationCategory::AchieveTrophy, idx);
  }));
  // Clear at once: the callback ran before its subscription joined the group, so the group is emptied here;
  // there is nothing more to count.
  if (data->IsClear.Value()) {
    data->disposables.Clear();
    return;
  }
  // Such an entry gets no watchers while the trophies are closed; the Init that runs when they
  // open subscribes it again.
  if (data->saveType == AchieveSaveType::ContentOpenAfter && !IsOpen()) return;

  auto add = [weak, this](const BigInteger& rise) {
    if (std::shared_ptr<AchieveInfo> d = weak.lock()) SetValue(*d, d->userData->Achievevalue.Value() + rise);
  };
  UserDataSystem* user = n.user;
  switch (data->type) {
    case AchieveType::UseGem: {
      if (!user) break;
      // Spending is a fall in Cash: from 500 to 420 adds 80, while a later rise to 600 only moves
      // the base. The first call brings the starting value itself and adds nothing.
      auto old = std::make_shared<int>(user->Cash.Value());
      data->disposables.Add(user->Cash.Subscribe([old, add](int x) {
        if (x < *old) add(BigInteger(*old - x));
        *old = x;
      }));
      break;
    }
    case AchieveType::SeasonalCurrent: {
      // Waits in the entry's own group for the seasonal content to open, then runs the whole
      // subscription again; until then there is no stage money to follow.
      if (!n.contents || !n.contents->IsOpen(ContentsOpenIndex::Seasonal)) {
        if (n.contents)
          n.contents->Subscribe(
              ContentsOpenIndex::Seasonal,
              [this, weak] {
                if (std::shared_ptr<AchieveInfo> d = weak.lock()) Subscribe(d);
              },
              &data->disposables);
        return;
      }
      SeasonalStageData* seasonal = SeasonalStage(user);
      if (!seasonal) return;
      // Copies the current amount instead of adding rises, so a smaller amount lowers the counter
      // again.
      data->disposables.Add(seasonal->mileStoneMoney.Subscribe([this, weak](const BigInteger& x) {
        if (std::shared_ptr<AchieveInfo> d = weak.lock()) SetValue(*d, x);
      }));
      break;
    }
    case AchieveType::ManagerLevelTotal:
      if (user && user->mainData)
        WatchRises(user->mainData->ManagerList,
                   [](const std::shared_ptr<ManagerData>& m) { return m ? &m->level : nullptr; }, data, add);
      break;
    case AchieveType::SymbolLevelTotal:
      if (user && user->mainData && user->mainData->StageData)
        WatchRises(user->mainData->StageData->ClassDataList,
                   [](const std::shared_ptr<ClassData>& c) { return c ? &c->symbolLevel : nullptr; }, data, add);
      break;
    case AchieveType::TrophyLevelTotal:
      if (user)
        WatchRises(user->Trophydatas,
                   [](const std::pair<const int, std::shared_ptr<TrophyData>>& t) {
                     return t.second ? &t.second->Level : nullptr;
                   },
                   data, add);
      break;
    // The remaining types have no value watched here; their counters move through AddAchieve and,
    // for some, the fill in CheckAchieve.
    default:
      break;
  }
  // Comes last, so the progress made before the entry was watched is filled in once the watchers
  // have their base levels.
  CheckAchieve(*data);
}

// Fills a counter from the state the player already has. Apart from SeasonalCurrent, the filled
// types are touched only while the counter is still 0, so a rebuild does not overwrite what has
// been counted.
void TrophySystem::CheckAchieve(AchieveInfo& data) {
  UserDataSystem* user = Near().user;
  if (!user || !data.userData) return;
  const BigInteger& now = data.userData->Achievevalue.Value();
  switch (data.type) {
    case AchieveType::SeasonalTotal:
      if (SeasonalStageData* seasonal = SeasonalStage(user); seasonal && now <= 0)
        SetValue(data, seasonal->mileStoneMoney.Value());
      return;
    case AchieveType::SeasonalCurrent:
      if (SeasonalStageData* seasonal = SeasonalStage(user)) SetValue(data, seasonal->mileStoneMoney.Value());
      return;
    case AchieveType::ManagerLevelTotal: {
      if (now > 0 || !user->mainData) return;
      // Levels are summed over the managers that exist: levels 3 and 4 beside a null entry give 7.
      BigInteger sum(0);
      for (const auto& m : user->mainData->ManagerList)
        if (m) sum += BigInteger(m->level.Value());
      SetValue(data, sum);
      return;
    }
    case AchieveType::SymbolLevelTotal: {
      if (now > 0 || !user->mainData || !user->mainData->StageData) return;
      BigInteger sum(0);
      for (const auto& c : user->mainData->StageData->ClassDataList)
        if (c) sum += BigInteger(c->symbolLevel.Value());
      SetValue(data, sum);
      return;
    }
    // No watcher follows these levels, so this sum is only a starting point, taken while the
    // counter is at 0.
    case AchieveType::MagicStoneLevelTotal: {
      if (now > 0) return;
      BigInteger sum(0);
      for (const auto& [idx, ability] : user->MagicStoneAbilityList)
        if (ability) sum += BigInteger(ability->level.Value());
      SetValue(data, sum);
      return;
    }
    default:
      return;
  }
}

void TrophySystem::SetValue(AchieveInfo& data, const BigInteger& value) {
  // The clamp makes a counter stop exactly at its goal: 95 plus 10 against a goal of 100 stores
  // 100. Storing it can run the entry's subscription at once, with the clear and the toast that
  // follow, so callers must not be walking AchieveDict.
  if (data.userData) data.userData->Achievevalue.SetValue(ProjectUtility::Clamp(value, BigInteger(0), data.goalValue));
}

// ---------------------------------------------------------------- counting

void TrophySystem::DailyReset() {
  // Checked here as well because AddAchieve tells its listeners before its own checks; a login
  // while closed is thus not announced at all.
  if (IsOpen()) AddAchieve(AchieveType::Login, BigInteger(1));
}

bool TrophySystem::IsContentOpen(AchieveType type) const {
  const Neighbours n = Near();
  // Without a content system the gated types count as closed, while types that no content gates
  // stay open.
  auto open = [&n](ContentsOpenIndex key) { return n.contents && n.contents->IsOpen(key); };
  switch (type) {
    case AchieveType::SeasonalTotal:
    case AchieveType::SeasonalCurrent:
      return open(ContentsOpenIndex::Seasonal);
    case AchieveType::ManagerLevelTotal:
    case AchieveType::BoxOpen:
      return open(ContentsOpenIndex::Manager);
    case AchieveType::SymbolLevelTotal:
      return open(ContentsOpenIndex::Symbol);
    case AchieveType::MagicStoneLevelTotal:
      return open(ContentsOpenIndex::MagicStone);
    case AchieveType::StudentGradeUp:
      return open(ContentsOpenIndex::Student);
    case AchieveType::TrophyLevelTotal:
      return open(ContentsOpenIndex::Trophy);
    default:
      return true;
  }
}

void TrophySystem::AddAchieve(AchieveType type, const BigInteger& addValue) {
  // Emitted before the checks, so listeners also hear of additions that end up in no counter.
  OnAddAchieve.Emit(type, addValue);
  if (!IsContentOpen(type)) return;
  // Storage kept between calls: every served student adds to an achievement. A nested call takes an empty one.
  static std::vector<std::shared_ptr<AchieveInfo>> kept;
  // Moving the storage out leaves kept empty, so a call made from inside a callback builds its own
  // list instead of changing this one.
  std::vector<std::shared_ptr<AchieveInfo>> selected = std::move(kept);
  selected.clear();
  for (auto& [idx, data] : AchieveDict)
    if (data && data->type == type && !data->IsClear.Value()) selected.push_back(data);
  // While the trophies are closed, one selected entry of type ContentOpenAfter holds back the
  // whole addition, for the other selected entries too.
  bool held = false;
  if (!IsOpen())
    for (const auto& data : selected)
      if (data->saveType == AchieveSaveType::ContentOpenAfter) held = true;
  if (!held)
    for (const auto& data : selected) SetValue(*data, data->userData->Achievevalue.Value() + addValue);
  // Releases the entries but keeps the capacity, so the static storage does not keep achievements
  // alive between calls.
  selected.clear();
  kept = std::move(selected);
}

void TrophySystem::ClearAchieveData(AchieveType type) {
  if (!IsOpen()) return;
  std::vector<std::shared_ptr<AchieveInfo>> selected;
  for (auto& [idx, data] : AchieveDict)
    if (data && data->type == type && !data->IsClear.Value()) selected.push_back(data);
  for (const auto& data : selected) {
    data->userData->Achievevalue.SetValue(BigInteger(0));
    // Subscribing again also runs CheckAchieve, so a seasonal counter restarts from the money the
    // stage holds at this moment; it stays at 0 only if that money is 0.
    Subscribe(data);
  }
}

// ---------------------------------------------------------------- queries

bool TrophySystem::IsAchieve(int idx) const {
  auto it = AchieveDict.find(idx);
  if (it == AchieveDict.end() || !it->second) {
    engine::Log::Warning("TrophySystem: no achievement for trophy {}", idx);
    return false;
  }
  return it->second->IsClear.Value();
}

std::string TrophySystem::GetAchieveName(TrophyType idx) const {
  const Neighbours n = Near();
  const Trophy_Info* info = n.tables ? n.tables->GetTable<Trophy_Info>() : nullptr;
  const Achieve_Type* types = n.tables ? n.tables->GetTable<Achieve_Type>() : nullptr;
  const Trophy_InfoData* row = info ? info->GetData(static_cast<int>(idx)) : nullptr;
  const Achieve_TypeData* type = row && types ? types->GetData(row->achieve_type()) : nullptr;
  if (!row || !type) return {};
  // Types 3 and 4 are SeasonalTotal and SeasonalCurrent, whose goals are written as money; other
  // goals are plain numbers.
  const std::string goal = type->index() == 3 || type->index() == 4 ? KrUtility::CalculateMoneyToString(row->achieve_goal())
                                                                    : row->achieve_goal().ToString();
  // n.tables needs no check here, since the row above could only be found through it.
  const Localize* localize = n.tables->GetTable<Localize>();
  return LocalizeExtension::GetFormat(localize, type->desc(), goal);
}

int TrophySystem::GetValueTrophy(TrophyType abilityType) const {
  const Neighbours n = Near();
  if (!n.user) return 0;
  auto it = n.user->Trophydatas.find(static_cast<int>(abilityType));
  if (it == n.user->Trophydatas.end() || !it->second) return 0;
  return GetValueTrophy(abilityType, it->second->Level.Value());
}

int TrophySystem::GetValueTrophy(TrophyType abilityType, int level) const {
  const Neighbours n = Near();
  const Trophy_Upgrade* upgrade = n.tables ? n.tables->GetTable<Trophy_Upgrade>() : nullptr;
  // The row key is the pair of level and trophy type, in that order.
  const Trophy_UpgradeData* row = upgrade ? upgrade->GetData({level, static_cast<int>(abilityType)}) : nullptr;
  return row ? row->trophy_stat_value() : 0;
}

void TrophySystem::SendLog(int idx, int level) const {
  const Neighbours n = Near();
  // Without a stage the entry is still sent, with 0 as its lv.
  const StageData* stage = n.user && n.user->mainData ? n.user->mainData->StageData.get() : nullptr;
  KrAnalyticsProp::AllEvent(IngameEventType::None, "m_trophy",
                            {KrParameter("stage", int64_t{ProjectUtility::GetLogMainStage()}),
                             KrParameter("lv", int64_t{stage ? stage->FamePoint.Value() : 0}),
                             KrParameter("idx", int64_t{idx}), KrParameter("trophy_lv", int64_t{level})});
}

// ---------------------------------------------------------------- the toast queue

void TrophySystem::OpenAchievePopup(int idx) {
  // A clear reached while the trophies are closed queues nothing and leaves Ischecked false, so
  // the rebuild at their opening finds it and queues the toast then.
  if (!IsOpen()) return;
  achievePopupQueue.push_back(idx);
  // While a toast is under way, its hide takes the next index; starting another here would overlap
  // the two.
  if (!isPlayingAchievePopup) PlayNextAchievePopup();
}

// Takes one index off the queue and hands its toast over; the hide calls back here until the queue
// is empty and the playing flag drops.
void TrophySystem::PlayNextAchievePopup() {
  if (achievePopupQueue.empty()) {
    isPlayingAchievePopup = false;
    return;
  }
  isPlayingAchievePopup = true;
  const int idx = achievePopupQueue.front();
  achievePopupQueue.pop_front();
  // Marked when the toast is handed over, not when it has been seen. Indices still in the queue
  // stay unmarked, which is why a rebuild brings them back.
  if (auto it = AchieveDict.find(idx); it != AchieveDict.end() && it->second && it->second->userData)
    it->second->userData->Ischecked = true;
  const Neighbours n = Near();
  // If Init runs while this toast is up, say from epoch 4 to 5, its hide finds 4 against 5 and
  // leaves the new queue alone.
  const int epoch = queueEpoch_;
  auto show = n.showToast;
  auto action = [this, idx, epoch, show](std::function<void()> next) {
    show(idx, [this, epoch, next] {
      // The waiting queue gets its continuation first, and even for an outdated toast, so whatever
      // else waits there is not held up.
      if (next) next();
      if (epoch == queueEpoch_) PlayNextAchievePopup();
    });
  };
  // In another mode the toast waits for the main mode to start. None is treated like Main and goes
  // to the quiet-screen queue.
  const GameType mode = n.gameType ? n.gameType() : GameType::None;
  if (mode != GameType::None && mode != GameType::Main)
    n.addSceneAction(GameType::Main, std::move(action));
  else
    n.waitNoPopup(std::move(action), 1);
}

}  // namespace Kestrune
