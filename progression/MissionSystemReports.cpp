// Reported progress, the clear, the claim and its event, the hint to the HUD's mission buttons, the HUD mission
// guide the bottom panels ask for, and the queries the screens use to pick a mission.

#include <cstdint>
#include <string>

#include "academy/economy/ManagerSystem.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomPromote.h"
#include "academy/world/InGameRoomPromoteField.h"
#include "core/config/Config.h"
#include "core/tables/MissionTables.h"
#include "core/ui/UISystem.h"
#include "engine/base/Log.h"
#include "engine/base/TimeSpan.h"
#include "engine/reactive/FrameTimers.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "minigames/MiniGameSystem.h"
#include "player/LegendManagerAbilityData.h"
#include "player/MissionData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/MissionSystem.h"
#include "progression/PiggyBankSystem.h"
#include "services/KrAnalyticsProp.h"
#include "ui/HUDTotal.h"
#include "ui/HudMissionButton.h"

namespace Kestrune {

using engine::BigInteger;

namespace {
constexpr double kHintSeconds = 5.0;

// Returns true when the caller has to stop, after naming the call in the log. The range in the
// text is written out and has to follow kSlotCount.
bool BadSlot(const char* what, int index) {
  if (index >= 0 && index < MissionSystem::kSlotCount) return false;
  engine::Log::Warning("Missions: {} of slot {} ignored; slots are 0 to 2", what, index);
  return true;
}

// Whole seconds between the two times; the part of a second is dropped, so 2.9 seconds give 2.
int64_t WholeSecondsSince(engine::DateTime from, engine::DateTime now) {
  return (now - from).Ticks() / engine::TimeSpan::TicksPerSecond;
}

HUDTotal* Hud() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? root->UISystem().GetUI<HUDTotal>() : nullptr;
}
}  // namespace

// ---------------------------------------------------------------- reports

void MissionSystem::UpdateMission(MissionType missionType, const BigInteger& value, int subIdx) {
  // The report goes out before any check, so listeners also hear of types that are not counted
  // here or have no open slot.
  OnMissionReport.Emit(MissionReport{missionType, value, subIdx});
  if (!isOpen || isComplete.Value() || IsUncountedMission(missionType)) return;
  // One report can advance several slots, since each one whose front mission has this type is
  // handled in turn.
  for (int i = 0; i < kSlotCount; ++i) {
    const auto slot = static_cast<size_t>(i);
    if (!SlotEnable[slot].Value() || slot >= userData.size() || !userData[slot] || missionQueue[slot].empty()) continue;
    MissionData& record = *userData[slot];
    if (record.activeType.Value() != static_cast<int>(missionType)) continue;
    const Mission_DataData& head = *missionQueue[slot].front();
    const BigInteger goal = head.mission_goal();
    // A subIdx of -1 fits whatever object the mission names; other values must match it.
    if (subIdx == -1 || head.mission_object_index() == subIdx) {
      // The sum stays within 0 and the goal: at 8 of 10, a report of 5 gives 10 and one of -20
      // gives 0.
      BigInteger sum = record.activeValue.Value() + value;
      if (sum.Sign() < 0) sum = BigInteger(0);
      if (sum > goal) sum = goal;
      record.activeValue.SetValue(sum);
    }
    // A mission already at its goal clears whatever the report was about.
    if (record.activeValue.Value() >= goal) Clear(i);
  }
}

// Fills the front mission up to its goal and then takes the same path as a counted clear. It sends
// no OnMissionReport itself, and a slot that is closed, empty or without a record is left alone.
void MissionSystem::ClearMission(int index) {
  if (BadSlot("ClearMission", index)) return;
  const auto slot = static_cast<size_t>(index);
  if (!SlotEnable[slot].Value() || missionQueue[slot].empty() || slot >= userData.size() || !userData[slot]) return;
  userData[slot]->activeValue.SetValue(missionQueue[slot].front()->mission_goal());
  Clear(index);
}

// ---------------------------------------------------------------- the claim

void MissionSystem::GetReward(int index, engine::Vector3 pos) {
  if (BadSlot("GetReward", index)) return;
  const auto slot = static_cast<size_t>(index);
  if (missionQueue[slot].empty() || !IsClear[slot].Value() || slot >= userData.size() || !userData[slot]) return;
  const Mission_DataData& head = *missionQueue[slot].front();
  GameRoot* root = GameRoot::GetInstance();
  const int type = head.mission_reward_type(), idx = head.mission_reward_index();
  const int value = head.mission_reward_value();

  // Currency goes through the goods effect, which starts at the given position; other rewards go
  // through the user's SetReward.
  if (type == Config::TypeCurrency) {
    BigInteger amount(value);
    if (idx == Config::IdMoney) {
      // The bonus is a percentage for money alone: a reward of 500 with a bonus of 20 becomes 500
      // + 500 * 20 / 100 = 600. It is taken from the neighbours_ callback if set, else from the
      // manager system, else it is 0.
      const int bonus = neighbours_.legendStat ? neighbours_.legendStat(LegendManagerStat::MissionGoldReward)
                        : root ? root->ManagerSystem().GetLegendManagerStat(LegendManagerStat::MissionGoldReward)
                               : 0;
      amount += amount * BigInteger(bonus) / 100;
    }
    GoodsEffectOptions options;
    options.startPos = pos;
    options.reward = true;
    options.delay = 0;
    options.delayOnEnd = 0.5f;
    ProjectUtility::PlayGoodsEffect(type, idx, amount, options);
  } else if (UserDataSystem* user = Near().user) {
    user->SetReward(type, idx, BigInteger(value), true);
  }
  ProjectUtility::SendGetGemLogCheck(type, idx, BigInteger(value), Config::GemLogPlace::mission);

  const engine::DateTime now = TimeSystem::GetCurTime();
  const Neighbours n = Near();
  const StageData* stage = Stage();
  // Without user data the first login is taken as now, so the event reports 0 seconds for it.
  const engine::DateTime firstLogin = n.user ? n.user->FirstLoginTime : now;
  // Sent before NextMission, because head and activeStartTime have to belong to the mission being
  // claimed. The slot is the last digit of the table's slot number, so 23 is sent as 3.
  KrAnalyticsProp::AllEvent(
      IngameEventType::None, "m_mission_clear",
      {KrParameter("stage", int64_t{stage ? stage->StageIdx : -1}),
       KrParameter("lv", int64_t{stage ? stage->FamePoint.Value() : 0}), KrParameter("slot", int64_t{head.slot() % 10}),
       KrParameter("order", int64_t{head.order()}), KrParameter("time", WholeSecondsSince(firstLogin, now)),
       KrParameter("time2", WholeSecondsSince(userData[slot]->activeStartTime, now))});

  NextMission(index);
  // The hint is worked out after the step to the next mission, so that it shows the slot's new
  // state.
  CheckMissionNoti();
  if (root) {
    root->PiggyBankSystem().Fill(PiggyBankSystem::FillType::Mission);
    root->MiniGameSystem().UpdateMission(MiniGameSystem::MiniGameMissionType::ClearMission, BigInteger(1));
  }
}

// ---------------------------------------------------------------- the hint

void MissionSystem::SetNotiTimer() {
  // A running timer is dropped first, so repeated calls move the refresh to five seconds after the
  // last of them, and it happens once.
  notiTimerDispose.Clear();
  notiTimerDispose.Add(engine::FrameTimers::Timer(kHintSeconds).Subscribe([this](const int64_t&) {
    notiTimerDispose.Clear();
    CheckMissionNoti();
  }));
}

// Picks one state for all buttons: a claimable reward beats an available mission, and that beats
// none. A slot with a mission in its queue counts as available.
void MissionSystem::CheckMissionNoti() {
  bool claimable = false, available = false;
  for (size_t i = 0; i < missionQueue.size(); ++i) {
    if (missionQueue[i].empty()) continue;
    available = true;
    if (IsClear[i].Value()) claimable = true;
  }
  // The content mission can raise the claimable state but not the available one, and it counts
  // only while a reward step is left and its slot is enabled.
  if (rewardTd && conMission && conMission->SlotEnable.Value()) claimable = claimable || conMission->isClear.Value();
  const auto state = claimable   ? HudMissionButton::MissionNotiType::RewardReceivable
                     : available ? HudMissionButton::MissionNotiType::MissionAvailable
                                 : HudMissionButton::MissionNotiType::None;
  for (const auto& button : missionBtnList)
    if (HudMissionButton* b = button.Get()) b->ShowMissionNoti(state);
}

// ---------------------------------------------------------------- the HUD mission guide

const Mission_DataData* MissionSystem::OpenHead(size_t slot) const {
  // The size test comes first because both lists are indexed by the slot. Callers get null for a
  // slot that is closed or empty and go on to the next.
  if (slot >= missionQueue.size() || !SlotEnable[slot].Value() || missionQueue[slot].empty()) return nullptr;
  return missionQueue[slot].front();
}

// The guide shows the first open slot's mission that belongs to the facility. Switching on without
// a match leaves the HUD as it is, while switching off closes the guide whether or not a mission
// matches.
void MissionSystem::SetMissionUIFacility(Config::FacilityType facility, bool isOn, int index) {
  const Mission_DataData* match = nullptr;
  for (size_t slot = 0; slot < missionQueue.size() && !match; ++slot) {
    const Mission_DataData* head = OpenHead(slot);
    if (!head) continue;
    const auto type = static_cast<MissionType>(head->mission_type());
    if (GetFacilityTypeByMissionType(type) != facility) continue;
    // The office and the hat share one panel kind: the first such mission alone decides.
    if (const int kind = GetAdmissionOrHatByMissionType(type); kind != 0) {
      // With index 2 for the hat and an admission mission in the first matching slot, the kind is
      // 1: nothing matches, and the break keeps a hat mission in a later slot from being used.
      if (index == kind) match = head;
      break;
    }
    if (index == -1 || head->mission_object_index() == index) match = head;
  }
  HUDTotal* hud = Hud();
  if (!hud) return;
  if (!isOn) {
    hud->CloseMissionUI();
    return;
  }
  if (match) hud->OpenMissionUI(match, nullptr);
}

void MissionSystem::SetMissionUISupervisor(bool isOn, int index) {
  const Mission_DataData* match = nullptr;
  for (size_t slot = 0; slot < missionQueue.size() && !match; ++slot) {
    const Mission_DataData* head = OpenHead(slot);
    if (head && IsSupervisorMission(static_cast<MissionType>(head->mission_type())) &&
        (index == -1 || head->mission_object_index() == index))
      match = head;
  }
  HUDTotal* hud = Hud();
  if (!hud) return;
  if (isOn)
    hud->OpenMissionUI(match, nullptr);
  else
    hud->CloseMissionUI();
}

// Unlike in the facility guide, switching on without a match closes what is shown. trans is passed
// on to the HUD when opening.
void MissionSystem::SetMissionUIStudentPromote(bool isOn, int index, engine::Transform* trans) {
  const Mission_DataData* match = FindPromoteMission(index);
  HUDTotal* hud = Hud();
  if (!hud) return;
  if (isOn && match)
    hud->OpenMissionUI(match, trans);
  else
    hud->CloseMissionUI();
}

// ---------------------------------------------------------------- queries

namespace {
// Whether the academy's promotion room or field at `index` promotes into `grade`.
bool RoomPromotes(int index, int grade) {
  GameRoot* root = GameRoot::GetInstance();
  InGameAcademy* academy = root ? root->InGameSystem().GetInGame<InGameAcademy>() : nullptr;
  InGameAcademyStage* stage = academy ? academy->stage.Get() : nullptr;
  InGameRoomBase* room = stage ? stage->GetPromoteAndField(index) : nullptr;
  // dynamic_cast turns a null room into null, so a missing academy, stage or room ends in false,
  // as does a room of another kind.
  if (auto* promote = dynamic_cast<InGameRoomPromote*>(room)) return promote->IsPromoteStudent(grade);
  if (auto* field = dynamic_cast<InGameRoomPromoteField*>(room)) return field->IsPromoteStudent(grade);
  return false;
}
}  // namespace

// The first open slot that fits wins. It fits in two ways: a student promotion whose grade the
// room at index promotes into, or an upgrade of the promotion facility, where -1 accepts whatever
// object the mission has.
const Mission_DataData* MissionSystem::FindPromoteMission(int index) const {
  for (size_t slot = 0; slot < missionQueue.size(); ++slot) {
    const Mission_DataData* head = OpenHead(slot);
    if (!head) continue;
    const auto type = static_cast<MissionType>(head->mission_type());
    if (IsStudentPromoteMission(type) && RoomPromotes(index, head->mission_object_index())) return head;
    if (GetFacilityTypeByMissionType(type) == Config::FacilityType::Promote &&
        (index == -1 || head->mission_object_index() == index))
      return head;
  }
  return nullptr;
}

// data is overwritten in both cases and is null when the result is false.
bool MissionSystem::IsActivePromoteMission(int index, const Mission_DataData*& data) const {
  data = FindPromoteMission(index);
  return data != nullptr;
}

bool MissionSystem::IsActiveRecruitMission(const Mission_DataData*& data) const {
  // Cleared first, so a false result never leaves the caller's old pointer in place.
  data = nullptr;
  for (size_t slot = 0; slot < missionQueue.size(); ++slot) {
    const Mission_DataData* head = OpenHead(slot);
    if (!head) continue;
    const auto type = static_cast<MissionType>(head->mission_type());
    if (type == MissionType::MarketingCount || type == MissionType::RecruitUpgrade) {
      data = head;
      return true;
    }
  }
  return false;
}

// Types not listed give None. That includes the supervisor level and the student promotions, which
// SetMissionUISupervisor and FindPromoteMission recognise by tests of their own.
Config::FacilityType MissionSystem::GetFacilityTypeByMissionType(MissionType type) {
  switch (type) {
    case MissionType::AdmissionLevel:
    case MissionType::AdmissionAdd:
    case MissionType::SortingHatLevel:
    case MissionType::SortingHatAdd: return Config::FacilityType::AdmissionHat;
    case MissionType::ClassLevel:
    case MissionType::ClassSeat:
    case MissionType::ClassTime:
    case MissionType::ClassOpen: return Config::FacilityType::Class;
    case MissionType::HouseOpen:
    case MissionType::HouseObjAllOpen:
    case MissionType::HouseObjAllLevel:
    case MissionType::HouseBed:
    case MissionType::HouseTime: return Config::FacilityType::House;
    case MissionType::CafeteriaOpen:
    case MissionType::CafeteriaObjOpen:
    case MissionType::CafeteriaTable:
    case MissionType::CafeteriaTime: return Config::FacilityType::Cafeteria;
    case MissionType::PromoteTime:
    case MissionType::PromotePerson:
    case MissionType::PromoteFieldTime: return Config::FacilityType::Promote;
    case MissionType::LibraryOpen:
    case MissionType::LibraryObjOpen:
    case MissionType::LibrarySeat:
    case MissionType::LibraryTime: return Config::FacilityType::Library;
    case MissionType::StoreOpen:
    case MissionType::StoreViewTime:
    case MissionType::StorePayLevel: return Config::FacilityType::Store;
    default: return Config::FacilityType::None;
  }
}

// Tells apart the two halves of the AdmissionHat facility: 1 is the office, 2 the hat, and 0 says
// that the type belongs to neither. SetMissionUIFacility compares these numbers with its index
// argument.
int MissionSystem::GetAdmissionOrHatByMissionType(MissionType type) {
  switch (type) {
    case MissionType::AdmissionLevel:
    case MissionType::AdmissionAdd: return 1;
    case MissionType::SortingHatLevel:
    case MissionType::SortingHatAdd: return 2;
    default: return 0;
  }
}

}  // namespace Kestrune
