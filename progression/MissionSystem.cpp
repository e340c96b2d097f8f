/*
 * Runs the stage missions' life cycle: building the slot queues, moving a claimed slot on, marking
 * a slot as cleared and keeping the HUD button list. Init gathers the stage's shared records, and
 * the records' activeOrder then decides which slots open and which rows are queued. NextMission
 * pops a queue, writes the new head into its record and reattaches the slot's source, while Clear
 * detaches that source and raises IsClear. Queue and record must stay aligned, so both change
 * together, and isComplete is recomputed after the queues change.
 */
#include "progression/MissionSystem.h"

#include <algorithm>

#include "academy/economy/SuddenEventSystem.h"
#include "core/tables/MissionTables.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "engine/base/Log.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/TimeSystem.h"
#include "player/MissionData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "ui/GameNotificationSystem.h"
#include "ui/HudMissionButton.h"

namespace Kestrune {

namespace {
// The mission_object_index that, on a ClassOpen mission becoming current in NextMission, starts
// the first sudden event.
constexpr int kSuddenEventClass = 103;

// True means the index is unusable and the caller must return before indexing the slot arrays; 3
// or -1 logs a warning, 0 to 2 pass silently.
bool BadSlot(const char* what, int index) {
  if (index >= 0 && index < MissionSystem::kSlotCount) return false;
  engine::Log::Warning("Missions: {} of slot {} ignored; slots are 0 to 2", what, index);
  return true;
}
}  // namespace

MissionSystem::MissionSystem() : conMission(std::make_shared<ContentMissionInfo>()) {
  // Only index 2, the tables' slot 3, starts open; CheckSlotControl decides about the other two.
  SlotEnable[0].SetValue(false);
  SlotEnable[1].SetValue(false);
  SlotEnable[2].SetValue(true);
}

MissionSystem::~MissionSystem() {
  // The sources hold this object; they end before it does.
  for (auto& group : disposables) group.Clear();
  openDisposable.Clear();
  completeDisposable.Clear();
  notiTimerDispose.Clear();
  contentMissionOpenDispose.Clear();
  // conMission is shared, so another holder could keep it, and its sources, alive beyond this
  // object.
  if (conMission) conMission->disposables.Clear();
}

MissionSystem::Neighbours MissionSystem::Near() const {
  // The choice is all or nothing and rests on `tables` alone: once it is set, the stored set is
  // returned whole, null members included; until then the other stored members are passed over.
  if (neighbours_.tables) return neighbours_;
  Neighbours n;
  if (GameRoot* root = GameRoot::GetInstance()) {
    n.tables = &root->Tables();
    n.user = &root->UserData();
    n.contents = &root->ContentsOpenSystem();
    n.economy = &root->StageSupportManager();
    n.suddenEvents = &root->SuddenEventSystem();
    n.students = &root->StudentSystem();
    n.shop = &root->ShopSystem();
    n.notification = &root->GameNotification();
    n.managers = &root->ManagerSystem();
    n.feedback = &root->FeedbackSystem();
  }
  // Without a game root the pointers stay null, which is why callers test them before use.
  return n;
}

StageData* MissionSystem::Stage() const {
  const Neighbours n = Near();
  return n.user && n.user->mainData ? n.user->mainData->StageData.get() : nullptr;
}

// Gives -1 without player data, which also fails the later-stage test in CheckSlotControl.
int MissionSystem::CurStageIdx() const {
  const Neighbours n = Near();
  return n.user && n.user->mainData ? n.user->mainData->CurStageIdx : -1;
}

void MissionSystem::Init() {
  // Old sources, queues and clear flags go before the unlock check, so a return on locked missions
  // leaves no slot state of the previous stage behind.
  completeDisposable.Clear();
  openDisposable.Clear();
  for (auto& group : disposables) group.Clear();
  for (auto& queue : missionQueue) queue.clear();
  for (auto& clear : IsClear) clear.SetValue(false);
  isComplete.SetValue(false);

  const Neighbours n = Near();
  isOpen = n.contents && n.contents->IsOpen(ContentsOpenIndex::Mission);
  if (!isOpen) {
    if (n.contents) n.contents->Subscribe(ContentsOpenIndex::Mission, [this] { Init(); }, &openDisposable);
    return;
  }
  StageData* stage = Stage();
  if (!conMission) conMission = std::make_shared<ContentMissionInfo>();
  // The list is copied but its records are shared, so progress written here lands in the stage's
  // own data.
  userData = stage ? stage->MissionDataList : std::vector<std::shared_ptr<MissionData>>{};
  // The content record is the new stage's: its unlock is judged again.
  conMission->disposables.Clear();
  contentMissionOpenDispose.Clear();
  conMission->SlotEnable.SetValue(false);
  conMission->userData = stage ? stage->contentMissionData : nullptr;
  typeTable = n.tables ? n.tables->GetTable<Mission_Type>() : nullptr;
  slotCtrlTable = n.tables ? n.tables->GetTable<Mission_Slot_Control>() : nullptr;
  // The order matters: slot control reads the records and table set above, the queues read
  // activeOrder, and InitMission compares the records with the finished queues.
  CheckSlotControl();
  CreateMissionQueue();
  InitMission();
  InitContentMission();
  SetRewardTd();

  // Sources attach only now that queues and records agree; a slot opened by CheckSlotControl above
  // was subscribed while its queue was still empty.
  for (int i = 0; i < kSlotCount; ++i)
    if (SlotEnable[static_cast<size_t>(i)].Value()) Subscribe(i);
  // The queues change only here and in NextMission, so each of them recomputes; no per-frame watch is needed.
  RecomputeComplete();

  if (n.notification) n.notification->UpdateNotification(GameNotificationSystem::NotificationCategory::ClearMission, -1);
  SetNotiTimer();
}

void MissionSystem::RecomputeComplete() {
  const Neighbours n = Near();
  // A running content mission still needs reports, so finished slots alone don't complete the
  // stage.
  if (n.contents && n.contents->IsOpen(ContentsOpenIndex::ContentMission) && conMission && conMission->td) {
    isComplete.SetValue(false);
    return;
  }
  // Closed slots count too: rows waiting in a slot that hasn't opened keep this false.
  isComplete.SetValue(std::all_of(missionQueue.begin(), missionQueue.end(),
                                  [](const auto& queue) { return queue.empty(); }));
}

void MissionSystem::CheckSlotControl() {
  if (userData.empty()) return;
  if (std::all_of(SlotEnable.begin(), SlotEnable.end(), [](const auto& open) { return open.Value(); })) return;
  // Beyond stage 1 the control table is not consulted.
  if (CurStageIdx() > 1) {
    for (auto& open : SlotEnable) open.SetValue(true);
    return;
  }
  if (!slotCtrlTable) return;
  for (const auto& row : slotCtrlTable->DataList()) {
    if (!row) continue;
    // The tables number slots from 1, the arrays from 0.
    const int slot = row->slot() - 1, target = row->target_slot() - 1;
    if (slot < 0 || slot >= kSlotCount || target < 0 || target >= static_cast<int>(userData.size())) continue;
    const auto& record = userData[static_cast<size_t>(target)];
    auto& open = SlotEnable[static_cast<size_t>(slot)];
    const bool was = open.Value();
    // The comparison is strict: with target_slot_index 4 the slot stays closed at activeOrder 4
    // and opens at 5. A missing record keeps it closed.
    open.SetValue(record && record->activeOrder.Value() > row->target_slot_index());
    // Subscribes only on the change from closed to open, so repeated calls don't reattach a
    // running slot.
    if (!was && open.Value()) Subscribe(slot);
  }
}

void MissionSystem::CreateMissionQueue() {
  const Neighbours n = Near();
  const Mission_Data* table = n.tables ? n.tables->GetTable<Mission_Data>() : nullptr;
  for (auto& queue : missionQueue) queue.clear();
  if (!table) return;
  const int stageIdx = CurStageIdx();
  for (const auto& row : table->DataList()) {
    if (!row || row->stage() != stageIdx) continue;
    // Only the last digit picks the slot: 21 gives 1, hence index 0, while 20 gives -1 and is
    // skipped.
    const int slot = row->slot() % 10 - 1;
    if (slot < 0 || slot >= kSlotCount) continue;
    const auto& record = static_cast<size_t>(slot) < userData.size() ? userData[static_cast<size_t>(slot)] : nullptr;
    // Without a record the threshold is -1, so rows of order 0 and up are queued.
    const int active = record ? record->activeOrder.Value() : -1;
    // Rows below the saved order are done. The current one passes on equality, and table order
    // becomes play order.
    if (row->order() >= active) missionQueue[static_cast<size_t>(slot)].push_back(row.get());
  }
}

void MissionSystem::InitMission() {
  for (size_t i = 0; i < userData.size() && i < missionQueue.size(); ++i) {
    const auto& record = userData[i];
    if (!record) continue;
    const auto& queue = missionQueue[i];
    if (!queue.empty()) {
      const Mission_DataData& head = *queue.front();
      // If the saved order is 4 but the first remaining row has order 6, the record jumps to 6
      // with zero progress and a new start time.
      if (record->activeType.Value() != head.mission_type() || record->activeOrder.Value() != head.order()) {
        record->activeOrder.SetValue(head.order());
        record->activeType.SetValue(head.mission_type());
        record->activeValue.SetValue(engine::BigInteger(0));
        record->activeStartTime = TimeSystem::GetCurTime();
      }
    } else if (record->activeType.Value() != -1) {
      // activeOrder is left alone, since it is what keeps finished rows out of the next rebuild.
      record->activeType.SetValue(-1);
      record->activeValue.SetValue(engine::BigInteger(0));
    }
  }
}

void MissionSystem::NextMission(int index) {
  if (BadSlot("NextMission", index)) return;
  const auto slot = static_cast<size_t>(index);
  auto& queue = missionQueue[slot];
  if (queue.empty() || slot >= userData.size() || !userData[slot]) return;
  MissionData& record = *userData[slot];
  record.activeValue.SetValue(engine::BigInteger(0));
  record.activeStartTime = TimeSystem::GetCurTime();
  queue.pop_front();
  if (queue.empty()) {
    // Steps past the last row: after order 7 the record holds 8, so CreateMissionQueue won't queue
    // row 7 again.
    record.activeOrder.SetValue(record.activeOrder.Value() + 1);
    record.activeType.SetValue(-1);
    disposables[slot].Clear();
  } else {
    const Mission_DataData& head = *queue.front();
    record.activeOrder.SetValue(head.order());
    record.activeType.SetValue(head.mission_type());
    Subscribe(index);
    if (head.mission_type() == static_cast<int>(MissionType::ClassOpen) &&
        head.mission_object_index() == kSuddenEventClass) {
      if (SuddenEventSystem* events = Near().suddenEvents) events->StartFirstEvent();
    }
  }
  RecomputeComplete();
  // Must follow the activeOrder change above, because another slot's opening may depend on it.
  CheckSlotControl();
  if (GameNotificationSystem* hub = Near().notification)
    hub->UpdateNotification(GameNotificationSystem::NotificationCategory::ClearMission, -1);
}

void MissionSystem::Clear(int index) {
  if (BadSlot("Clear", index)) return;
  // Detaching first stops the slot's sources from reporting on a mission that already waits for
  // its claim.
  disposables[static_cast<size_t>(index)].Clear();
  IsClear[static_cast<size_t>(index)].SetValue(true);
  SetNotiTimer();
  if (GameNotificationSystem* hub = Near().notification)
    hub->UpdateNotification(GameNotificationSystem::NotificationCategory::ClearMission, -1);
}

void MissionSystem::AddMissionButton(HudMissionButton* button) {
  if (!button) return;
  // Destroyed buttons are pruned on each add, so the list doesn't grow as menus are rebuilt.
  std::erase_if(missionBtnList, [](const engine::Ref<HudMissionButton>& entry) { return !entry; });
  for (const auto& entry : missionBtnList)
    if (entry.Get() == button) return;
  missionBtnList.emplace_back(button);
}

void MissionSystem::RemoveMissionButton(const HudMissionButton* button) {
  // Emptied entries go as well, so a null `button` merely prunes.
  std::erase_if(missionBtnList, [button](const engine::Ref<HudMissionButton>& entry) {
    return !entry || entry.Get() == button;
  });
}

}  // namespace Kestrune
