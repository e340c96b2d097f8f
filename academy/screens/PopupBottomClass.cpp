/*
 * Drives the bottom panel of one classroom: its step, seat and time upgrades, skills, symbol,
 * manager and success rate. Awake wires the buttons once, and Init then binds the panel to a class
 * index, looks up its player data and table rows, and subscribes to their changes. The left and
 * right arrows run Init again on the same panel, so state left from the previous class has to be
 * reset there. Subscriptions live in disposables, and callbacks hold the panel through a Ref that
 * they test before use. Skill rows and slots are paired by position, with activeSkillIdx marking
 * the next one to open.
 */
#include "academy/screens/PopupBottomClass.h"

#include <algorithm>
#include <string>
#include <vector>

#include "academy/economy/FeedbackSystem.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/screens/ItemClassManager.h"
#include "academy/screens/ItemClassSkill.h"
#include "academy/screens/ItemClassSymbol.h"
#include "academy/screens/PopupGetNewSkill.h"
#include "academy/screens/PopupHelpinfoClassSuccessRate.h"
#include "academy/screens/PopupInfoClass.h"
#include "academy/screens/PopupInfoSkill.h"
#include "academy/screens/PopupManagerInfo.h"
#include "academy/screens/PopupToastmessageGetSkill.h"
#include "academy/screens/UISuccessRate.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomBase.h"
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
#include "engine/animation/Animator.h"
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
// The string keys are separate from the member pointers, so renaming a member leaves its key as it
// was. A new ref needs an entry here besides its declaration.
ENGINE_DEFINE_FIELDS(PopupBottomClass) {
  fields.Add("popupCloseBtn", &PopupBottomClass::popupCloseBtn)
      .Add("toastObj", &PopupBottomClass::toastObj)
      .Add("toastTextFront", &PopupBottomClass::toastTextFront)
      .Add("toastTextBack", &PopupBottomClass::toastTextBack)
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
      .Add("symbolActiveObj", &PopupBottomClass::symbolActiveObj)
      .Add("successUpgradeAnim", &PopupBottomClass::successUpgradeAnim)
      .Add("successRateObj", &PopupBottomClass::successRateObj)
      .Add("successRateText", &PopupBottomClass::successRateText)
      .Add("successRateSlider", &PopupBottomClass::successRateSlider)
      .Add("successRateIcon", &PopupBottomClass::successRateIcon);
}
// Called by the "RateUp" animation.
[[maybe_unused]] static const bool kRateUpRegistered = [] {
  // The lambda runs during static initialisation, and the bool exists just to trigger it. The
  // method is registered under a string, so renaming ChangeSuccessRate in C++ does not change the
  // name the animation has to use.
  engine::TypeRegistry::RegisterMethod<PopupBottomClass>("ChangeSuccessRate", &PopupBottomClass::ChangeSuccessRate);
  return true;
}();

namespace {

// Id that Init tests at its end: while this tutorial is active, the manager area is shown even on
// stage 1.
constexpr int kManagerTutorial = 9;

// Null when the root, the main data or the stage is absent. The pointer is borrowed from the
// player data, so callers fetch it again instead of storing it.
StageData* MainStage(GameRoot* root) {
  return root && root->UserData().mainData ? root->UserData().mainData->StageData.get() : nullptr;
}

}  // namespace

// One-time wiring that does not depend on a class; whatever varies by class belongs in Init, which
// can run many times on one panel. Adding listeners there would stack them, and one press would
// then fire several times after a few moves with the arrows.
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
  // With no main data this is false, so the manager area shows. It is worked out once here, which
  // is why Init has to switch the two roots itself during the manager tutorial.
  const bool firstStage = root && root->UserData().mainData && root->UserData().mainData->CurStageIdx == 1;
  KrUtility::SetActiveCheck(managerRoot, !firstStage);
  KrUtility::SetActiveCheck(noManagerRoot, firstStage);
  if (UISuccessRate* rate = successRate.Get()) rate->InitClass();
  // One handler serves the normal, promote and disabled step buttons. Since a press on a disabled
  // button arrives here too, OnClickStepUp cannot take it for granted that the purchase is
  // possible.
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
  // These three are plain buttons and report through onClick, while stepUpBtn is a ButtonPressed
  // and reports through OnPressed. Refs left unset give null and are skipped.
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
  if (engine::Button* help = successHelpBtn.Get())
    help->onClick().AddListener([] {
      if (GameRoot* r = GameRoot::GetInstance()) r->UISystem().OpenUI<PopupHelpinfoClassSuccessRate>();
    });
}

// Binds the panel to class idx, on opening and again for a move with the arrows. The order
// matters: data and table rows come first, then the promotion target, then the parts that read
// them. If the root, the player data or the table row is absent, it closes the panel and returns
// before touching the rest.
void PopupBottomClass::Init(int idx) {
  // Must come before the new subscriptions below. Otherwise those made for the previous class
  // would stay alive and keep writing that class's changes into this panel.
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
  // Both results are cleared before the search, because a class without a match would otherwise
  // keep the promotion target of the class shown before it.
  studentTd = nullptr;
  fieldPromoteIdx = -1;
  // True when idx is among the classes listed in a row's promote_class_index; both searches below
  // use it, and the first matching row wins.
  auto prepares = [idx](const std::vector<int>& classes) {
    return std::find(classes.begin(), classes.end(), idx) != classes.end();
  };
  if (const Student_Category* categories = root->Tables().GetTable<Student_Category>())
    for (const auto& row : categories->DataList())
      if (row && prepares(row->promote_class_index())) {
        studentTd = row.get();
        break;
      }
  // Lanes are searched when no student category matched, so at most one of studentTd and
  // fieldPromoteIdx is set. ComputePromotePercent and IsPromoteActive rely on that to choose their
  // source.
  if (!studentTd)
    if (const Student_Promote* lanes = root->Tables().GetTable<Student_Promote>())
      for (const auto& row : lanes->DataList())
        if (row && prepares(row->promote_class_index())) {
          fieldPromoteIdx = row->index();
          break;
        }
  // Has to follow the two searches, since it reads their results. The value is kept as the
  // "before" figure that ShowNewSkill compares with once a skill has been announced.
  promotePercent = ComputePromotePercent();
  // Shows the last two digits of the index without padding: an index of 203 reads "3" and 212
  // reads "12".
  if (engine::Text* text = indexText.Get()) text->SetText(std::to_string(infoTd->index() % 100));
  if (engine::Text* text = titleText.Get())
    text->SetText(LocalizeExtension::GetString(Config::Localize(), infoTd->class_name()));
  if (ItemClassManager* manager = managerBtn.Get()) {
    // Cleared first because the same item is reused when the arrows move the panel to a class with
    // another manager.
    manager->Clear();
    manager->Init(infoTd->manager_index());
  }
  SetLeftRight();
  InitSkills();
  if (ItemClassSymbol* mark = symbol.Get()) {
    mark->Init(userData);
    // The subscriptions hold the panel through a Ref, so a change that arrives when the panel no
    // longer resolves does nothing.
    engine::Ref<PopupBottomClass> panelRef(this);
    mark->IsActive
        .Subscribe([panelRef](const bool& active) {
          if (PopupBottomClass* panel = panelRef.Get()) panel->OnChangeSymbol(active);
        })
        .AddTo(disposables);
    // A level bought ahead keeps the symbol active and still raises the reward.
    userData->symbolLevel
        .Subscribe([panelRef](const int&) {
          if (PopupBottomClass* panel = panelRef.Get()) panel->WriteRevenueTexts();
        })
        .AddTo(disposables);
  }
  InitTracks();
  InitSuccessRate();
  // Puts the current value on the display before the subscription below takes over later changes.
  if (UISuccessRate* rate = successRate.Get()) rate->ChangeValue(userData->successProp.Value());
  engine::Ref<PopupBottomClass> self(this);
  userData->successProp
      .Subscribe([self](const int& value) {
        if (PopupBottomClass* panel = self.Get()) panel->OnChangeSuccessProp(value);
      })
      .AddTo(disposables);
  if (root->TutorialSystem().IsActive(kManagerTutorial)) {
    KrUtility::SetActiveCheck(successHelpBtn, true);
    KrUtility::SetActiveCheck(managerRoot, true);
    KrUtility::SetActiveCheck(noManagerRoot, false);
    if (ItemClassManager* manager = managerBtn.Get()) KrUtility::SetActiveCheck(manager->gameObject(), true);
  }

}

// The success feedback waits until the panel is on screen. MoveTo asks for it separately, because
// a move with the arrows runs Init without showing the panel again.
void PopupBottomClass::OnShowAfter() {
  PopupBottomBase::OnShowAfter();
  CheckSuccessFeedback();
}

// The reward texts read green while the symbol's bonus is in them, and show the reward with or without it.
void PopupBottomClass::OnChangeSymbol(bool active) {
  KrUtility::SetActiveCheck(symbolActiveObj, active);
  // Written before the config check, so the amounts are brought up to date even when there is no
  // config to take a colour from.
  WriteRevenueTexts();
  const Config* config = Config::Instance();
  if (!config) return;
  const engine::Color colour = config->GetTextColor(active ? "TextColor_Green" : "TextColor_D2_Desc");
  for (const engine::Ref<engine::Text>& text : revenueTexts)
    if (engine::Text* t = text.Get()) t->SetColor(colour);
}

// Asks StageSupportManager for the reward at the current step level and writes it to the revenue
// texts. It runs when the symbol switches on or off and when its level changes, as both affect the
// amount. Without player data or a step level it leaves the texts as they are.
void PopupBottomClass::WriteRevenueTexts() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !userData || userData->levelProp.empty() || !userData->levelProp[Config::ClassLevelIndexStep]) return;
  const int level = userData->levelProp[Config::ClassLevelIndexStep]->Value();
  const std::string reward =
      KrUtility::CalculateMoneyToShortString(root->StageSupportManager().GetClassReward(classIdx, level));
  for (const engine::Ref<engine::Text>& text : revenueTexts)
    if (engine::Text* t = text.Get()) t->SetText(reward);
}

// The neighbours in the stage's class list: a closed one keeps its index but hides its button.
void PopupBottomClass::SetLeftRight() {
  const StageData* stage = MainStage(GameRoot::GetInstance());
  const std::vector<std::shared_ptr<ClassData>> none;
  const std::vector<std::shared_ptr<ClassData>>& list = stage ? stage->ClassDataList : none;
  // Stays -1 when the class is not in the list, and both neighbours are then null. For a list of
  // 101, 102, 103 with 102 shown, it becomes 1, giving 101 on the left and 103 on the right.
  int at = -1;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == userData) at = static_cast<int>(i);
  const ClassData* left = at > 0 ? list[static_cast<size_t>(at - 1)].get() : nullptr;
  const ClassData* right = at >= 0 && at + 1 < static_cast<int>(list.size()) ? list[static_cast<size_t>(at + 1)].get()
                                                                            : nullptr;
  if (left) leftIdx = left->idx;
  if (right) rightIdx = right->idx;
  // The button needs both a neighbour and an open one. At either end of the list the neighbour is
  // null, and the test stops before reading isOpen.
  KrUtility::SetActiveCheck(leftBtn, left && left->isOpen.Value());
  KrUtility::SetActiveCheck(rightBtn, right && right->isOpen.Value());
}

// Slot i shows row i of the class's skills; a template with more slots than the class has skills hides the rest.
void PopupBottomClass::InitSkills() {
  specialList.clear();
  // Ends up one past the last open slot, which is the zero-based position of the next skill to
  // unlock. With unlock levels 10, 25 and 50 at step level 30, slots 0 and 1 are open and this
  // becomes 2. Once the last row is open it equals the row count, and ShowNewSkill then returns at
  // its range check. The meaning "next" depends on the table listing a class's rows by rising
  // level.
  activeSkillIdx = 0;
  const Tables* tables = Tables::Instance();
  if (const Class_Special* special = tables ? tables->GetTable<Class_Special>() : nullptr)
    for (const auto& row : special->DataList())
      if (row && row->class_index() == classIdx) specialList.push_back(row.get());
  if (specialList.size() > skillArr.size())
    engine::Log::Warning("PopupBottomClass: table Class_Special has {} rows for class {}, more than the {} skill slots; "
                         "the first {} are shown",
                         specialList.size(), classIdx, skillArr.size(), skillArr.size());
  // Falls back to 0 without a step level, so skills that need a higher level show as locked.
  const int level = userData && !userData->levelProp.empty() && userData->levelProp[Config::ClassLevelIndexStep]
                        ? userData->levelProp[Config::ClassLevelIndexStep]->Value()
                        : 0;
  for (size_t i = 0; i < skillArr.size(); ++i) {
    ItemClassSkill* slot = skillArr[i].Get();
    if (!slot) continue;
    const bool has = i < specialList.size();
    KrUtility::SetActiveCheck(slot->gameObject(), has);
    if (!has) {
      // Drops the handler of a class shown earlier, so a hidden slot does not hold on to it.
      slot->onClick = nullptr;
      continue;
    }
    const Class_SpecialData* row = specialList[i];
    // Reaching the level exactly is enough: a skill with level 25 is open at 25.
    const bool open = level >= row->class_level();
    slot->Set(open, row->class_level(), row->icon());
    if (open) activeSkillIdx = static_cast<int>(i) + 1;
    // The row of this opening: a slot keeps no row of a class shown before.
    engine::Ref<PopupBottomClass> self(this);
    // The handler captures the position and looks the row up at click time. InitSkills refills
    // specialList on a move, so the position is checked against the list's current size first.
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

// Asks for the chance by student category when one matched, else by field lane, and gives 0 when
// the class feeds neither. ShowNewSkill calls it again after an unlock to find the new figure.
int PopupBottomClass::ComputePromotePercent() const {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return 0;
  StageSupportManager& economy = root->StageSupportManager();
  if (studentTd) return economy.GetStudentPromotePercent(studentTd->index());
  if (fieldPromoteIdx != -1) return economy.GetPromoteFieldPercent(fieldPromoteIdx);
  return 0;
}

// Redraws slot k and plays its unlock effect. The range check covers rows and slots separately,
// because a class may have more skills than the panel has slots.
void PopupBottomClass::UnlockSkillSlot(int k, bool on) {
  if (k < 0 || k >= static_cast<int>(specialList.size()) || k >= static_cast<int>(skillArr.size())) return;
  if (ItemClassSkill* slot = skillArr[static_cast<size_t>(k)].Get()) {
    const Class_SpecialData* row = specialList[static_cast<size_t>(k)];
    slot->Set(on, row->class_level(), row->icon());
    slot->PlayUnlock();
  }
}

namespace {
// Adds one to the mini-game mission for class steps. It stands apart from the panel because
// ShowNewSkill must count the step even when the panel is gone or shows another class.
void CountClassStep() {
  if (GameRoot* root = GameRoot::GetInstance())
    root->MiniGameSystem().UpdateMission(MiniGameSystem::MiniGameMissionType::GetClassStep, engine::BigInteger(1));
}
}  // namespace

// Announces the skill at activeSkillIdx and returns at once if there is none left. While promotion
// is not active, the slot unlocks and the step counts straight away; otherwise both wait for the
// popup to close, and a toast with the old and new promotion chance may follow. It reads
// activeSkillIdx without advancing it.
void PopupBottomClass::ShowNewSkill(bool on) {
  const int k = activeSkillIdx;
  if (k < 0 || k >= static_cast<int>(specialList.size())) return;
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !IsPromoteActive()) {
    // Nobody is promoted through the class yet: nothing to announce.
    UnlockSkillSlot(k, on);
    CountClassStep();
    return;
  }
  // This raw pointer is captured by the popup, its close handler and the delayed toast, so the
  // table row must stay in place until the toast has been set up.
  const Class_SpecialData* row = specialList[static_cast<size_t>(k)];
  engine::Ref<PopupBottomClass> self(this);
  // Remembers which class the announcement belongs to. If the panel has moved on when the popup
  // closes, k would point into another class's skills, so the handler stops after counting the
  // step.
  const int shownClass = classIdx;
  root->UISystem().OpenUI<PopupGetNewSkill>([self, row, k, on, shownClass](PopupGetNewSkill* popup) {
    popup->Init(row);
    // The slot's unlock look and the count wait for the player to close the announcement.
    popup->OnUIHideAfter.Add([self, row, k, on, shownClass] {
      CountClassStep();
      PopupBottomClass* panel = self.Get();
      if (!panel || panel->classIdx != shownClass) return;
      panel->UnlockSkillSlot(k, on);
      const int oldPromote = panel->promotePercent;
      // Stored before the early return below, so the next unlock compares with the current chance.
      // Going from 97 to 100 still shows a toast; starting from 100 does not.
      panel->promotePercent = panel->ComputePromotePercent();
      const int newPromote = panel->promotePercent;
      // A chance already at 100 has nowhere to rise.
      if (oldPromote > 99) return;
      if (GameRoot* r = GameRoot::GetInstance())
        r->WaitTimeAndCallback(0.6f, [row, oldPromote, newPromote] {
          if (GameRoot* later = GameRoot::GetInstance())
            later->UISystem().OpenUI<PopupToastmessageGetSkill>(
                [row, oldPromote, newPromote](PopupToastmessageGetSkill* toast) {
                  toast->Init(oldPromote, newPromote, row);
                });
        });
    });
  });
}

// True when the promotion tutorial is cleared, the academy and its stage exist, and the room this
// class promotes into is open. A missing piece counts as not active, which sends ShowNewSkill down
// its quiet path.
bool PopupBottomClass::IsPromoteActive() const {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !root->TutorialSystem().IsClearTuto(TutorialSystem::Tuto_PromoteNew)) return false;
  const InGameAcademy* academy = root->InGameSystem().GetInGame<InGameAcademy>();
  const InGameAcademyStage* stage = academy ? academy->stage.Get() : nullptr;
  if (!stage) return false;
  // A student category names its room through change_location, while a lane uses its own index.
  // With neither, the value is -1 and the room lookup is skipped.
  const int promoteIdx = studentTd ? studentTd->change_location() : fieldPromoteIdx;
  const InGameRoomBase* room = promoteIdx >= 0 ? stage->GetPromoteAndField(promoteIdx) : nullptr;
  return room && room->IsOpenRoom();
}

// Draws the eye to the first skill still above the current step level. With unlock levels 10, 25
// and 50 at level 30, that is slot 2. It stops at that row even if the panel has no slot for it,
// and does nothing once the skills are open.
void PopupBottomClass::ShowSkillAttention() {
  const int level = Level(Config::ClassLevelIndexStep);
  for (size_t i = 0; i < specialList.size(); ++i) {
    if (specialList[i]->class_level() <= level) continue;
    if (i < skillArr.size())
      if (ItemClassSkill* slot = skillArr[i].Get()) slot->PlayAttentionAni();
    return;
  }
}

// Picks the same slot as ShowSkillAttention, by the same level test, so a pointer placed on this
// transform matches the slot that animates. Callers must handle null, which means no locked skill
// or no slot for it.
engine::Transform* PopupBottomClass::GetSkillIconTrans() const {
  const int level = Level(Config::ClassLevelIndexStep);
  for (size_t i = 0; i < specialList.size(); ++i) {
    if (specialList[i]->class_level() <= level) continue;
    const ItemClassSkill* slot = i < skillArr.size() ? skillArr[i].Get() : nullptr;
    return slot ? slot->transform() : nullptr;
  }
  return nullptr;
}

void PopupBottomClass::OnClickLeft() { MoveTo(leftIdx); }
void PopupBottomClass::OnClickRight() { MoveTo(rightIdx); }

// Switches the open panel to another class without closing it. The guide and toast of the old
// class go first; if the stage has no room for idx, the panel then stays on the class it was
// showing.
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
    // Prefers the room's own focus point and falls back to the room's position when none is set.
    const engine::Transform* focus = room->FocusTrans ? room->FocusTrans.Get() : room->transform();
    // No backup: closing returns to the zoom from before the panel first opened.
    camera->FocusPosition(focus->position(), Config::BasicZoom, false, engine::Ease::OutQuint, -1);
  }
  // Rebinds the panel after the camera has been sent off. The feedback check follows because it
  // has to look at the new class, not the one just left.
  Init(idx);
  CheckSuccessFeedback();
}

// ResetRise runs here as well as in OnPanelOff, so the rise state is cleared on both ways out.
void PopupBottomClass::OnHideBefore() {
  PopupBottomBase::OnHideBefore();
  ResetRise();
}

void PopupBottomClass::OnClickInfo() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !userData) return;
  // Copied out so that the popup's callback does not reach back into the panel.
  const int idx = userData->idx;
  root->UISystem().OpenUI<PopupInfoClass>([idx](PopupInfoClass* popup) { popup->Init(idx); });
}

// Opens the manager's popup from the seat track. While the manager content is still locked, the
// player gets the lock toast instead and no popup opens.
void PopupBottomClass::OnClickSeatManager() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !infoTd) return;
  if (!root->ContentsOpenSystem().IsOpen(ContentsOpenIndex::Manager)) {
    root->ContentsOpenSystem().ShowToastOnContentLock(ContentsOpenIndex::Manager, false);
    return;
  }
  const int manager = infoTd->manager_index();
  root->UISystem().OpenUI<PopupManagerInfo>([manager](PopupManagerInfo* popup) {
    // Init goes first, so the highlight is switched on after the popup has been set up for this
    // manager.
    popup->Init(manager);
    KrUtility::SetActiveCheck(popup->abilityFx.Get(), true);
  });
}

// Gives the manager icon's transform, or null when the manager item is not set.
engine::Transform* PopupBottomClass::GetManagerBtnTrans() const {
  const ItemClassManager* manager = managerBtn.Get();
  return manager ? manager->GetIconTrans() : nullptr;
}

// Takes down what belongs to the class being left: its toast, its manager item and its rise state.
// Init fills the manager item again on the next opening.
void PopupBottomClass::OnPanelOff() {
  KrUtility::SetActiveCheck(toastObj, false);
  if (ItemClassManager* manager = managerBtn.Get()) manager->Clear();
  ResetRise();
}

// Looks the row up again from classIdx instead of using infoTd, and does nothing when the table
// has no such class.
void PopupBottomClass::OnClickManager() {
  GameRoot* root = GameRoot::GetInstance();
  const Tables* tables = Tables::Instance();
  const Class_Info* classes = tables ? tables->GetTable<Class_Info>() : nullptr;
  const Class_InfoData* row = classes ? classes->GetData(classIdx) : nullptr;
  if (!root || !row) return;
  const int manager = row->manager_index();
  // The stat-slot highlight is the seat button's; this opening shows the manager alone.
  root->UISystem().OpenUI<PopupManagerInfo>([manager](PopupManagerInfo* popup) { popup->Init(manager); });
}

}  // namespace Kestrune
