/*
 * Gives students beds in a group of houses by way of one desk. ReadRecord finds the design row and
 * the saved record, and ApplyRow needs that row to set up the houses, decide whether the office is
 * open and count the free beds. A closed office listens for the opening of a house, while an open
 * one listens to each house's vacancyCount. That count is the shared state: a hand-over lowers it,
 * the subscription recounts the total, and a total above zero lets waiting students go to the
 * desk. While saved students are being restored, isInitComplete holds the line back.
 */
#include "academy/world/InGameRoomSupervisor.h"

#include "academy/economy/StageSupportManager.h"
#include "academy/screens/PopupBottomPrefect.h"
#include "academy/world/InGameBubbleNoBed.h"
#include "academy/world/InGameHouse.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "core/config/Config.h"
#include "core/sound/SoundPlayer.h"
#include "core/tables/FacilityTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"
#include "player/HouseData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameRoomSupervisor);
ENGINE_DEFINE_FIELDS(InGameRoomSupervisor) { fields.Add("houseList", &InGameRoomSupervisor::houseList); }

void InGameRoomSupervisor::OnDestroy() {
  // The bubble hangs under the screens' roots, not under the office: it goes with the office.
  if (InGameBubbleNoBed* bubble = bubbleUi.Get()) bubble->Destroy();
  bubbleUi = nullptr;
  InGameRoomFacility::OnDestroy();
}

// ---- Set-up

bool InGameRoomSupervisor::ReadRecord(FacilityInfo& info) {
  // Everything is reset before the first early return, so a failed read leaves no row, record or
  // house from an earlier set-up. IsOpen must start false because ApplyRow can raise it but does
  // not lower it.
  td = nullptr;
  userData = nullptr;
  nextHouse = nullptr;
  IsOpen = false;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return false;
  const auto* table = root->Tables().GetTable<House_Supervisor>();
  td = table ? table->GetData({Index, curStage()}) : nullptr;
  const auto& main = root->UserData().mainData;
  if (main && main->StageData) userData = main->StageData->GetSupervisorData(Index);
  if (!td || !userData) return false;
  info.nameKey = td->name();
  info.maxStudent = td->max_student();
  return true;
}

// The row's house_index and houseList are paired by position, not by house number. With three
// listed houses and two in houseList, the third gets the warning and the first two are still set
// up.
void InGameRoomSupervisor::ApplyRow() {
  const size_t listed = td ? td->house_index().size() : 0;
  for (size_t i = 0; i < listed; ++i) {
    InGameHouse* house = i < houseList.size() ? houseList[i].Get() : nullptr;
    if (!house) {
      engine::Log::Warning("{}: office {} of stage {} lists house {} of House_Supervisor without it in the map; "
                           "it is left out",
                           GetRoomName(), Index, curStage(), td->house_index()[i]);
      continue;
    }
    // The house is initialised before its IsOpen is read here and before SumVacancy reads its beds
    // below.
    house->Init();
    if (house->IsOpen.Value()) IsOpen = true;
  }
  totalVacancyCount.SetValue(SumVacancy());
}

// Closed houses add nothing, whatever their count says: open houses with 2 and 0 free beds and a
// closed one with 3 give 2.
int InGameRoomSupervisor::SumVacancy() const {
  int sum = 0;
  for (const auto& ref : houseList)
    if (const InGameHouse* house = ref.Get(); house && house->IsOpen.Value()) sum += house->vacancyCount.Value();
  return sum;
}

// Old subscriptions are dropped first, so closing the office again does not leave two listeners on
// one house.
void InGameRoomSupervisor::InitClose() {
  disposables.Clear();
  KrUtility::SetActiveCheck(openObject, false);
  KrUtility::SetActiveCheck(closeObject, true);
  engine::Ref<InGameRoomSupervisor> self(this);
  for (const auto& ref : houseList) {
    InGameHouse* house = ref.Get();
    if (!house) continue;
    house->IsOpen
        .Subscribe([self](const bool& open) {
          InGameRoomSupervisor* office = self.Get();
          // The IsOpen test makes the second and later houses to open do nothing here, and the
          // flag is raised before InitOpen, so one opening starts the office once.
          if (!office || !open || office->IsOpen) return;
          office->IsOpen = true;
          office->InitOpen();
        })
        .AddTo(disposables);
  }
}

void InGameRoomSupervisor::InitOpen() {
  BeginOpen();
  // bubbleLoading_ covers the time between the request and its answer, when bubbleUi is still
  // empty; without it a second InitOpen in that time would load a second bubble.
  if (!bubbleUi && !bubbleLoading_) {
    if (GameRoot* root = GameRoot::GetInstance()) {
      bubbleLoading_ = true;
      engine::Ref<InGameRoomSupervisor> self(this);
      root->UISystem().LoadFloatingUI<InGameBubbleNoBed>([self](InGameBubbleNoBed* bubble) {
        InGameRoomSupervisor* office = self.Get();
        if (!bubble) {
          if (office) office->bubbleLoading_ = false;
          return;
        }
        // The office can go away while the load is running. Its OnDestroy had no bubble to destroy
        // then, so the late bubble is destroyed here.
        if (!office) {
          bubble->Destroy();
          return;
        }
        office->bubbleLoading_ = false;
        office->bubbleUi = bubble;
        InGameSlot* desk = office->slotList.empty() ? nullptr : office->slotList[0].Get();
        engine::Transform* anchor = desk ? (desk->timeUITrans ? desk->timeUITrans.Get() : desk->transform())
                                         : office->transform();
        bubble->Init(anchor);
        // Hidden until the next recount says otherwise.
        bubble->Hide();
      });
    }
  }
  InitSlots();
  engine::Ref<InGameRoomSupervisor> self(this);
  // Closed houses are watched as well; the recount leaves them out for as long as they are closed.
  for (const auto& ref : houseList)
    if (InGameHouse* house = ref.Get())
      house->vacancyCount
          .Subscribe([self](const int&) {
            if (InGameRoomSupervisor* office = self.Get()) office->OnChangeVacancyCount();
          })
          .AddTo(disposables);
  if (userData)
    userData->level
        .Subscribe([self](const int& level) {
          if (InGameRoomSupervisor* office = self.Get()) office->OnChangeTimeLevel(level);
        })
        .AddTo(disposables);
  EndOpen();
}

// ---- Free beds and the level

void InGameRoomSupervisor::OnChangeVacancyCount() {
  // The new total is stored before CheckEmptySlot runs, because that method reads
  // totalVacancyCount and would otherwise decide by the old number.
  const int total = SumVacancy();
  totalVacancyCount.SetValue(total);
  if (total > 0) CheckEmptySlot();
  ShowBubbleUI(total < 1);
}

void InGameRoomSupervisor::ShowBubbleUI(bool show) {
  InGameBubbleNoBed* bubble = bubbleUi.Get();
  if (!bubble) return;
  if (!show) {
    bubble->Hide();
    return;
  }
  // Shown already: the show is not played again at every recount.
  if (bubble->isHide || !bubble->gameObject()->activeSelf()) bubble->Show();
}

void InGameRoomSupervisor::OnChangeTimeLevel(int level) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !td) return;
  const float seconds = root->StageSupportManager().GetSupervisorLevelTime(Index, level);
  // The flag also holds above the top level: with a max_level of 10, level 9 gives false, 10 and
  // 11 give true.
  if (userData) userData->IsMaxLevelProp.SetValue(level >= td->max_level());
  root->StageSupportManager().CheckHouseMaxLevel();
  SetSlotTimes(seconds);
}

// ---- Taking students

InGameHouse* InGameRoomSupervisor::FindHouse(int houseIdx) const {
  for (const auto& ref : houseList)
    if (InGameHouse* house = ref.Get(); house && house->Index == houseIdx) return house;
  return nullptr;
}

// The order of the tests matters. A student that already has a bed in this group goes straight to
// its house, past the desk; one whose house belongs to another group is not found and is treated
// like a newcomer. Next comes a desk place, if a bed is free, and last the wait line.
bool InGameRoomSupervisor::CheckEnterWaitLine(InGameStudent* student) {
  if (!IsOpen || !student) return false;
  if (student->houseBedIdx >= 0)
    if (InGameHouse* house = FindHouse(student->houseIdx)) return house->CheckEnter(student);
  if (totalVacancyCount.Value() > 0)
    if (InGameSlot* slot = GetDirectEnterSlot()) {
      SendToSlot(student, slot);
      return true;
    }
  if (student->logicIdx >= 1) {
    // Later on its route it does not wait: it leaves by the dormitory's way out.
    student->EnterHouse = true;
    return false;
  }
  const int k = GetSmallQueueIndex();
  if (k < 0) return false;
  WaitLine& line = *waitQueue[static_cast<size_t>(k)];
  // Counted before the student is added, so it is the zero-based place in the line: with 3
  // waiting, the newcomer gets waitNum 3.
  const int n = line.Count();
  line.Add(student);
  student->waitNum = n;
  SendToSpot(student, k, n, true);
  return true;
}

// Each student leaves the line before it is sent, and an empty reference is dropped without using
// the desk. For a line of null, A, B and a desk for one, null is removed, A is sent and B moves up
// in SortWaitLine.
void InGameRoomSupervisor::CheckEmptySlot() {
  if (IsQueueEmpty() || totalVacancyCount.Value() <= 0 || !isInitComplete) return;
  if (WaitLine* line = GetWaitLine(0))
    if (InGameSlot* slot = GetEmptySlot())
      while (slot->IsEmpty() && !line->Empty()) {
        InGameStudent* student = (*line)[0].Get();
        line->RemoveAt(0);
        if (student) SendToSlot(student, slot);
      }
  SortWaitLine();
}

void InGameRoomSupervisor::OnWorkingStart(InGameSlot* slot) {
  if (!slot || slot->WorkingStudent.empty()) return;
  for (const auto& ref : slot->WorkingStudent)
    if (InGameStudent* student = ref.Get()) student->IsStudySuccess = true;
  slot->WorkingStart(false);
}

// ---- The hand-over

InGameHouse* InGameRoomSupervisor::FindNextHouse() const {
  // The first suitable house is taken whatever its income, so a house that pays 0 can still
  // receive a student. Incomes of 50, 80 and 80 give the second house.
  InGameHouse* best = nullptr;
  engine::BigInteger bestReward(0);
  for (const auto& ref : houseList) {
    InGameHouse* house = ref.Get();
    if (!house || !house->IsOpen.Value() || house->vacancyCount.Value() <= 0) continue;
    engine::BigInteger reward = house->GetReward();
    // Strictly more: of equal incomes the first listed keeps the student.
    if (!best || reward > bestReward) {
      best = house;
      bestReward = std::move(reward);
    }
  }
  return best;
}

void InGameRoomSupervisor::OnSlotWorkingDone(int slotIdx) {
  if (slotIdx < 0 || slotIdx >= static_cast<int>(slotList.size())) return;
  InGameSlot* slot = slotList[static_cast<size_t>(slotIdx)].Get();
  if (!slot) return;
  // A copy: the students leave the desk as they are handed over.
  const auto students = slot->CopyWorkingStudents();
  for (const auto& ref : students) {
    InGameStudent* student = ref.Get();
    if (!student) continue;
    // Chosen anew for each student, since the previous hand-over may have used up the best house's
    // last bed.
    InGameHouse* house = FindNextHouse();
    if (!house) {
      student->WorkingFail();
      continue;
    }
    nextHouse = house;
    // The position is read before SetTargetHouse, so the income effect starts from where the
    // student stood at the desk.
    const engine::Transform* anchor = student->GetMoneyTrans();
    const engine::Vector3 at = anchor ? anchor->position() : student->transform()->position();
    student->SetTargetHouse(house, false);
    // The bed is taken now, not when the student arrives, so the next turn of the loop already
    // counts without it.
    house->vacancyCount.SetValue(house->vacancyCount.Value() - 1);
    engine::Ref<InGameHouse> paid(house);
    // The income is asked for through a callback, which may find the house gone; it then yields 0,
    // and the second callback pays nothing for 0.
    PlayIncomeEffect(
        at,
        [paid] {
          const InGameHouse* h = paid.Get();
          return h ? h->GetReward() : engine::BigInteger(0);
        },
        [](const engine::BigInteger& income) {
          if (income <= 0) return;
          if (GameRoot* root = GameRoot::GetInstance())
            root->UserData().SetReward(Config::TypeCurrency, Config::IdMoney, income, true);
        });
  }
  // The desk is cleared first because CheckEmptySlot sends a student only to an empty slot.
  slot->ClearSlot();
  CheckEmptySlot();
}

// ---- The tap

void InGameRoomSupervisor::OnClickRoom() {
  if (TutorialSystem::tutorialNoPopup) return;
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlaySound("Meow");
  InGameRoomFacility::OnClickRoom();
}

void InGameRoomSupervisor::OpenPanel() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  engine::Ref<InGameRoomSupervisor> self(this);
  // Order and record are copied into the callback, so the panel can be filled without reading them
  // from an office that may be gone by then.
  const int order = Order;
  std::shared_ptr<SupervisorData> data = userData;
  root->UISystem().OpenUI<PopupBottomPrefect>([self, order, data](PopupBottomPrefect* panel) {
    if (panel) panel->Init(self.Get(), order, data);
  });
}

// ---- Restoring saved students

bool InGameRoomSupervisor::SetLoadSlot(int posIdx, InGameStudent* student, float saveProgress) {
  if (!student) return false;
  // A saved student with a house skips the desk. No bed is subtracted here, because
  // StudentLoadDone sets the counts from the saved vacancy flags.
  if (student->houseIdx >= 0) {
    InGameHouse* house = FindHouse(student->houseIdx);
    if (!house) return false;
    student->SetTargetHouse(house, true);
    return true;
  }
  return InGameRoomBase::SetLoadSlot(posIdx, student, saveProgress);
}

// Saved flags of true, false, true give 2 free beds. Each SetValue can set off a recount, but
// isInitComplete is still false, so nobody is called to the desk while some houses hold old
// counts.
void InGameRoomSupervisor::StudentLoadDone() {
  for (const auto& ref : houseList) {
    InGameHouse* house = ref.Get();
    if (!house || !house->userData) continue;
    int free = 0;
    const auto& vacancy = house->userData->vacancy;
    for (int i = 0; i < vacancy.Count(); ++i)
      if (vacancy[i] && vacancy[i]->Value()) ++free;
    house->vacancyCount.SetValue(free);
  }
  isInitComplete = true;
  InGameRoomBase::StudentLoadDone();
}

}  // namespace Kestrune
