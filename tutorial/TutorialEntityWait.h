#pragma once

#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "tutorial/TutorialEntity.h"
#include "ui/HUDBottom.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

namespace Kestrune {

class UIBase;

// Waits of game time and the steps that wait for the screens, the world or the HUD. Their routines belong to the
// step's object and stop when the map destroys it.

class TutorialEntityWaitTime : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityWaitTime, TutorialEntity)
  ENGINE_FIELDS(TutorialEntityWaitTime)

 public:
  float waitTime = 0;
  void StartEntity() override;

 private:
  engine::Routine Wait();
};

// Completes in the first frame with no popup open and no mission shortcut under way.
class TutorialEntityWaitNoPopup : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityWaitNoPopup, TutorialEntity)
  ENGINE_FIELDS(TutorialEntityWaitNoPopup)

 public:
  // Carried, not read.
  float waitTime = 0;
  void StartEntity() override;

 private:
  engine::Routine Wait();
};

// Completes once something registers under `id`.
class TutorialEntityWaitRegisterActive : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityWaitRegisterActive, TutorialEntity)
  ENGINE_FIELDS(TutorialEntityWaitRegisterActive)

 public:
  TutorialIdent id = TutorialIdent::None;
  void StartEntity() override;

 private:
  engine::Routine Wait();
};

// Completes when a screen has finished showing (or, without showWait, hiding).
class TutorialEntityWaitUIBase : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityWaitUIBase, TutorialEntity)
  ENGINE_FIELDS(TutorialEntityWaitUIBase)

 public:
  enum class UIBaseType : int {
    PopupBottomAdmission = 0,
    PopupBottomClass = 1,
    PopupRecruit = 2,
    PageStudentPromote = 3,
    PopupMission = 4,
    PageMagicStoneUse = 5,
    PopupHelpinfoMagicStone = 6,
    PopupManagerInfo = 7,
    PopupStudentUpgrade = 8,
    PageStudent = 9,
    PopupStudentInfo = 10,
    PopupHelpinfoExam = 11,
    PopupHelpinfoSucessPercent = 12,
    PageStageUpgrade = 13,
    PageGachaSkill = 14,  // no such screen
    PageGachaEquip = 15,  // no such screen
    PopupSeasonalRank = 16,
    PopupSeasonalEnter = 17,
    PopupSymbol = 18,
  };
  static constexpr float kNotLoadedSeconds = 0.5f;

  UIBaseType uiBaseType = UIBaseType::PopupBottomAdmission;
  bool showWait = true;
  bool openskip = false;
  engine::Ref<UIBase> uiBase;

  void StartEntity() override;
  bool CheckTemplate(std::string& problem) const override;

 protected:
  void OnDestroy() override;

 private:
  void HookScreen(UIBase* screen);
  engine::Routine WaitNotLoaded();
  int showHookId_ = 0;
};

// Completes once an unlock bubble exists: class 101's (tutoNum 2, which it then shows), the class room of order
// 4's (tutoNum 4) or dormitory 1001's (tutoNum 8).
class TutorialEntityWaitUILoaded : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityWaitUILoaded, TutorialEntity)
  ENGINE_FIELDS(TutorialEntityWaitUILoaded)

 public:
  int tutoNum = 0;
  void StartEntity() override;

 private:
  engine::Routine Wait();
};

// Completes when the tutorial sorting hat next finishes a sorting.
class TutorialEntityWaitSortingHatWorking : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityWaitSortingHatWorking, TutorialEntity)
  ENGINE_FIELDS(TutorialEntityWaitSortingHatWorking)

 public:
  // Carried, not read.
  bool isTutoMode = false;
  void StartEntity() override;
};

// Flies an icon from the step to a point and completes when it arrives. The base kind has no points of its own.
class TutorialEntityWaitEffect : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityWaitEffect, TutorialEntity)
  ENGINE_FIELDS(TutorialEntityWaitEffect)

 public:
  bool isCenter = true;
  std::string aniName = "Show";
  float firstMoveTime = 0.95f;
  std::string endSoundKey;
  engine::Ref<engine::Transform> startTrans;
  engine::Ref<engine::Transform> endTrans;
  std::string iconText;

  void StartEntity() override;
  virtual void ShowEffect();
};

// The icon flies to the bottom HUD button of `category`.
class TutorialEntityWaitHudBottomEffect : public TutorialEntityWaitEffect {
  ENGINE_TYPE(TutorialEntityWaitHudBottomEffect, TutorialEntityWaitEffect)
  ENGINE_FIELDS(TutorialEntityWaitHudBottomEffect)

 public:
  HUDBottom::Category category = HUDBottom::Category::None;
  void ShowEffect() override;
};

// Plays the unlock animation of a bottom HUD button and completes 1 s later.
class TutorialEntityWaitHudBottomUnlock : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityWaitHudBottomUnlock, TutorialEntity)
  ENGINE_FIELDS(TutorialEntityWaitHudBottomUnlock)

 public:
  static constexpr float kUnlockSeconds = 1;
  HUDBottom::Category category = HUDBottom::Category::None;
  void StartEntity() override;

 private:
  engine::Routine Unlock();
};

class TutorialEntityCloseAllPopup : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityCloseAllPopup, TutorialEntity)

 public:
  void StartEntity() override;
};

// A template label shows a localised text.
class TutorialEntitySetText : public TutorialEntity {
  ENGINE_TYPE(TutorialEntitySetText, TutorialEntity)
  ENGINE_FIELDS(TutorialEntitySetText)

 public:
  engine::Ref<engine::Text> Text;
  std::string TextStr;
  void StartEntity() override;
};

// Sets the game's time scale (the engine simulates no physics to follow it).
class TutorialEntityGameSpeed : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityGameSpeed, TutorialEntity)
  ENGINE_FIELDS(TutorialEntityGameSpeed)

 public:
  float gameSpeedValue = 1;
  void StartEntity() override;
  bool CheckTemplate(std::string& problem) const override;
};

// Kinds nothing would ever complete: they complete at once, saying so.
class TutorialEntityOpenHelpInfo : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityOpenHelpInfo, TutorialEntity)

 public:
  void StartEntity() override;
};

class TutorialEntityWaitShopSnap : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityWaitShopSnap, TutorialEntity)

 public:
  void StartEntity() override;
};

class TutorialEntityWaitSkillGacha : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityWaitSkillGacha, TutorialEntity)
  ENGINE_FIELDS(TutorialEntityWaitSkillGacha)

 public:
  enum class GachaType : int { Skill = 0, Equip = 1, Pet = 2 };
  // Carried, not read.
  GachaType type = GachaType::Skill;
  void StartEntity() override;
};

// Steps that raise or lower one of the director's stop flags and complete at once. The flags outlive the step
// and the tutorial until another step changes them (a skip lowers the working and popup stops).
class TutorialEntityStopBase : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityStopBase, TutorialEntity)
  ENGINE_FIELDS(TutorialEntityStopBase)

 public:
  bool stop = false;

  void StartEntity() override {
    Flag() = stop;
    Done();
  }

 protected:
  virtual bool& Flag() = 0;
};

// Students and slot timers stand still.
class TutorialEntityWorkingStop : public TutorialEntityStopBase {
  ENGINE_TYPE(TutorialEntityWorkingStop, TutorialEntityStopBase)

 protected:
  bool& Flag() override;
};

// Room taps open nothing.
class TutorialEntityPopupStop : public TutorialEntityStopBase {
  ENGINE_TYPE(TutorialEntityPopupStop, TutorialEntityStopBase)

 protected:
  bool& Flag() override;
};

// Naps wait.
class TutorialEntitySleepStop : public TutorialEntityStopBase {
  ENGINE_TYPE(TutorialEntitySleepStop, TutorialEntityStopBase)

 protected:
  bool& Flag() override;
};

// No new students arrive.
class TutorialEntitySpawnStop : public TutorialEntityStopBase {
  ENGINE_TYPE(TutorialEntitySpawnStop, TutorialEntityStopBase)

 protected:
  bool& Flag() override;
};

}  // namespace Kestrune
