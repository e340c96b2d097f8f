/*
 * Fills one class entry from the current stage's record and leads the player to that class's room.
 * Set finds the record and chooses between the open half, filled by InitOpen, and the closed half,
 * filled by InitClose. The success rate and the waiting count stay live through subscriptions held
 * in dispose, while the rest is read once per Set. Both buttons end in OnClickShortCut, which
 * needs the academy stage to be present and otherwise does nothing.
 */
#include "academy/screens/ItemManageClassSlot.h"

#include <string>

#include "academy/economy/StageSupportManager.h"
#include "academy/screens/PopupManage.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomBase.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "core/tables/ClassTables.h"
#include "core/tables/LocalizeExtension.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "player/ClassData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemManageClassSlot);
ENGINE_DEFINE_FIELDS(ItemManageClassSlot) {
  fields.Add("openObj", &ItemManageClassSlot::openObj)
      .Add("openNameText", &ItemManageClassSlot::openNameText)
      .Add("openIconImg", &ItemManageClassSlot::openIconImg)
      .Add("successPercentText", &ItemManageClassSlot::successPercentText)
      .Add("rewardText", &ItemManageClassSlot::rewardText)
      .Add("peopleText", &ItemManageClassSlot::peopleText)
      .Add("goBtn", &ItemManageClassSlot::goBtn)
      .Add("closeObj", &ItemManageClassSlot::closeObj)
      .Add("closeNameText", &ItemManageClassSlot::closeNameText)
      .Add("closeIconImg", &ItemManageClassSlot::closeIconImg)
      .Add("unLockBtn", &ItemManageClassSlot::unLockBtn)
      .Add("lockBtnObj", &ItemManageClassSlot::lockBtnObj)
      .Add("beforeTextObj", &ItemManageClassSlot::beforeTextObj);
}

namespace {

// Null if any step is missing, the GameRoot included, so a non-null stage also proves that root
// can be used.
InGameAcademyStage* AcademyStage(GameRoot* root) {
  const InGameAcademy* academy = root ? root->InGameSystem().GetInGame<InGameAcademy>() : nullptr;
  return academy ? academy->stage.Get() : nullptr;
}

void SetText(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* t = text.Get()) t->SetText(std::move(value));
}

}  // namespace

// The unlock button shares the go button's handler because nothing is unlocked from this slot: it
// just takes the player to the room.
void ItemManageClassSlot::Awake() {
  engine::Ref<ItemManageClassSlot> self(this);
  for (engine::Button* button : {goBtn.Get(), unLockBtn.Get()})
    if (button)
      button->onClick().AddListener([self] {
        if (ItemManageClassSlot* slot = self.Get()) slot->OnClickShortCut();
      });
}

// Enabling the slot again does not bring the live texts back; that takes another Set.
void ItemManageClassSlot::OnDisable() { dispose.Clear(); }
void ItemManageClassSlot::OnDestroy() { dispose.Clear(); }

// Drops the former class's subscriptions before classIdx changes, so they cannot write into the
// new class's texts. A slot hidden for want of a record is not activated again here, even when a
// later class has one.
void ItemManageClassSlot::Set(int cid) {
  dispose.Clear();
  classIdx = cid;
  GameRoot* root = GameRoot::GetInstance();
  const StageData* stage = root && root->UserData().mainData ? root->UserData().mainData->StageData.get() : nullptr;
  userData = stage ? stage->GetClassData(cid) : nullptr;
  if (!userData) {
    engine::Log::Warning("ItemManageClassSlot: the stage's ClassDataList has no record of class {} (table Class_Info); "
                         "its slot is hidden",
                         cid);
    KrUtility::SetActiveCheck(gameObject(), false);
    return;
  }
  // Read once, not subscribed: a class that opens while the slot is on screen keeps its closed
  // half until the next Set.
  const bool open = userData->isOpen.Value();
  KrUtility::SetActiveCheck(openObj, open);
  KrUtility::SetActiveCheck(closeObj, !open);
  if (open)
    InitOpen();
  else
    InitClose();
}

// Relies on classIdx, so Set assigns it first. A missing table row blanks the name, which keeps a
// reused slot from showing the former class's; a missing sprite leaves the icon as it was. Class 3
// asks the "manage" atlas for Manage_Icon_Class3.
void ItemManageClassSlot::SetLooks(const engine::Ref<engine::Text>& name, const engine::Ref<engine::Image>& icon) {
  GameRoot* root = GameRoot::GetInstance();
  const Class_Info* classes = root ? root->StageSupportManager().classInfo() : nullptr;
  const Class_InfoData* row = classes ? classes->GetData(classIdx) : nullptr;
  SetText(name, row ? LocalizeExtension::GetString(Config::Localize(), row->class_name()) : std::string());
  if (engine::Image* image = icon.Get())
    if (Config* config = Config::Instance())
      if (auto sprite = config->GetAtlasImg("manage", engine::CompositeFormatter::Format("Manage_Icon_Class{0}", classIdx)))
        image->SetSprite(sprite.get());
}

void ItemManageClassSlot::InitOpen() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !userData) return;
  SetLooks(openNameText, openIconImg);
  engine::Ref<ItemManageClassSlot> self(this);
  userData->successProp
      .Subscribe([self](const int& rate) {
        if (ItemManageClassSlot* slot = self.Get())
          SetText(slot->successPercentText, engine::CompositeFormatter::Format("{0}%", rate));
      })
      .AddTo(dispose);
  // The list may be too short for this index or hold an empty entry, so both are tested before the
  // value is read, and step 0 is used otherwise. The reward is computed from it once and does not
  // follow later upgrades.
  const int step = userData->levelProp.size() > static_cast<size_t>(Config::ClassLevelIndexStep) &&
                           userData->levelProp[Config::ClassLevelIndexStep]
                       ? userData->levelProp[Config::ClassLevelIndexStep]->Value()
                       : 0;
  SetText(rewardText,
          KrUtility::CalculateMoneyToShortString(root->StageSupportManager().GetClassReward(classIdx, step)));
  InGameAcademyStage* stage = AcademyStage(root);
  InGameRoomBase* room = stage ? stage->GetRoomByidx(classIdx) : nullptr;
  // The count comes from the room's first waiting line alone. Without a room or a line the text
  // keeps whatever it showed before.
  if (room && !room->waitQueue.empty() && room->waitQueue[0]) {
    const InGameRoomBase::WaitLine& line = *room->waitQueue[0];
    SetText(peopleText, std::to_string(line.Count()));
    // Subscribing to the line covers later changes; the count at this moment was written just
    // above.
    line.ObserveCountChanged()
        .Subscribe([self](const int& count) {
          if (ItemManageClassSlot* slot = self.Get()) SetText(slot->peopleText, std::to_string(count));
        })
        .AddTo(dispose);
  }
}

// The unlock button and the lock with its hint exclude each other. The answer is taken once, so a
// condition met later shows at the next Set.
void ItemManageClassSlot::InitClose() {
  SetLooks(closeNameText, closeIconImg);
  const bool canUnlock = ProjectUtility::IsBubbleUnLock(static_cast<int>(Config::FacilityType::Class), classIdx);
  KrUtility::SetActiveCheck(unLockBtn, canUnlock);
  KrUtility::SetActiveCheck(lockBtnObj, !canUnlock);
  KrUtility::SetActiveCheck(beforeTextObj, !canUnlock);
}

// The room is looked up before the popup is touched, so if there is nowhere to go the popup stays
// open. A found room also means root is not null, which is why it is used unchecked below.
void ItemManageClassSlot::OnClickShortCut() {
  GameRoot* root = GameRoot::GetInstance();
  InGameAcademyStage* stage = AcademyStage(root);
  InGameRoomClass* room = stage ? stage->GetClassRoomByIdx(classIdx) : nullptr;
  if (!room) return;
  if (PopupManage* popup = root->UISystem().GetUI<PopupManage>(); popup && root->UISystem().isOpenUI<PopupManage>())
    popup->Hide();
  const InGameMode* mode = root->InGameSystem().CurInGame.Get();
  PanAndZoom* camera = mode ? mode->IngameCamera() : nullptr;
  // Rooms without an unlock-money point are viewed at their own position.
  const engine::Transform* point = room->GetOpenUITrans() ? room->GetOpenUITrans() : room->transform();
  if (camera) camera->FocusPosition(point->position(), Config::BasicZoom, true, engine::Ease::OutQuint, -1);
}

}  // namespace Kestrune
