/*
 * Runs an admission office: it reads the stage's table rows and the player's record, opens the
 * unlocked desks and pays money for each student when a desk completes. Init calls LoadRows and
 * then InitSlots, which relies on the row and the record that LoadRows found. nowReward follows
 * ability levels and facility openings, while curReward is what a completion pays and takes over
 * nowReward at set-up and after each completion. Desk levels and new desks arrive through
 * subscriptions held in disposables. The tutorial variant reuses these steps with its own working
 * times and an action on arrival at a desk.
 */
#include "academy/world/InGameRoomAdmission.h"

#include <algorithm>
#include <utility>

#include "academy/economy/MagicStoneSystem.h"
#include "academy/economy/SlotCurves.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/screens/PopupBottomAdmission.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "academy/world/PanAndZoom.h"
#include "core/effects/EffectSystem.h"
#include "core/effects/IconTextEffect.h"
#include "core/tables/ClassTables.h"
#include "core/tables/DefineExtension.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "player/MagicStoneAbility.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"
#include "ui/CloudEffect.h"

namespace Kestrune {

ENGINE_DEFINE_FIELDS(InGameRoomAdmissionTutorial) {
  fields.Add("touchTarget", &InGameRoomAdmissionTutorial::touchTarget)
      .Add("bubbleTrans", &InGameRoomAdmissionTutorial::bubbleTrans)
      .Add("firstCatTrans", &InGameRoomAdmissionTutorial::firstCatTrans);
}

namespace {

StageData* CurrentStage(GameRoot* root) {
  if (!root || !root->UserData().mainData) return nullptr;
  return root->UserData().mainData->StageData.get();
}

int Count(const std::shared_ptr<AdmissionData>& data) { return data ? data->slotLevelProp.Count() : 0; }

}  // namespace

// ---- Creation

void InGameRoomAdmission::Awake() {
  InGameRoomBase::Awake();
  WaitLineFeedBackKey = FeedbackSystem::FB_WaitLineBad_Addmiss;
  // Whenever a facility opens (a class room, say), the reward may have grown.
  if (GameRoot* root = GameRoot::GetInstance()) {
    engine::Ref<InGameRoomAdmission> self(this);
    // This watch goes into creationDisposables_ because LoadRows clears disposables on each Init,
    // and Awake would not run again to renew it.
    root->StageSupportManager()
        .OpenFacilityEvent
        .Subscribe([self](const engine::Unit&) {
          if (InGameRoomAdmission* room = self.Get()) room->CheckNowReward();
        })
        .AddTo(creationDisposables_);
  }
}

void InGameRoomAdmission::OnDestroy() {
  creationDisposables_.Clear();
  InGameRoomBase::OnDestroy();
}

// ---- Set-up

const Admissions_OfficeData* InGameRoomAdmission::Row() const {
  // Index is a position among the current stage's rows, not in the whole table: if the table holds
  // rows of stages 1, 1 and 2 and the player is on stage 2, Index 0 is the third row.
  if (Index < 0 || Index >= static_cast<int>(tableData.size())) return nullptr;
  return tableData[static_cast<size_t>(Index)];
}

bool InGameRoomAdmission::LoadRows(bool quiet) {
  InGameRoomBase::Init();
  // Drops the watches of an earlier Init, which would otherwise react a second time to each level
  // change and each added desk.
  disposables.Clear();
  GameRoot* root = GameRoot::GetInstance();
  const StageData* stage = CurrentStage(root);
  userData = stage ? stage->AdmissionData : nullptr;
  activeWaitLineCount = activeSlotCount = Count(userData);
  table = root ? root->Tables().GetTable<Admissions_Office>() : nullptr;
  // The list holds plain pointers to rows the table owns, so it is refilled at each load and must
  // not be used after the table is gone.
  tableData.clear();
  const int stageIdx = stage ? stage->StageIdx : 0;
  if (table)
    for (const auto& row : table->DataList())
      if (row && row->stage() == stageIdx) tableData.push_back(row.get());
  const Admissions_OfficeData* row = Row();
  if (!row || !userData) {
    // Reading a row that is not there would run past the list; the office then stays as the template left it.
    if (!quiet)
      engine::Log::Warning("InGameRoomAdmission: {} of stage {} has {} for office index {}; the office is not set up",
                           row ? "the player data" : "table Admissions_Office", stageIdx,
                           row ? "no admission record" : "no row", Index);
    return false;
  }
  maxWaitStudentCount = row->max_student();
  return true;
}

void InGameRoomAdmission::Init() {
  if (LoadRows(false)) InitSlots();
}

void InGameRoomAdmission::InitSlots() {
  // Call this only after LoadRows returned true. That result needs a game root to have found the
  // row and the record, so root and userData are used here without a null check.
  GameRoot* root = GameRoot::GetInstance();
  engine::Ref<InGameRoomAdmission> self(this);
  // The admission reward grows with magic-stone ability 1.
  const auto& abilities = root->UserData().MagicStoneAbilityList;
  const auto ability = abilities.find(static_cast<int>(AbilityType::Main_Reward_Admission));
  if (ability != abilities.end() && ability->second) {
    ability->second->level
        .Subscribe([self](const int&) {
          if (InGameRoomAdmission* room = self.Get()) room->CheckNowReward();
        })
        .AddTo(disposables);
  } else {
    engine::Log::Warning(
        "InGameRoomAdmission: the player has no magic-stone ability {}; its reward bonus is not watched",
        static_cast<int>(AbilityType::Main_Reward_Admission));
  }
  CheckNowReward();
  // Without this the first completion would pay the 0 that curReward starts with, since it is
  // otherwise renewed only after a completion.
  curReward = nowReward;

  const int slots = static_cast<int>(slotList.size());
  if (activeSlotCount > slots) {
    engine::Log::Warning("InGameRoomAdmission: {} desks unlocked over the {} desks of the office; the rest stay out",
                         activeSlotCount, slots);
    // Both counts are lowered together: 5 unlocked desks in an office of 4 give 4 slots and 4
    // lines in use.
    activeWaitLineCount = activeSlotCount = slots;
  }
  // Desks that are still locked are initialised too, only hidden, so OnAddSlot later has no more
  // to do to the desk than show it and watch its level.
  for (int i = 0; i < slots; ++i) {
    InGameSlot* slot = slotList[static_cast<size_t>(i)].Get();
    if (!slot) continue;
    KrUtility::SetActiveCheck(slot->gameObject(), i < activeSlotCount);
    slot->SetRoomName(GetRoomName(), false);
    slot->Init(
        Index, i,
        [self](int idx) {
          if (InGameRoomAdmission* room = self.Get()) room->OnSlotWorkingDone(idx);
        },
        false);
    if (i < activeSlotCount) WatchSlotLevel(i, userData->slotLevelProp[i]);
  }
  userData->slotLevelProp.ObserveAdd()
      .Subscribe([self](const engine::ListAddEvent<FacilityData::SlotLevel>& added) {
        if (InGameRoomAdmission* room = self.Get()) room->OnAddSlot(added.index, added.value);
      })
      .AddTo(disposables);
}

void InGameRoomAdmission::WatchSlotLevel(int idx, const FacilityData::SlotLevel& levelProp) {
  if (!levelProp) return;
  engine::Ref<InGameRoomAdmission> self(this);
  levelProp
      ->Subscribe([self, idx](const int& level) {
        if (InGameRoomAdmission* room = self.Get()) room->UpdateSlotLevel(idx, level);
      })
      .AddTo(disposables);
}

void InGameRoomAdmission::CheckNowReward() { nowReward = ProjectUtility::GetAdmissionSlotRewardNow(Row(), Index); }

void InGameRoomAdmission::UpdateSlotLevel(int idx, int level) {
  if (idx >= 0 && idx < static_cast<int>(slotList.size()))
    if (InGameSlot* slot = slotList[static_cast<size_t>(idx)].Get())
      slot->SetWorkingTime(Admissions_OfficeExtension::GetLevelTime(table, idx, level));
  // Only a desk reaching level 1 leads to a recount, as later level-ups leave the number of open
  // desks unchanged. Entries at level 0 are left out: levels 3, 1 and 0 give 2 open desks, capped
  // at the desks the office has.
  if (level != 1 || !userData) return;
  int open = 0;
  for (int i = 0; i < userData->slotLevelProp.Count(); ++i)
    if (const auto& entry = userData->slotLevelProp[i]; entry && entry->Value() > 0) ++open;
  activeSlotCount = std::min(open, static_cast<int>(slotList.size()));
}

void InGameRoomAdmission::OnAddSlot(int index, const FacilityData::SlotLevel& levelProp) {
  const int slots = static_cast<int>(slotList.size());
  InGameSlot* slot = index >= 0 && index < slots ? slotList[static_cast<size_t>(index)].Get() : nullptr;
  if (!slot) {
    engine::Log::Warning("InGameRoomAdmission: desk {} was unlocked but the office has {} desks; it stays out", index,
                         slots);
    return;
  }
  KrUtility::SetActiveCheck(slot->gameObject(), true);
  WatchSlotLevel(index, levelProp);
  if (GameRoot* root = GameRoot::GetInstance())
    root->EffectSystem().MultiPlay<CloudEffect>(slot->transform()->position(), [](CloudEffect* cloud) {
      if (cloud) cloud->SetAutoRemove(true, CloudSeconds);
    });
  // The counts must rise before CheckEmptySlot runs, because the base class looks only at slots
  // and lines below them; the new desk would otherwise be passed over and waiting students would
  // stay in line.
  activeWaitLineCount = activeSlotCount = std::min(Count(userData), slots);
  CheckEmptySlot();
}

// ---- Taps and completions

void InGameRoomAdmission::OnClickRoom() {
  if (TutorialSystem::tutorialNoPopup) return;
  GameRoot* root = GameRoot::GetInstance();
  const InGameMode* mode = root ? root->InGameSystem().CurInGame.Get() : nullptr;
  PanAndZoom* camera = mode ? mode->IngameCamera() : nullptr;
  if (!camera) return;
  const engine::Transform* focus = FocusTrans ? FocusTrans.Get() : transform();
  camera->FocusPosition(focus->position(), Config::BasicZoom, true, engine::Ease::OutQuint, -1);
  // Order is copied so that the panel's callback needs nothing from the room, which may be gone
  // when the panel is ready.
  const int order = Order;
  root->UISystem().OpenUI<PopupBottomAdmission>([order](PopupBottomAdmission* panel) { panel->Init(order); });
}

void InGameRoomAdmission::PayAndComplete(int idx) {
  InGameSlot* slot =
      idx >= 0 && idx < static_cast<int>(slotList.size()) ? slotList[static_cast<size_t>(idx)].Get() : nullptr;
  GameRoot* root = GameRoot::GetInstance();
  if (slot && root) {
    // Paid here, each student what the office held at its completion: the text that rises only shows it, so a
    // text that comes late, or not at all, changes nothing of the pay.
    const std::string amount = KrUtility::CalculateMoneyToShortString(curReward);
    // Pay is per student, not per desk: with curReward 50 and two students, SetReward is called
    // twice with 50. A student whose object is gone is skipped and brings nothing.
    for (const auto& ref : slot->WorkingStudent) {
      InGameStudent* student = ref.Get();
      if (!student) continue;
      root->UserData().SetReward(Config::TypeCurrency, Config::IdMoney, curReward, true);
      const engine::Transform* anchor = student->GetMoneyTrans();
      root->EffectSystem().MultiPlay<IconTextEffect>(anchor ? anchor->position() : student->transform()->position(),
                                                     [amount](IconTextEffect* text) {
                                                       if (!text) return;
                                                       text->SetText(amount, true);
                                                       text->SetAutoRemove(true, MoneyTextSeconds);
                                                     });
    }
  }
  // The base completion comes last because it clears the slot whose students the loop above reads.
  // It also runs when the payment was skipped, and checks idx itself.
  InGameRoomBase::OnSlotWorkingDone(idx);
}

void InGameRoomAdmission::OnSlotWorkingDone(int idx) {
  PayAndComplete(idx);
  // A reward that changes during the work counts from the next completion on: if nowReward goes
  // from 10 to 12 meanwhile, this completion pays 10 and the following one 12. The value is shared
  // by all desks, so a completion at one desk renews it for the others too.
  curReward = nowReward;
}

// ---- The tutorial's office

void InGameRoomAdmissionTutorial::Awake() {
  InGameRoomAdmission::Awake();
  if (GameRoot* root = GameRoot::GetInstance()) {
    engine::Ref<InGameRoomAdmissionTutorial> self(this);
    root->StageSupportManager()
        .OpenFacilityEvent
        .Subscribe([self](const engine::Unit&) {
          if (InGameRoomAdmissionTutorial* room = self.Get()) room->CheckNowReward();
        })
        .AddTo(tutorialCreationDisposables_);
  }
}

void InGameRoomAdmissionTutorial::Init() {
  // Stage 1 without its rows or its record: the tutorial has nothing to run here.
  if (LoadRows(true)) InitSlots();
}

bool InGameRoomAdmissionTutorial::CheckEnterWaitLine(InGameStudent* student) {
  InGameSlot* direct = IsOpenRoom() && student ? GetDirectEnterSlot() : nullptr;
  // The base method puts the student in a line, or returns false for a closed room or a missing
  // student. A student who queues does not take onSlotAction later, since CheckEmptySlot sends it
  // to the desk without an arrival action.
  if (!direct) return InGameRoomAdmission::CheckEnterWaitLine(student);
  // Each student sent straight to a desk carries the tutorial's action to its own arrival; the first to arrive
  // takes it.
  engine::Ref<InGameRoomAdmissionTutorial> self(this);
  SendToSlot(student, direct, [self] {
    InGameRoomAdmissionTutorial* room = self.Get();
    // std::exchange empties onSlotAction before the action runs. A second arrival therefore finds
    // nothing to run, and an action that sets a new onSlotAction does not have it wiped
    // afterwards.
    if (auto action = room ? std::exchange(room->onSlotAction, nullptr) : nullptr) action();
  });
  return true;
}

void InGameRoomAdmissionTutorial::SetTutorialWorkingTime(bool tutoMode) {
  tutorialTimeSet = tutoMode;
  GameRoot* root = GameRoot::GetInstance();
  const float time =
      root ? DefineExtension::FValue(root->Tables().GetTable<Define>(), "tutorial_admission_office_time") : 0;
  // Off ends the count too, so that the level times really come back.
  tutoCount = tutoMode ? TutorialCompletions : 0;
  // Only desks that have both a level entry and a place in slotList are touched: 2 entries and 4
  // desks give 2.
  const int n = userData ? std::min(userData->slotLevelProp.Count(), static_cast<int>(slotList.size())) : 0;
  for (int i = 0; i < n; ++i) {
    InGameSlot* slot = slotList[static_cast<size_t>(i)].Get();
    if (!slot) continue;
    if (tutoMode) {
      // The time is set on the slot directly, because UpdateSlotLevel ignores calls while
      // tutoCount is above 0.
      slot->SetWorkingTime(time);
    } else if (const auto& level = userData->slotLevelProp[i]) {
      UpdateSlotLevel(i, level->Value());
    }
  }
}

void InGameRoomAdmissionTutorial::UpdateSlotLevel(int idx, int level) {
  // A level that changes during the tutorial's completions must not replace the short time. The
  // desk gets its level time later, when SetTutorialWorkingTime(false) reads the current levels
  // again.
  if (tutoCount > 0) return;
  InGameRoomAdmission::UpdateSlotLevel(idx, level);
}

void InGameRoomAdmissionTutorial::OnSlotWorkingDone(int idx) {
  PayAndComplete(idx);
  if (tutorialTimeSet) {
    // The countdown is shared by all desks: from 3 it goes to 2, 1 and 0, and the third
    // completion, at whichever desk, brings the level times back. SetTutorialWorkingTime(false)
    // also clears tutorialTimeSet, so later completions no longer count.
    --tutoCount;
    if (tutoCount <= 0) SetTutorialWorkingTime(false);
  }
  curReward = nowReward;
}

}  // namespace Kestrune
