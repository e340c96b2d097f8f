#include "academy/screens/PopupBottomClass.h"

#include <algorithm>
#include <string>
#include <vector>

#include "academy/economy/FeedbackSystem.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/screens/ItemClassManager.h"
#include "academy/screens/ItemClassSkill.h"
#include "academy/screens/ItemClassSymbol.h"
#include "academy/screens/PopupInfoClass.h"
#include "academy/screens/PopupInfoSkill.h"
#include "academy/screens/PopupManagerInfo.h"
#include "academy/screens/UISuccessRate.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/PanAndZoom.h"
#include "core/tables/ClassTables.h"
#include "core/tables/DefineExtension.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/ui/ChildObjectPicker.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "player/ClassData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "minigames/MiniGameSystem.h"
#include "progression/MissionSystem.h"
#include "tutorial/TutorialSystem.h"
#include "ui/ButtonPressed.h"
#include "ui/PlayParticles.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupBottomClass);
ENGINE_DEFINE_FIELDS(PopupBottomClass) {
  fields.Add("popupCloseBtn", &PopupBottomClass::popupCloseBtn)
      .Add("toastObj", &PopupBottomClass::toastObj)
      .Add("managerRoot", &PopupBottomClass::managerRoot)
      .Add("noManagerRoot", &PopupBottomClass::noManagerRoot)
      .Add("indexText", &PopupBottomClass::indexText)
      .Add("managerBtn", &PopupBottomClass::managerBtn)
      .Add("infoBtn", &PopupBottomClass::infoBtn)
      .Add("successRate", &PopupBottomClass::successRate)
      .Add("successHelpBtn", &PopupBottomClass::successHelpBtn)
      .Add("leftBtn", &PopupBottomClass::leftBtn)
      .Add("rightBtn", &PopupBottomClass::rightBtn)
      .Add("titleText", &PopupBottomClass::titleText)
      .Add("revenueTexts", &PopupBottomClass::revenueTexts)
      .Add("stepImg", &PopupBottomClass::stepImg)
      .Add("stepLevelText", &PopupBottomClass::stepLevelText)
      .Add("stepNameText", &PopupBottomClass::stepNameText)
      .Add("stepNextStatObj", &PopupBottomClass::stepNextStatObj)
      .Add("stepNextGoldObj", &PopupBottomClass::stepNextGoldObj)
      .Add("stepNextMoneyText", &PopupBottomClass::stepNextMoneyText)
      .Add("stepNextFameObj", &PopupBottomClass::stepNextFameObj)
      .Add("stepNextFameText", &PopupBottomClass::stepNextFameText)
      .Add("stepLevelSlider", &PopupBottomClass::stepLevelSlider)
      .Add("stepUpBtn", &PopupBottomClass::stepUpBtn)
      .Add("stepUpBtnText", &PopupBottomClass::stepUpBtnText)
      .Add("stepUpDisableBtn", &PopupBottomClass::stepUpDisableBtn)
      .Add("stepPromoteBtn", &PopupBottomClass::stepPromoteBtn)
      .Add("stepPromoteBtnText", &PopupBottomClass::stepPromoteBtnText)
      .Add("stepPromoteDisableBtn", &PopupBottomClass::stepPromoteDisableBtn)
      .Add("needFame", &PopupBottomClass::needFame)
      .Add("notEnoughFame", &PopupBottomClass::notEnoughFame)
      .Add("fameText", &PopupBottomClass::fameText)
      .Add("stepFx", &PopupBottomClass::stepFx)
      .Add("seatMaxObj", &PopupBottomClass::seatMaxObj)
      .Add("seatUnMaxObj", &PopupBottomClass::seatUnMaxObj)
      .Add("seatObjArr", &PopupBottomClass::seatObjArr)
      .Add("seatCountText", &PopupBottomClass::seatCountText)
      .Add("seatUpBtn", &PopupBottomClass::seatUpBtn)
      .Add("seatUpBtnText", &PopupBottomClass::seatUpBtnText)
      .Add("seatUpDisableBtn", &PopupBottomClass::seatUpDisableBtn)
      .Add("seatManagerBtn", &PopupBottomClass::seatManagerBtn)
      .Add("timeMaxObj", &PopupBottomClass::timeMaxObj)
      .Add("timeUnMaxObj", &PopupBottomClass::timeUnMaxObj)
      .Add("timeText", &PopupBottomClass::timeText)
      .Add("timeProgress", &PopupBottomClass::timeProgress)
      .Add("timeUpBtn", &PopupBottomClass::timeUpBtn)
      .Add("timeUpBtnText", &PopupBottomClass::timeUpBtnText)
      .Add("timeUpDisableBtn", &PopupBottomClass::timeUpDisableBtn)
      .Add("skillArr", &PopupBottomClass::skillArr)
      .Add("symbol", &PopupBottomClass::symbol)
      .Add("symbolActiveObj", &PopupBottomClass::symbolActiveObj);
}

namespace {

constexpr int kManagerTutorial = 9;

StageData* MainStage(GameRoot* root) {
  return root && root->UserData().mainData ? root->UserData().mainData->StageData.get() : nullptr;
}

}  // namespace

void PopupBottomClass::Awake() {
  PopupBottomBase::Awake();
  engine::Ref<PopupBottomClass> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupBottomClass* popup = self.Get()) popup->Hide();
    });
  if (engine::Button* info = infoBtn.Get())
    info->onClick().AddListener([self] {
      if (PopupBottomClass* popup = self.Get()) popup->OnClickInfo();
    });
  if (engine::Button* left = leftBtn.Get())
    left->onClick().AddListener([self] {
      if (PopupBottomClass* popup = self.Get()) popup->OnClickLeft();
    });
  if (engine::Button* right = rightBtn.Get())
    right->onClick().AddListener([self] {
      if (PopupBottomClass* popup = self.Get()) popup->OnClickRight();
    });
  // Stage 1 offers no managers: the area's stand-in shows until the manager tutorial brings it back.
  GameRoot* root = GameRoot::GetInstance();
  const bool firstStage = root && root->UserData().mainData && root->UserData().mainData->CurStageIdx == 1;
  KrUtility::SetActiveCheck(managerRoot, !firstStage);
  KrUtility::SetActiveCheck(noManagerRoot, firstStage);
  if (UISuccessRate* rate = successRate.Get()) rate->InitClass();
  auto stepUp = [self] {
    if (PopupBottomClass* popup = self.Get()) popup->OnClickStepUp();
  };
  auto seatUp = [self] {
    if (PopupBottomClass* popup = self.Get()) popup->OnClickSeatUp();
  };
  auto timeUp = [self] {
    if (PopupBottomClass* popup = self.Get()) popup->OnClickTimeUp();
  };
  if (ButtonPressed* b = stepUpBtn.Get()) b->OnPressed.AddListener(stepUp);
  for (engine::Button* b : {stepUpDisableBtn.Get(), stepPromoteBtn.Get(), stepPromoteDisableBtn.Get()})
    if (b) b->onClick().AddListener(stepUp);
  if (ButtonPressed* b = seatUpBtn.Get()) b->OnPressed.AddListener(seatUp);
  if (engine::Button* b = seatManagerBtn.Get())
    b->onClick().AddListener([self] {
      if (PopupBottomClass* popup = self.Get()) popup->OnClickSeatManager();
    });
  if (engine::Button* b = seatUpDisableBtn.Get()) b->onClick().AddListener(seatUp);
  if (ButtonPressed* b = timeUpBtn.Get()) b->OnPressed.AddListener(timeUp);
  if (engine::Button* b = timeUpDisableBtn.Get()) b->onClick().AddListener(timeUp);
}

void PopupBottomClass::Init(int idx) {
  disposables.Clear();
  classIdx = idx;
  MissionGuideOn(idx);
  GameRoot* root = GameRoot::GetInstance();
  const StageData* stage = MainStage(root);
  const Tables* tables = Tables::Instance();
  const Class_Info* classes = tables ? tables->GetTable<Class_Info>() : nullptr;
  userData = stage ? stage->GetClassData(idx) : nullptr;
  infoTd = classes ? classes->GetData(idx) : nullptr;
  if (!root || !userData || !infoTd) {
    // Nothing to show for a class the stage or the tables do not know: the panel goes (and the camera back).
    engine::Log::Warning("PopupBottomClass: {} has no row for class index {}; the panel closes",
                         userData ? "table Class_Info" : "the stage's ClassDataList", idx);
    Hide();
    return;
  }
  class_low_success_student_toast = static_cast<int>(
      DefineExtension::FValue(root->Tables().GetTable<Define>(), "class_low_success_student_toast"));
  studentTd = nullptr;
  fieldPromoteIdx = -1;
  auto prepares = [idx](const std::vector<int>& classes) {
    return std::find(classes.begin(), classes.end(), idx) != classes.end();
  };
  if (const Student_Category* categories = root->Tables().GetTable<Student_Category>())
    for (const auto& row : categories->DataList())
      if (row && prepares(row->promote_class_index())) {
        studentTd = row.get();
        break;
      }
  if (!studentTd)
    if (const Student_Promote* lanes = root->Tables().GetTable<Student_Promote>())
      for (const auto& row : lanes->DataList())
        if (row && prepares(row->promote_class_index())) {
          fieldPromoteIdx = row->index();
          break;
        }
  StageSupportManager& economy = root->StageSupportManager();
  promotePercent = studentTd ? economy.GetStudentPromotePercent(studentTd->index())
                   : fieldPromoteIdx != -1 ? economy.GetPromoteFieldPercent(fieldPromoteIdx)
                                           : 0;
  if (engine::Text* text = indexText.Get()) text->SetText(std::to_string(infoTd->index() % 100));
  if (engine::Text* text = titleText.Get())
    text->SetText(LocalizeExtension::GetString(Config::Localize(), infoTd->class_name()));
  if (ItemClassManager* manager = managerBtn.Get()) {
    manager->Clear();
    manager->Init(infoTd->manager_index());
  }
  SetLeftRight();
  InitSkills();
  if (ItemClassSymbol* mark = symbol.Get()) {
    mark->Init(userData);
    engine::Ref<PopupBottomClass> panelRef(this);
    mark->IsActive
        .Subscribe([panelRef](const bool& active) {
          if (PopupBottomClass* panel = panelRef.Get()) panel->OnChangeSymbol(active);
        })
        .AddTo(disposables);
  }
  InitTracks();
  // The class's success rate, shown unless a rise waits to be shown.
  if (UISuccessRate* rate = successRate.Get()) rate->ChangeValue(userData->successProp.Value());
  engine::Ref<PopupBottomClass> self(this);
  userData->successProp
      .Subscribe([self](const int& value) {
        PopupBottomClass* panel = self.Get();
        if (!panel || panel->isUpgrade) return;
        if (UISuccessRate* rate = panel->successRate.Get()) rate->ChangeValue(value);
      })
      .AddTo(disposables);
  if (root->TutorialSystem().IsActive(kManagerTutorial)) {
    KrUtility::SetActiveCheck(successHelpBtn, true);
    KrUtility::SetActiveCheck(managerRoot, true);
    KrUtility::SetActiveCheck(noManagerRoot, false);
    if (ItemClassManager* manager = managerBtn.Get()) KrUtility::SetActiveCheck(manager->gameObject(), true);
  }

}

void PopupBottomClass::OnShowAfter() {
  PopupBottomBase::OnShowAfter();
  CheckSuccessFeedback();
}

void PopupBottomClass::CheckSuccessFeedback() {
  GameRoot* root = GameRoot::GetInstance();
  InGameRoomClass* room = ProjectUtility::GetClassRoom(classIdx);
  if (!root || !room || !room->userData) return;
  if (room->userData->successProp.Value() > class_low_success_student_toast) return;
  room->StartCheckDistance();
  for (InGameStudent* student : room->GetRandomStudent()) root->FeedbackSystem().PlaySuccessRateDown(student, classIdx);
}

void PopupBottomClass::OnChangeSymbol(bool active) { KrUtility::SetActiveCheck(symbolActiveObj, active); }

// The neighbours in the stage's class list: a closed one keeps its index but hides its button.
void PopupBottomClass::SetLeftRight() {
  const StageData* stage = MainStage(GameRoot::GetInstance());
  const std::vector<std::shared_ptr<ClassData>> none;
  const std::vector<std::shared_ptr<ClassData>>& list = stage ? stage->ClassDataList : none;
  int at = -1;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == userData) at = static_cast<int>(i);
  const ClassData* left = at > 0 ? list[static_cast<size_t>(at - 1)].get() : nullptr;
  const ClassData* right = at >= 0 && at + 1 < static_cast<int>(list.size()) ? list[static_cast<size_t>(at + 1)].get()
                                                                            : nullptr;
  if (left) leftIdx = left->idx;
  if (right) rightIdx = right->idx;
  KrUtility::SetActiveCheck(leftBtn, left && left->isOpen.Value());
  KrUtility::SetActiveCheck(rightBtn, right && right->isOpen.Value());
}

// Slot i shows row i of the class's skills; a template with more slots than the class has skills hides the rest.
void PopupBottomClass::InitSkills() {
  specialList.clear();
  activeSkillIdx = 0;
  const Tables* tables = Tables::Instance();
  if (const Class_Special* special = tables ? tables->GetTable<Class_Special>() : nullptr)
    for (const auto& row : special->DataList())
      if (row && row->class_index() == classIdx) specialList.push_back(row.get());
  const int level = userData && !userData->levelProp.empty() && userData->levelProp[Config::ClassLevelIndexStep]
                        ? userData->levelProp[Config::ClassLevelIndexStep]->Value()
                        : 0;
  for (size_t i = 0; i < skillArr.size(); ++i) {
    ItemClassSkill* slot = skillArr[i].Get();
    if (!slot) continue;
    const bool has = i < specialList.size();
    KrUtility::SetActiveCheck(slot->gameObject(), has);
    if (!has) {
      slot->onClick = nullptr;
      continue;
    }
    const Class_SpecialData* row = specialList[i];
    const bool open = level >= row->class_level();
    slot->Set(open, row->class_level(), row->icon());
    if (open) activeSkillIdx = static_cast<int>(i) + 1;
    // The row of this opening: a slot keeps no row of a class shown before.
    engine::Ref<PopupBottomClass> self(this);
    const size_t at = i;
    slot->onClick = [self, at] {
      PopupBottomClass* panel = self.Get();
      GameRoot* root = GameRoot::GetInstance();
      if (!panel || !root || at >= panel->specialList.size()) return;
      const Class_SpecialData* skill = panel->specialList[at];
      root->UISystem().OpenUI<PopupInfoSkill>([skill](PopupInfoSkill* popup) { popup->Init(skill); });
    };
  }
}

void PopupBottomClass::ShowNewSkill(bool on) {
  const int k = activeSkillIdx;
  if (k < 0 || k >= static_cast<int>(specialList.size())) return;
  if (k < static_cast<int>(skillArr.size()))
    if (ItemClassSkill* slot = skillArr[static_cast<size_t>(k)].Get()) {
      slot->Set(on, specialList[static_cast<size_t>(k)]->class_level(), specialList[static_cast<size_t>(k)]->icon());
      slot->PlayUnlock();
    }
  if (GameRoot* root = GameRoot::GetInstance())
    root->MiniGameSystem().UpdateMission(MiniGameSystem::MiniGameMissionType::GetClassStep, engine::BigInteger(1));
}

void PopupBottomClass::OnClickLeft() { MoveTo(leftIdx); }
void PopupBottomClass::OnClickRight() { MoveTo(rightIdx); }

void PopupBottomClass::MoveTo(int idx) {
  MissionGuideOff();
  KrUtility::SetActiveCheck(toastObj, false);
  GameRoot* root = GameRoot::GetInstance();
  const InGameAcademy* academy = root ? root->InGameSystem().GetInGame<InGameAcademy>() : nullptr;
  const InGameAcademyStage* stage = academy ? academy->stage.Get() : nullptr;
  InGameRoomClass* room = stage ? stage->GetClassRoomByIdx(idx) : nullptr;
  if (!room) return;
  const InGameMode* mode = root->InGameSystem().CurInGame.Get();
  if (PanAndZoom* camera = mode ? mode->IngameCamera() : nullptr) {
    const engine::Transform* focus = room->FocusTrans ? room->FocusTrans.Get() : room->transform();
    // No backup: closing returns to the zoom from before the panel first opened.
    camera->FocusPosition(focus->position(), Config::BasicZoom, false, engine::Ease::OutQuint, -1);
  }
  Init(idx);
  CheckSuccessFeedback();
}

void PopupBottomClass::OnHideBefore() {
  PopupBottomBase::OnHideBefore();
  isUpgrade = false;
  prevRate = -1;
}

void PopupBottomClass::SetShowUpgrade() {
  if (isUpgrade) return;
  isUpgrade = true;
  if (prevRate < 0 && userData) prevRate = userData->successProp.Value();
}

void PopupBottomClass::ShowSuccessUpgrade() {
  isUpgrade = false;
  prevRate = -1;
  // The rise's animation comes with the success-rate display; until then the new rate shows at once.
  if (UISuccessRate* rate = successRate.Get(); rate && userData) rate->ChangeValue(userData->successProp.Value());
}

void PopupBottomClass::OnClickInfo() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !userData) return;
  const int idx = userData->idx;
  root->UISystem().OpenUI<PopupInfoClass>([idx](PopupInfoClass* popup) { popup->Init(idx); });
}

void PopupBottomClass::OnClickSeatManager() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !infoTd) return;
  if (!root->ContentsOpenSystem().IsOpen(ContentsOpenIndex::Manager)) {
    root->ContentsOpenSystem().ShowToastOnContentLock(ContentsOpenIndex::Manager, false);
    return;
  }
  const int manager = infoTd->manager_index();
  root->UISystem().OpenUI<PopupManagerInfo>([manager](PopupManagerInfo* popup) {
    popup->Init(manager);
    KrUtility::SetActiveCheck(popup->abilityFx.Get(), true);
  });
}

engine::Transform* PopupBottomClass::GetManagerBtnTrans() const {
  const ItemClassManager* manager = managerBtn.Get();
  return manager ? manager->GetIconTrans() : nullptr;
}

void PopupBottomClass::OnPanelOff() {
  KrUtility::SetActiveCheck(toastObj, false);
  if (ItemClassManager* manager = managerBtn.Get()) manager->Clear();
  isUpgrade = false;
  prevRate = -1;
}

void PopupBottomClass::OnClickManager() {
  GameRoot* root = GameRoot::GetInstance();
  const Tables* tables = Tables::Instance();
  const Class_Info* classes = tables ? tables->GetTable<Class_Info>() : nullptr;
  const Class_InfoData* row = classes ? classes->GetData(classIdx) : nullptr;
  if (!root || !row) return;
  const int manager = row->manager_index();
  root->UISystem().OpenUI<PopupManagerInfo>([manager](PopupManagerInfo* popup) {
    popup->Init(manager);
    KrUtility::SetActiveCheck(popup->abilityFx.Get(), true);
  });
}

}  // namespace Kestrune
