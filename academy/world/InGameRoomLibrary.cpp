/*
 * Seats students in the library's slots, ties the slots to the levels saved in the library's
 * record, and pays for each finished student. ReadRecord must have found the table row and record
 * before the other steps have anything to work with. InitOpen then subscribes to the seat, time
 * and object levels, so a level raised in the panel reaches the room through the OnChange methods.
 * OnSlotWorkingDone closes the cycle by paying out, emptying the seat and calling in the next
 * student.
 */
#include "academy/world/InGameRoomLibrary.h"

#include "academy/economy/EmojiSystem.h"
#include "academy/economy/FeedbackSystem.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/screens/PopupBottomLibrary.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "core/config/Config.h"
#include "core/tables/FacilityTables.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/assets/Fields.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"
#include "player/LibraryData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

ENGINE_DEFINE_FIELDS(LibraryDecoList) {
  fields.Add("Index", &LibraryDecoList::Index).Add("DecoList", &LibraryDecoList::DecoList);
}
ENGINE_DEFINE_FIELDS(InGameRoomLibrary) { fields.Add("objList", &InGameRoomLibrary::objList); }

bool InGameRoomLibrary::ReadRecord(FacilityInfo& info) {
  // Both pointers are reset first, so a repeated call whose lookups fail leaves null here and not
  // the row or record of an earlier call.
  td = nullptr;
  userData = nullptr;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return false;
  const int stage = curStage();
  const auto* table = root->Tables().GetTable<Library_Info>();
  td = table ? table->GetData({Index, stage}) : nullptr;
  const auto& main = root->UserData().mainData;
  if (main && main->StageData) userData = main->StageData->GetLibraryData(Index);
  if (!td || !userData) return false;
  info.nameKey = td->name();
  info.maxStudent = td->max_student();
  info.unlockGold = td->unlock_gold();
  info.unlockPointHurdle = td->unlock_point_hurdle();
  info.buildGetPoint = td->build_get_point();
  return true;
}

std::string InGameRoomLibrary::GetRoomNameString() const { return td ? LocalizeExtension::GetString(Config::Localize(), td->name()) : std::string(); }

bool InGameRoomLibrary::IsOpenRoom() const { return userData && userData->isOpen.Value(); }

void InGameRoomLibrary::OpenRecord() {
  if (userData) userData->Open();
}

void InGameRoomLibrary::OpenPanel() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  // The panel callback holds its own shared pointer, so the record stays alive until Init gets it,
  // even if the room has reset userData by then.
  std::shared_ptr<LibraryData> data = userData;
  root->UISystem().OpenUI<PopupBottomLibrary>([data](PopupBottomLibrary* panel) {
    if (panel) panel->Init(data);
  });
}

void InGameRoomLibrary::InitOpen() {
  BeginOpen();
  if (!userData) return;
  // The slots are set up before the subscriptions, because the seat and time handlers work on them
  // as soon as a level arrives.
  InitSlots();
  engine::Ref<InGameRoomLibrary> self(this);
  userData->seatlevel
      .Subscribe([self](const int& level) {
        if (InGameRoomLibrary* room = self.Get()) room->OnChangeSlotLevel(level);
      })
      .AddTo(disposables);
  userData->timeLevel
      .Subscribe([self](const int& level) {
        if (InGameRoomLibrary* room = self.Get()) room->OnChangeTimeLevel(level);
      })
      .AddTo(disposables);
  PairObjects(objList, userData->objDatas);
  EndOpen();
}

void InGameRoomLibrary::OnChangeSlotLevel(int level) { OpenSeats(level); }

void InGameRoomLibrary::OnChangeTimeLevel(int level) {
  GameRoot* root = GameRoot::GetInstance();
  if (root) SetSlotTimes(root->StageSupportManager().GetLibraryTimeLevel(Index, level));
}

void InGameRoomLibrary::OnChangeObjLevel(int objIdx, int level) {
  // objIdx is the saved object's Index, not a position in objList. PairObjects wrote the same
  // value into the entries, so the match is made on Index, and an unknown index reveals nothing.
  for (const LibraryDecoList& entry : objList)
    if (entry.Index == objIdx) {
      RevealDecorations(entry.DecoList, level);
      return;
    }
}

void InGameRoomLibrary::OnSlotWorkingDone(int slotIdx) {
  if (slotIdx < 0 || slotIdx >= static_cast<int>(slotList.size())) return;
  InGameSlot* slot = slotList[static_cast<size_t>(slotIdx)].Get();
  GameRoot* root = GameRoot::GetInstance();
  if (!slot || !root) return;
  const int stage = curStage();
  const int index = Index;
  // Plain values are captured for the callbacks, so the payout does not depend on the room still
  // existing when the text is ready.
  const int libraryIdx = userData ? userData->idx : Index;
  // A copy: the students leave the slot before their income is ready.
  const auto students = slot->CopyWorkingStudents();
  for (const auto& ref : students) {
    InGameStudent* student = ref.Get();
    if (!student) continue;
    engine::Ref<InGameStudent> who(student);
    root->EmojiSystem().ShowEmoji(student->GetResultTrans(), student->IsStudySuccess, false, [who, stage, index] {
      InGameStudent* s = who.Get();
      GameRoot* r = GameRoot::GetInstance();
      if (s && r) r->FeedbackSystem().ShowFeedBack(stage, FeedbackSystem::FB_LibraryGood, s, index);
    });
    const engine::Transform* anchor = student->GetMoneyTrans();
    // The reward is asked for only when the text is ready, or at once if no text can be made. The
    // money is paid before the student is looked up, so the income arrives even when the student
    // is gone by then.
    PlayIncomeEffect(
        anchor ? anchor->position() : student->transform()->position(),
        [libraryIdx] {
          GameRoot* r = GameRoot::GetInstance();
          return r ? r->StageSupportManager().GetLibraryTotalReward(libraryIdx) : engine::BigInteger(0);
        },
        [who](const engine::BigInteger& income) {
          GameRoot* r = GameRoot::GetInstance();
          if (r) r->UserData().SetReward(Config::TypeCurrency, Config::IdMoney, income, true);
          if (InGameStudent* s = who.Get()) s->WorkingDone();
        });
  }
  // The seat is emptied before CheckEmptySlot, which needs a free seat to call the next student
  // from the line.
  slot->ClearSlot();
  CheckEmptySlot();
}

}  // namespace Kestrune
