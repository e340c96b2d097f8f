// The content mission: the stage's second chain of missions once the later contents open, its sources, the
// claim and the reward steps its clears fill.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "academy/economy/FeedbackSystem.h"
#include "academy/economy/ManagerSystem.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/economy/StudentSystem.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomBase.h"
#include "core/config/Config.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/MissionTables.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "engine/base/Log.h"
#include "engine/base/TimeSpan.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "minigames/MiniGameSystem.h"
#include "player/ClassData.h"
#include "player/MagicStoneAbility.h"
#include "player/ManagerData.h"
#include "player/MissionData.h"
#include "player/StageData.h"
#include "player/StudentLevelData.h"
#include "player/UserDataSystem.h"
#include "progression/MissionSystem.h"
#include "services/KrAnalyticsProp.h"
#include "ui/GameNotificationSystem.h"

namespace Kestrune {

using engine::BigInteger;

namespace {
using Content = MissionSystem::ContentMissionType;

// Limits value to the range 0 to goal. With a goal of 50, -3 becomes 0, 70 becomes 50 and 20 stays
// 20.
BigInteger Clamp(BigInteger value, const BigInteger& goal) {
  if (value.Sign() < 0) return BigInteger(0);
  if (value > goal) return goal;
  return value;
}
}  // namespace

// ---------------------------------------------------------------- unlock and set-up

void MissionSystem::CheckContentSlotControl() {
  if (!conMission || !conMission->userData || conMission->SlotEnable.Value()) return;
  const Neighbours n = Near();
  if (n.contents && n.contents->IsOpen(ContentsOpenIndex::ContentMission)) {
    // The sources are not attached on this path, because InitContentMission calls
    // SubscribeContentMission itself once it has loaded the row.
    conMission->SlotEnable.SetValue(true);
    return;
  }
  // An earlier watch goes first, so that repeated set-ups leave one pending callback and not
  // several.
  contentMissionOpenDispose.Clear();
  if (!n.contents) return;
  n.contents->Subscribe(
      ContentsOpenIndex::ContentMission,
      [this] {
        // The first opening ends the watch. InitContentMission skips the sources while the slot is
        // closed, so they are attached here, after SlotEnable is up.
        contentMissionOpenDispose.Clear();
        if (!conMission || conMission->SlotEnable.Value()) return;
        conMission->SlotEnable.SetValue(true);
        SubscribeContentMission();
        RecomputeComplete();
      },
      &contentMissionOpenDispose);
}

// Loads the row for the saved order and the current stage and starts its sources.
// NextContentMission also comes through here after raising the order. The slot check must come
// first, because the sources are attached only if SlotEnable is up.
void MissionSystem::InitContentMission() {
  CheckContentSlotControl();
  if (!conMission || !conMission->userData) return;
  ContentMissionInfo& info = *conMission;
  MissionData& record = *info.userData;
  // Sources of the previous mission must go before the row changes, or their values would be
  // applied to the new goal.
  info.disposables.Clear();
  info.isClear.SetValue(false);
  // An order of -1 marks a record that has not begun the chain; orders count from 1.
  if (record.activeOrder.Value() == -1) record.activeOrder.SetValue(1);
  const Neighbours n = Near();
  const Content_Mission_Data* table = n.tables ? n.tables->GetTable<Content_Mission_Data>() : nullptr;
  info.td = table ? table->GetData({record.activeOrder.Value(), CurStageIdx()}) : nullptr;
  if (info.td) {
    // Progress and start time restart only when the type differs from the saved one, so loading
    // the same mission again keeps what was reached. NextContentMission saves a type of -1
    // beforehand, so two missions of the same type in a row still start from 0.
    if (record.activeType.Value() != info.td->content_mission_type()) {
      record.activeType.SetValue(info.td->content_mission_type());
      record.activeValue.SetValue(BigInteger(0));
      record.activeStartTime = TimeSystem::GetCurTime();
    }
    if (info.SlotEnable.Value()) SubscribeContentMission();
    return;
  }
  // The stage's chain is used up (or absent): only the stage slots are left.
  record.activeType.SetValue(-1);
  record.activeValue.SetValue(BigInteger(0));
  info.isClear.SetValue(false);
  typeTd = nullptr;
  RecomputeComplete();
}

// ---------------------------------------------------------------- sources

void MissionSystem::HoldContent(engine::Subscription subscription) {
  // A watched value is delivered at once: a mission done by it cleared the group before this source got in.
  if (conMission->isClear.Value()) {
    subscription.Dispose();
    return;
  }
  conMission->disposables.Add(std::move(subscription));
}

void MissionSystem::SetContentProgress(const BigInteger& value) { conMission->userData->activeValue.SetValue(value); }

const BigInteger& MissionSystem::ContentProgress() const { return conMission->userData->activeValue.Value(); }

// Takes the value reached so far, not an increase. With a goal of 10, a level of 7 stores 7, and a
// level of 12 stores 12, which clears the mission and is then cut to 10. The mission's row must be
// loaded, since the goal is read from it.
void MissionSystem::ApplyContent(const BigInteger& value) {
  if (conMission->isClear.Value()) return;
  SetContentProgress(value);
  if (ContentProgress() >= BigInteger(conMission->td->content_mission_goal())) ClearContentMission();
}

// Rebuilds the sources from nothing, so a second call for the same mission doubles no watch.
// isClear goes down, and a source whose first value meets the goal raises it again.
void MissionSystem::SubscribeContentMission() {
  if (!conMission) return;
  conMission->disposables.Clear();
  conMission->isClear.SetValue(false);
  if (!conMission->td || !conMission->userData) return;
  const Neighbours n = Near();
  const Content_Mission_Type* types = n.tables ? n.tables->GetTable<Content_Mission_Type>() : nullptr;
  typeTd = types ? types->GetData(conMission->userData->activeType.Value()) : nullptr;
  StageData* stage = Stage();
  if (!stage) return;
  AttachContentSource(*conMission->td, *stage);
}

// Chooses by mission type where progress comes from: watched values, amounts spent, or a single
// reading. Every subscription goes through HoldContent, so clearing or changing the mission ends
// them together.
void MissionSystem::AttachContentSource(const Content_Mission_DataData& row, StageData& stage) {
  const BigInteger goal(row.content_mission_goal());
  const int o = row.content_mission_object_index();
  const Neighbours n = Near();
  // With goal type 0 the value held now is written as progress before a watch starts. A missing
  // type row counts as no.
  const bool takeAtOnce = typeTd && typeTd->goaltype() == 0;
  auto level = [this](const engine::ObservableValue<int>& value) {
    HoldContent(value.Subscribe([this](const int& v) { ApplyContent(BigInteger(v)); }));
  };

  switch (static_cast<Content>(row.content_mission_type())) {
    case Content::MagicStoneLevelUpTarget: {
      if (!n.user) return;
      const auto found = n.user->MagicStoneAbilityList.find(o);
      if (found == n.user->MagicStoneAbilityList.end() || !found->second) return;
      level(found->second->level);
      return;
    }
    case Content::PromoteRateTarget: {
      const Student_Category* categories = n.tables ? n.tables->GetTable<Student_Category>() : nullptr;
      const Student_CategoryData* category = categories ? categories->GetData(o) : nullptr;
      if (!category) {
        engine::Log::Warning("Missions: table Student_Category has no row {} for a promotion-chance content mission",
                             o);
        return;
      }
      StageSupportManager* economy = n.economy;
      // Asks for the chance again and drops the result, so it writes no progress itself; for this
      // type that happens in UpdateContentMission. It is stored in subscriptions that outlive this
      // call, and so copies economy and o.
      auto recompute = [economy, o](const int&) {
        if (economy) economy->GetStudentPromotePercent(o);
      };
      const auto& classes = category->promote_class_index();
      auto listed = [&classes](int classIdx) {
        for (int c : classes)
          if (c == classIdx) return true;
        return false;
      };
      for (const auto& cls : stage.ClassDataList) {
        if (!cls || !listed(cls->idx)) continue;
        if (Config::ClassLevelIndexStep < cls->levelProp.size() && cls->levelProp[Config::ClassLevelIndexStep])
          HoldContent(cls->levelProp[Config::ClassLevelIndexStep]->Subscribe(recompute));
      }
      if (n.managers) {
        for (const auto& [idx, manager] : n.managers->curStageManagerDict) {
          const Manager_InfoData* info = n.managers->GetManagerInfoTd(idx);
          if (manager && info && listed(info->class_index())) HoldContent(manager->level.Subscribe(recompute));
        }
        // The legend manager is watched without a class test. The callback holds the shared
        // pointer so that the data lives as long as the watch.
        if (std::shared_ptr<ManagerData> legend = n.managers->GetLegendManagerData(LegendManagerStat::PromoteSuccess))
          HoldContent(legend->level.Subscribe([legend, recompute](const int& v) { recompute(v); }));
      }
      return;
    }
    case Content::SymbolLevelTotal: {
      // The copied list fixes which classes count: one added to the stage later joins the sum when
      // the sources are next attached. Levels 3, 0 and 5 give a progress of 8.
      std::vector<std::shared_ptr<ClassData>> classes;
      for (const auto& cls : stage.ClassDataList)
        if (cls) classes.push_back(cls);
      auto check = [this, classes] {
        int64_t sum = 0;
        for (const auto& cls : classes) sum += cls->symbolLevel.Value();
        ApplyContent(BigInteger(sum));
      };
      check();
      if (conMission->isClear.Value()) return;
      // Each watch is delivered at once as well; the sum is the same then, so the check does nothing new.
      for (const auto& cls : classes) HoldContent(cls->symbolLevel.Subscribe([check](const int&) { check(); }));
      return;
    }
    case Content::ManagerLevelTarget: {
      std::shared_ptr<ManagerData> manager = n.managers ? n.managers->GetManagerData(o) : nullptr;
      // A manager at level 0 is not owned yet.
      const bool owned = manager && manager->level.Value() > 0;
      if (takeAtOnce) ApplyContent(BigInteger(owned ? manager->level.Value() : 0));
      if (conMission->isClear.Value() || !owned) return;
      HoldContent(manager->level.Subscribe([this, manager](const int& v) { ApplyContent(BigInteger(v)); }));
      return;
    }
    case Content::StudentExpTarget: {
      StudentLevelData* record = nullptr;
      if (n.students) {
        record = n.students->GetData(o);
      } else if (const auto* found = stage.StudentDataDict.TryGetValue(o)) {
        record = found->get();
      }
      if (takeAtOnce) ApplyContent(BigInteger(record ? record->exp.Value() : 0));
      if (conMission->isClear.Value()) return;
      if (record) return level(record->exp);
      using Added = engine::DictionaryAddEvent<int, std::shared_ptr<StudentLevelData>>;
      // With no record to watch, the callback waits for key o to be added, then swaps this watch
      // for one on the new record's experience.
      HoldContent(stage.StudentDataDict.ObserveAdd().Subscribe([this, o](const Added& added) {
        if (added.key != o || !added.value) return;
        std::shared_ptr<StudentLevelData> found = added.value;
        conMission->disposables.Clear();
        HoldContent(found->exp.Subscribe([this, found](const int& v) { ApplyContent(BigInteger(v)); }));
      }));
      return;
    }
    case Content::UseGem:
    case Content::UsePotion: {
      if (!n.user) return;
      const engine::ObservableValue<int>& held =
          row.content_mission_type() == static_cast<int>(Content::UseGem) ? n.user->Cash : n.user->Potion;
      // Counts only what is spent from now on.
      auto last = std::make_shared<int64_t>(held.Value());
      HoldContent(held.Subscribe([this, last, goal](const int& v) {
        // Only drops count. From 100 to 70 adds 30, a rise to 120 adds nothing but moves the mark,
        // and a fall to 100 adds 20 more, which makes 50.
        if (v < *last) SetContentProgress(Clamp(ContentProgress() + BigInteger(*last - v), goal));
        *last = v;
        // Tested on every delivery and not only after a drop, so saved progress that already meets
        // the goal clears at the first one.
        if (ContentProgress() >= goal) ClearContentMission();
      }));
      return;
    }
    case Content::GoodRate: {
      FeedbackSystem* feedback = n.feedback;
      // The best ratio counts, also against a saved one.
      if (!feedback) return;
      // The fraction is cut off, so 87.9 counts as 87. No watch is made here; later ratios come
      // through UpdateContentMission.
      const BigInteger ratio(static_cast<int64_t>(std::trunc(feedback->FeedBackRatio.Value())));
      ApplyContent(ratio > ContentProgress() ? ratio : ContentProgress());
      return;
    }
    // Types without a source here clear only if their saved progress already meets the goal.
    default:
      if (ContentProgress() >= goal) ClearContentMission();
      return;
  }
}

// ---------------------------------------------------------------- reports

bool MissionSystem::PromoteRoomOpen(int category) const {
  if (neighbours_.promoteRoomOpen) return neighbours_.promoteRoomOpen(category);
  GameRoot* root = GameRoot::GetInstance();
  InGameAcademy* academy = root ? root->InGameSystem().GetInGame<InGameAcademy>() : nullptr;
  InGameAcademyStage* stage = academy ? academy->stage.Get() : nullptr;
  InGameRoomBase* room = stage ? stage->GetPromoteAndFieldByStudent(category) : nullptr;
  // A missing root, academy, stage or room ends up as a null room and counts as closed.
  return room && room->IsOpenRoom();
}

// Only the good-rate and promotion-chance types take progress from reports; other types are left
// to the sources made in AttachContentSource, so their reports end in the default case.
void MissionSystem::UpdateContentMission(ContentMissionType type, int idx, const BigInteger& value, int subIdx) {
  // Listeners get the report even if the slot is closed or a different type is active, so this
  // must stay above the checks.
  OnContentMissionReport.Emit(ContentMissionReport{type, idx, value, subIdx});
  if (!conMission || !conMission->SlotEnable.Value() || !conMission->td || !conMission->userData) return;
  // A cleared mission keeps the progress that cleared it until it is claimed.
  if (conMission->isClear.Value() || conMission->userData->activeType.Value() != static_cast<int>(type)) return;
  const BigInteger goal(conMission->td->content_mission_goal());
  switch (type) {
    case Content::GoodRate:
      // The best ratio reached counts.
      if (value > ContentProgress()) ApplyContent(value);
      return;
    case Content::PromoteRateTarget: {
      if (idx != conMission->td->content_mission_object_index()) return;
      // The chance may fall; a chance below 0 shows as none.
      const BigInteger chance = PromoteRoomOpen(idx) ? value : BigInteger(0);
      // The chance replaces the progress instead of adding to it. With a goal of 60, a report of
      // 45 and then 40 leaves 40, and 72 is cut to 60 and clears.
      SetContentProgress(Clamp(chance, goal));
      if (ContentProgress() >= goal) ClearContentMission();
      return;
    }
    default: return;
  }
}

// Acts once per mission: a second call returns because isClear is up. Progress is cut to the goal
// and the sources are dropped before isClear rises, so whoever watches the flag sees the final
// value and nothing overwrites it.
void MissionSystem::ClearContentMission() {
  if (!conMission || !conMission->td || !conMission->userData || conMission->isClear.Value()) return;
  const BigInteger goal(conMission->td->content_mission_goal());
  if (ContentProgress() > goal) SetContentProgress(goal);
  conMission->disposables.Clear();
  conMission->isClear.SetValue(true);
  const Neighbours n = Near();
  if (n.notification) n.notification->UpdateNotification(GameNotificationSystem::NotificationCategory::ClearMission, -1);
  if (MiniGameSystem* minigames = GameSystems::Current().MiniGameSystem)
    minigames->UpdateMission(MiniGameSystem::MiniGameMissionType::ClearContentMission, BigInteger(1));
}

// ---------------------------------------------------------------- the claim and the steps

void MissionSystem::NextContentMission() {
  if (!conMission || !conMission->isClear.Value() || !conMission->td || !conMission->userData) return;
  MissionData& record = *conMission->userData;
  const StageData* stage = Stage();
  const engine::DateTime now = TimeSystem::GetCurTime();
  // The event has to be sent while td and activeStartTime still belong to the claimed mission;
  // InitContentMission replaces them. Without a stage it carries -1 and a level of 0.
  KrAnalyticsProp::AllEvent(
      IngameEventType::None, "m_content_mission_clear",
      {KrParameter("stage", int64_t{stage ? stage->StageIdx : -1}),
       KrParameter("lv", int64_t{stage ? stage->FamePoint.Value() : 0}),
       KrParameter("idx", int64_t{conMission->td->order()}),
       KrParameter("time2", (now - record.activeStartTime).Ticks() / engine::TimeSpan::TicksPerSecond)});
  record.activeOrder.SetValue(record.activeOrder.Value() + 1);
  // Keeps the claim count in line with the saved order, as SetRewardTd would work it out: both
  // grow by one.
  contentMissionCount.SetValue(contentMissionCount.Value() + 1);
  record.activeType.SetValue(-1);
  conMission->isClear.SetValue(false);
  InitContentMission();
  if (GameNotificationSystem* hub = Near().notification)
    hub->UpdateNotification(GameNotificationSystem::NotificationCategory::ClearMission, -1);
}

// Works out the claims made within the current reward step from the saved order. If steps 1 and 2
// need 5 and 10 claims, then at step 3 with order 18 the earlier steps end at 1 + 5 + 10 = 16, and
// the count is 2.
void MissionSystem::SetRewardTd() {
  StageData* stage = Stage();
  const Neighbours n = Near();
  const Content_Mission_Reward* table = n.tables ? n.tables->GetTable<Content_Mission_Reward>() : nullptr;
  if (!stage || !conMission || !conMission->userData) {
    rewardTd = nullptr;
    contentMissionCount.SetValue(0);
    return;
  }
  const int step = stage->contentMissionRewardStep.Value(), stageIdx = CurStageIdx();
  int64_t before = 1;
  for (int k = 1; k < step; ++k)
    if (const Content_Mission_RewardData* row = table ? table->GetData({k, stageIdx}) : nullptr)
      before += row->content_mission_reward_count();
  const int64_t count = conMission->userData->activeOrder.Value() - before;
  // A negative count comes from a step saved ahead of the order, or from an order still at -1,
  // which at step 1 gives -1 - 1 = -2.
  if (count < 0) {
    engine::Log::Warning("Missions: stage {} saved content reward step {} ahead of content mission {}; counted as 0",
                         stageIdx, step, conMission->userData->activeOrder.Value());
  }
  contentMissionCount.SetValue(count < 0 ? 0 : static_cast<int>(count));
  rewardTd = table ? table->GetData({step, stageIdx}) : nullptr;
}

void MissionSystem::GetContentReward(engine::Vector3 pos) {
  // Paid only once the step's clears are made, and so once per step.
  if (!rewardTd || contentMissionCount.Value() < rewardTd->content_mission_reward_count()) return;
  StageData* stage = Stage();
  if (!stage) return;
  const int type = rewardTd->content_mission_reward_type(), idx = rewardTd->content_mission_reward_index();
  const BigInteger value(rewardTd->content_mission_reward_value());
  ProjectUtility::PlayRewardEffect(pos, type, idx, value, {}, 0, true);
  ProjectUtility::SendGetGemLogCheck(type, idx, value, Config::GemLogPlace::contentMission);
  // SetRewardTd reads the step, so it must be raised first. Surplus claims carry over: 7 claims
  // against a step of 5 leave 2 for the next one.
  stage->contentMissionRewardStep.SetValue(stage->contentMissionRewardStep.Value() + 1);
  SetRewardTd();
  CheckMissionNoti();
}

void MissionSystem::ContentMissionCheat(const BigInteger& value) {
  if (!conMission || !conMission->td || !conMission->userData || conMission->isClear.Value()) return;
  SetContentProgress(value);
  if (ContentProgress() >= BigInteger(conMission->td->content_mission_goal())) ClearContentMission();
}

// Adds 100 to the progress. At 30 with a goal of 50 this gives 130, which clears the mission and
// is stored as 50.
void MissionSystem::ContentMissionCheat() {
  if (!conMission || !conMission->td || !conMission->userData) return;
  ContentMissionCheat(ContentProgress() + BigInteger(100));
}

}  // namespace Kestrune
