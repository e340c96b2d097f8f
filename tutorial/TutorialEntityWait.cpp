/*
 * Implements the tutorial steps that wait for time, popups, registrations, screens, rooms or HUD
 * effects, and those that change one setting and finish at once. StartEntity begins the wait;
 * completion then comes either from a coroutine that sleeps or polls once a frame, or from a
 * DoneHook handed to a screen, a room or an icon effect. Rooms and houses polled across frames are
 * held through Ref, so one destroyed meanwhile ends the wait. Steps that could not finish call
 * CompleteUnfinishable with a reason and so do not hold up the tutorial.
 */
#include "tutorial/TutorialEntityWait.h"

#include <cmath>

#include "academy/screens/PageMagicStoneUse.h"
#include "academy/screens/PageStageUpgrade.h"
#include "academy/screens/PageStudent.h"
#include "academy/screens/PageStudentPromote.h"
#include "academy/screens/PopupBottomAdmission.h"
#include "academy/screens/PopupBottomClass.h"
#include "academy/screens/PopupHelpinfoExam.h"
#include "academy/screens/PopupHelpinfoMagicStone.h"
#include "academy/screens/PopupHelpinfoSucessPercent.h"
#include "academy/screens/PopupManagerInfo.h"
#include "academy/screens/PopupRecruit.h"
#include "academy/screens/PopupStudentInfo.h"
#include "academy/screens/PopupStudentUpgrade.h"
#include "academy/screens/PopupSymbol.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameHouse.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameRoomSortingHat.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/ui/UIBase.h"
#include "core/ui/UISystem.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "progression/MissionSystem.h"
#include "progression/PopupMission.h"
#include "seasonal/PopupSeasonalEnter.h"
#include "seasonal/PopupSeasonalRank.h"
#include "tutorial/TutorialRegister.h"
#include "tutorial/TutorialSystem.h"
#include "ui/HUDBottom.h"
#include "ui/HUDTotal.h"
#include "ui/RewardIcon.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(TutorialEntityWaitTime);
ENGINE_REGISTER_COMPONENT(TutorialEntityWaitNoPopup);
ENGINE_REGISTER_COMPONENT(TutorialEntityWaitRegisterActive);
ENGINE_REGISTER_COMPONENT(TutorialEntityWaitUIBase);
ENGINE_REGISTER_COMPONENT(TutorialEntityWaitUILoaded);
ENGINE_REGISTER_COMPONENT(TutorialEntityWaitSortingHatWorking);
ENGINE_REGISTER_COMPONENT(TutorialEntityWaitEffect);
ENGINE_REGISTER_COMPONENT(TutorialEntityWaitHudBottomEffect);
ENGINE_REGISTER_COMPONENT(TutorialEntityWaitHudBottomUnlock);
ENGINE_REGISTER_COMPONENT(TutorialEntityCloseAllPopup);
ENGINE_REGISTER_COMPONENT(TutorialEntitySetText);
ENGINE_REGISTER_COMPONENT(TutorialEntityGameSpeed);
ENGINE_REGISTER_COMPONENT(TutorialEntityOpenHelpInfo);
ENGINE_REGISTER_COMPONENT(TutorialEntityWaitShopSnap);
ENGINE_REGISTER_COMPONENT(TutorialEntityWaitSkillGacha);

ENGINE_DEFINE_FIELDS(TutorialEntityWaitTime) { fields.Add("waitTime", &TutorialEntityWaitTime::waitTime); }
ENGINE_DEFINE_FIELDS(TutorialEntityWaitNoPopup) { fields.Add("waitTime", &TutorialEntityWaitNoPopup::waitTime); }
ENGINE_DEFINE_FIELDS(TutorialEntityWaitRegisterActive) { fields.Add("id", &TutorialEntityWaitRegisterActive::id); }
// uiBase and the hook id are not listed: they are set while the step runs.
ENGINE_DEFINE_FIELDS(TutorialEntityWaitUIBase) {
  fields.Add("uiBaseType", &TutorialEntityWaitUIBase::uiBaseType)
      .Add("showWait", &TutorialEntityWaitUIBase::showWait)
      .Add("openskip", &TutorialEntityWaitUIBase::openskip);
}
ENGINE_DEFINE_FIELDS(TutorialEntityWaitUILoaded) { fields.Add("tutoNum", &TutorialEntityWaitUILoaded::tutoNum); }
ENGINE_DEFINE_FIELDS(TutorialEntityWaitSortingHatWorking) {
  fields.Add("isTutoMode", &TutorialEntityWaitSortingHatWorking::isTutoMode);
}
// startTrans, endTrans and iconText are not fields of the template. A derived kind has to fill
// them before the base ShowEffect runs.
ENGINE_DEFINE_FIELDS(TutorialEntityWaitEffect) {
  fields.Add("isCenter", &TutorialEntityWaitEffect::isCenter)
      .Add("aniName", &TutorialEntityWaitEffect::aniName)
      .Add("firstMoveTime", &TutorialEntityWaitEffect::firstMoveTime)
      .Add("endSoundKey", &TutorialEntityWaitEffect::endSoundKey);
}
ENGINE_DEFINE_FIELDS(TutorialEntityWaitHudBottomEffect) {
  fields.Add("category", &TutorialEntityWaitHudBottomEffect::category);
}
ENGINE_DEFINE_FIELDS(TutorialEntityWaitHudBottomUnlock) {
  fields.Add("category", &TutorialEntityWaitHudBottomUnlock::category);
}
ENGINE_DEFINE_FIELDS(TutorialEntitySetText) {
  fields.Add("Text", &TutorialEntitySetText::Text).Add("TextStr", &TutorialEntitySetText::TextStr);
}
ENGINE_DEFINE_FIELDS(TutorialEntityGameSpeed) { fields.Add("gameSpeedValue", &TutorialEntityGameSpeed::gameSpeedValue); }
ENGINE_DEFINE_FIELDS(TutorialEntityWaitSkillGacha) { fields.Add("type", &TutorialEntityWaitSkillGacha::type); }

ENGINE_REGISTER_COMPONENT(TutorialEntityWorkingStop);
ENGINE_REGISTER_COMPONENT(TutorialEntityPopupStop);
ENGINE_REGISTER_COMPONENT(TutorialEntitySleepStop);
ENGINE_REGISTER_COMPONENT(TutorialEntitySpawnStop);

// The four stop kinds add no fields of their own. This base is abstract, so it gets fields but no
// registration.
ENGINE_DEFINE_FIELDS(TutorialEntityStopBase) { fields.Add("stop", &TutorialEntityStopBase::stop); }

// Each override only picks a static flag of TutorialSystem. It must return a reference, because
// the base's StartEntity assigns `stop` through it.
bool& TutorialEntityWorkingStop::Flag() { return TutorialSystem::tutorialStop; }
bool& TutorialEntityPopupStop::Flag() { return TutorialSystem::tutorialNoPopup; }
bool& TutorialEntitySleepStop::Flag() { return TutorialSystem::tutorialSleepStop; }
bool& TutorialEntitySpawnStop::Flag() { return TutorialSystem::tutorialSpawnStop; }


// ---- Waits of time and of the screen

void TutorialEntityWaitTime::StartEntity() {
  TutorialEntity::StartEntity();
  StartCoroutine(Wait());
}

engine::Routine TutorialEntityWaitTime::Wait() {
  co_await engine::WaitForSeconds(waitTime);
  Done();
}

namespace {

bool ScreenQuiet() {
  GameRoot* root = GameRoot::GetInstance();
  // With no game there is nothing to wait for, so this counts as quiet and the waiting step can
  // finish.
  if (!root) return true;
  return root->UISystem().GetOpenPopupCount() < 1 && !root->MissionSystem().OnShortCut;
}

// Gives null when the game, the HUD or its bottom bar is absent, so callers have to check the
// result.
HUDBottom* Bottom() {
  GameRoot* root = GameRoot::GetInstance();
  HUDTotal* hud = root ? root->UISystem().GetUI<HUDTotal>() : nullptr;
  return hud ? hud->GetHudBottom() : nullptr;
}

}  // namespace

void TutorialEntityWaitNoPopup::StartEntity() {
  TutorialEntity::StartEntity();
  StartCoroutine(Wait());
}

// The condition is tested before the first suspension, so a screen that is already quiet costs no
// extra frame.
engine::Routine TutorialEntityWaitNoPopup::Wait() {
  while (!ScreenQuiet()) co_await engine::WaitNextFrame();
  Done();
}

void TutorialEntityWaitRegisterActive::StartEntity() {
  TutorialEntity::StartEntity();
  StartCoroutine(Wait());
}

engine::Routine TutorialEntityWaitRegisterActive::Wait() {
  while (true) {
    GameRoot* root = GameRoot::GetInstance();
    // Unlike the popup wait, a missing game keeps this loop going. There is no time limit: only a
    // registration under `id` ends it.
    if (root && root->TutorialSystem().GetRegister(id)) break;
    co_await engine::WaitNextFrame();
  }
  Done();
}

// ---- A screen's show or hide

namespace {

// Turns the typed result of GetUI into a UIBase pointer. That conversion needs the complete screen
// class, hence the screen headers included above.
template <class T>
UIBase* AskFor(UISystem& ui, std::function<void(UIBase*)> onLoad) {
  return ui.GetUI<T>(std::move(onLoad));
}

// Maps the template's number to a screen class. A null result can mean that the screen is not
// loaded yet, in which case onLoad delivers it later, or that the type has no screen at all;
// NoSuchScreen tells the two apart.
UIBase* AskForScreen(UISystem& ui, TutorialEntityWaitUIBase::UIBaseType type, std::function<void(UIBase*)> onLoad) {
  using T = TutorialEntityWaitUIBase::UIBaseType;
  switch (type) {
    case T::PopupBottomAdmission: return AskFor<PopupBottomAdmission>(ui, std::move(onLoad));
    case T::PopupBottomClass: return AskFor<PopupBottomClass>(ui, std::move(onLoad));
    case T::PopupRecruit: return AskFor<PopupRecruit>(ui, std::move(onLoad));
    case T::PageStudentPromote: return AskFor<PageStudentPromote>(ui, std::move(onLoad));
    case T::PopupMission: return AskFor<PopupMission>(ui, std::move(onLoad));
    case T::PageMagicStoneUse: return AskFor<PageMagicStoneUse>(ui, std::move(onLoad));
    case T::PopupHelpinfoMagicStone: return AskFor<PopupHelpinfoMagicStone>(ui, std::move(onLoad));
    case T::PopupManagerInfo: return AskFor<PopupManagerInfo>(ui, std::move(onLoad));
    case T::PopupStudentUpgrade: return AskFor<PopupStudentUpgrade>(ui, std::move(onLoad));
    case T::PageStudent: return AskFor<PageStudent>(ui, std::move(onLoad));
    case T::PopupStudentInfo: return AskFor<PopupStudentInfo>(ui, std::move(onLoad));
    case T::PopupHelpinfoExam: return AskFor<PopupHelpinfoExam>(ui, std::move(onLoad));
    case T::PopupHelpinfoSucessPercent: return AskFor<PopupHelpinfoSucessPercent>(ui, std::move(onLoad));
    case T::PageStageUpgrade: return AskFor<PageStageUpgrade>(ui, std::move(onLoad));
    case T::PopupSeasonalRank: return AskFor<PopupSeasonalRank>(ui, std::move(onLoad));
    case T::PopupSeasonalEnter: return AskFor<PopupSeasonalEnter>(ui, std::move(onLoad));
    case T::PopupSymbol: return AskFor<PopupSymbol>(ui, std::move(onLoad));
    // These two values have no class to ask for, and onLoad is dropped uncalled.
    case T::PageGachaSkill:
    case T::PageGachaEquip: return nullptr;
  }
  return nullptr;
}

// Has to name the same types that AskForScreen answers with a plain null. A type missing here
// would be taken for a screen still loading, and a step waiting for its show would never end.
bool NoSuchScreen(TutorialEntityWaitUIBase::UIBaseType type) {
  return type == TutorialEntityWaitUIBase::UIBaseType::PageGachaSkill ||
         type == TutorialEntityWaitUIBase::UIBaseType::PageGachaEquip;
}

}  // namespace

bool TutorialEntityWaitUIBase::CheckTemplate(std::string& problem) const {
  const int v = static_cast<int>(uiBaseType);
  // The bounds are the first and last enumerators, so a screen added as 19 needs the upper one
  // raised. Types 14 and 15 pass here and are dealt with in StartEntity.
  if (v >= 0 && v <= 18) return true;
  problem = "uiBaseType " + std::to_string(v) + " names no screen";
  return false;
}

void TutorialEntityWaitUIBase::StartEntity() {
  TutorialEntity::StartEntity();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return CompleteUnfinishable("no game");
  // Only waiting for the show is hopeless. Waiting for such a screen to hide goes on to the short
  // fixed wait at the end.
  if (NoSuchScreen(uiBaseType) && showWait)
    return CompleteUnfinishable("screen type " + std::to_string(static_cast<int>(uiBaseType)) + " never shows");
  UIBase* screen = nullptr;
  if (!NoSuchScreen(uiBaseType)) {
    // Loading may finish after the step has been destroyed, so the callback holds a Ref and not
    // `this`.
    engine::Ref<TutorialEntityWaitUIBase> self(this);
    screen = AskForScreen(root->UISystem(), uiBaseType, [self](UIBase* opened) {
      TutorialEntityWaitUIBase* step = self.Get();
      // The step may have completed before the screen arrived, for example through the half-second
      // wait; hooking it then would serve nothing.
      if (!step || step->Complete || !opened) return;
      step->uiBase = opened;
      // A screen without a show animation has shown by the time it is handed over: its show end is gone.
      if (step->showWait && opened->IsShowDone()) return step->Done();
      step->HookScreen(opened);
    });
  }
  uiBase = screen;
  if (screen) {
    // With openskip, a screen that is already active completes the step at once, whether a show or
    // a hide was asked for.
    if (screen->gameObject()->activeInHierarchy() && openskip) return Done();
    return HookScreen(screen);
  }
  // A screen that is not loaded has nothing to hide, so the hide wait gets a short timer. A show
  // wait starts nothing here and relies on the load callback.
  if (!showWait) StartCoroutine(WaitNotLoaded());
}

void TutorialEntityWaitUIBase::HookScreen(UIBase* screen) {
  if (showWait) {
    // The id is kept so that OnDestroy can remove the hook; it stays 0 as long as none was added.
    showHookId_ = screen->OnUIShowAfter.Add(DoneHook());
  } else {
    screen->OnUIHideAfter.Add(DoneHook());
  }
}

engine::Routine TutorialEntityWaitUIBase::WaitNotLoaded() {
  co_await engine::WaitForSeconds(kNotLoadedSeconds);
  // The screen may have loaded and hidden during the delay, in which case its hook has completed
  // the step already.
  if (!Complete) Done();
}

void TutorialEntityWaitUIBase::OnDestroy() {
  // A show hook that has not fired goes with the step; the hide hook reaches only the guarded Done.
  if (GameRoot::GetInstance() && showHookId_ != 0)
    if (UIBase* screen = uiBase.Get()) screen->OnUIShowAfter.Remove(showHookId_);
}

// ---- The world and the HUD

void TutorialEntityWaitUILoaded::StartEntity() {
  TutorialEntity::StartEntity();
  // Only these three numbers have a branch in Wait, whose last `else` takes whatever is neither 2
  // nor 4. Letting another number through would make it wait on house 1001.
  if (tutoNum != 2 && tutoNum != 4 && tutoNum != 8)
    return CompleteUnfinishable("tutoNum " + std::to_string(tutoNum) + " names no bubble");
  InGameAcademyStage* stage = AcademyStage();
  // Only the house is checked up front. A missing room is found in Wait and simply completes the
  // step.
  if (tutoNum == 8 && (!stage || !stage->GetHouse(1001))) return CompleteUnfinishable("the stage has no house 1001");
  StartCoroutine(Wait());
}

engine::Routine TutorialEntityWaitUILoaded::Wait() {
  engine::Ref<InGameAcademyStage> stage(AcademyStage());
  if (tutoNum == 2) {
    InGameAcademyStage* st = stage.Get();
    // The Ref is needed because the loop below suspends: a room destroyed between frames turns it
    // null and ends the loop.
    engine::Ref<InGameRoomClassTutorial> room(
        dynamic_cast<InGameRoomClassTutorial*>(st ? st->GetRoomByOrder(3, false, -1, {}) : nullptr));
    if (!room) {
      Done();
      co_return;
    }
    while (room && !room->IsUnlockUILoaded()) co_await engine::WaitNextFrame();
    // Fetched again because the loop also ends when the room is gone, and then there is no bubble
    // to show.
    if (InGameRoomClassTutorial* r = room.Get()) r->SetTutorialUnlockUI(true);
  } else if (tutoNum == 4) {
    InGameAcademyStage* st = stage.Get();
    engine::Ref<InGameRoomClass> room(dynamic_cast<InGameRoomClass*>(st ? st->GetRoomByOrder(4, false, -1, {}) : nullptr));
    if (!room) {
      Done();
      co_return;
    }
    while (room && !room->IsUnlockUILoaded()) co_await engine::WaitNextFrame();
  } else {
    // Reached for tutoNum 8 only. The house existed when the step started, yet it is looked up and
    // checked again since the coroutine keeps its own Ref.
    InGameAcademyStage* st = stage.Get();
    engine::Ref<InGameHouse> house(st ? st->GetHouse(1001) : nullptr);
    while (house && !house->IsUnlockUILoaded()) co_await engine::WaitNextFrame();
  }
  Done();
}

void TutorialEntityWaitSortingHatWorking::StartEntity() {
  TutorialEntity::StartEntity();
  InGameAcademyStage* stage = AcademyStage();
  // The cast accepts only the tutorial variant of the room. A missing room or an ordinary one
  // gives null, and the step completes at once and does not wait for a signal that cannot come.
  auto* hat = dynamic_cast<InGameRoomSortingHatTutorial*>(stage ? stage->GetRoomByOrder(2, false, -1, {}) : nullptr);
  if (!hat) return Done();
  // An assignment, not an added listener: it replaces the callback the room held before.
  hat->onWorkingDone = DoneHook();
}

void TutorialEntityWaitEffect::StartEntity() {
  TutorialEntity::StartEntity();
  // A virtual call: derived kinds set their points in their own ShowEffect and need no
  // StartEntity.
  ShowEffect();
}

void TutorialEntityWaitEffect::ShowEffect() {
  engine::Transform* from = startTrans.Get();
  engine::Transform* to = endTrans.Get();
  if (!from || !to) return CompleteUnfinishable("the icon has no start or end point");
  // From here the effect owns completion: the hook passed in is what finishes the step, so nothing
  // below calls Done.
  ProjectUtility::IconGetEffect(from->position(), to->position(), static_cast<int>(RewardIcon::RewardIconType::Common),
                                iconText, DoneHook(), {}, isCenter, endSoundKey, aniName, firstMoveTime);
}

void TutorialEntityWaitHudBottomEffect::ShowEffect() {
  HUDBottom* bottom = Bottom();
  // The icon starts at the step's own object, so where the template places that object decides
  // where the flight begins.
  startTrans = transform();
  endTrans = bottom ? bottom->GetBtnTrans(category) : nullptr;
  if (category == HUDBottom::Category::Collection) iconText = "Dynamic_Icon_Collection";
  if (category == HUDBottom::Category::MagicStone) iconText = "Dynamic_Icon_MagicStone";
  // Checked before the base does so, to give a reason that names the category. Category None, the
  // default, is not filtered earlier and depends on what GetBtnTrans finds for it.
  if (!endTrans) return CompleteUnfinishable("the bottom HUD has no button of category " + std::to_string(static_cast<int>(category)));
  TutorialEntityWaitEffect::ShowEffect();
}

void TutorialEntityWaitHudBottomUnlock::StartEntity() {
  TutorialEntity::StartEntity();
  StartCoroutine(Unlock());
}

engine::Routine TutorialEntityWaitHudBottomUnlock::Unlock() {
  // Without a bottom HUD the animation is skipped but the delay still runs, so the step takes the
  // same time either way.
  if (HUDBottom* bottom = Bottom()) bottom->PlayUnlockAni(category);
  co_await engine::WaitForSeconds(kUnlockSeconds);
  Done();
}

// ---- Settings

void TutorialEntityCloseAllPopup::StartEntity() {
  TutorialEntity::StartEntity();
  // The step completes even when there is no game and so nothing to close.
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().ClosePopupAll();
  Done();
}

void TutorialEntitySetText::StartEntity() {
  TutorialEntity::StartEntity();
  // TextStr is the key looked up in the localisation table, not the text to display. With no label
  // set, the lookup is skipped and the step still completes.
  if (engine::Text* label = Text.Get()) label->SetText(LocalizeExtension::GetString(Config::Localize(), TextStr));
  Done();
}

bool TutorialEntityGameSpeed::CheckTemplate(std::string& problem) const {
  // 0 is allowed and stops scaled time; negative values, NaN and infinity are refused.
  if (std::isfinite(gameSpeedValue) && gameSpeedValue >= 0) return true;
  problem = "gameSpeedValue is negative or not a number";
  return false;
}

void TutorialEntityGameSpeed::StartEntity() {
  // The scale outlasts the step: nothing here restores the old value, so a later step has to set
  // it back.
  engine::Time::SetTimeScale(gameSpeedValue);
  Done();
}

void TutorialEntityOpenHelpInfo::StartEntity() {
  TutorialEntity::StartEntity();
  // Completing with a reason keeps a template that contains this kind moving on to its next step.
  CompleteUnfinishable("nothing completes a help-info wait");
}

void TutorialEntityWaitShopSnap::StartEntity() {
  TutorialEntity::StartEntity();
  CompleteUnfinishable("nothing completes a shop-snap wait");
}

void TutorialEntityWaitSkillGacha::StartEntity() {
  TutorialEntity::StartEntity();
  // The outcome is the same for Skill, Equip and Pet.
  CompleteUnfinishable("nothing completes a skill-gacha wait");
}

}  // namespace Kestrune
