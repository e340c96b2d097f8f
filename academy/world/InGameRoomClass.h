#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "academy/economy/FeedbackSystem.h"
#include "academy/economy/ManagerSystem.h"
#include "academy/world/FxPool.h"
#include "academy/world/InGameRoomBase.h"
#include "core/config/Config.h"
#include "engine/base/BigInteger.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/routine/Routine.h"

namespace engine {
class GameObject;
}

namespace Kestrune {

class ClassData;
class Class_Info;
class Class_InfoData;
class Class_Seat;
class Class_Step;
class InGameManager;
class InGameManagerInfo;
class InGameRoomDecoControl;
class InGameSymbol;
class StageWiringReport;
class Symbol_Info;

// A class room. Locked until the player opens it through its unlock bubble; once open, each seat takes a
// student for the class's working time. A study is rolled for success when it starts; a success pays the
// tuition, promotes the student to the grade the class teaches and counts towards the class's recent success
// rate; a failure may get another try in the same seat or leaves. The room also carries its manager figure, the
// step decorations, a pooled upgrade effect, the class symbol and the students' complaints about a low success
// rate while the camera stays near.
class InGameRoomClass : public InGameRoomBase {
  ENGINE_TYPE(InGameRoomClass, InGameRoomBase)
  ENGINE_FIELDS(InGameRoomClass)

 public:
  static constexpr float CloudSeconds = 1.5f;
  static constexpr float MoneyTextSeconds = 1.5f;
  static constexpr float FxUpgradeSeconds = 1.0f;
  static constexpr float FameEffectDelay = 0.5f;
  static constexpr float CheckInterval = 0.1f;
  static constexpr float CheckHoldSeconds = 1.5f;
  static constexpr int LegendClassSuccessStat = 3;
  static constexpr int SuccessClassTrophy = 9;

  // A uniform int in [min, maxExclusive) for the rolls; empty uses the game's random source. Tests set it.
  static inline std::function<int(int min, int maxExclusive)> draw;

  // ---- Scene fields
  engine::Ref<engine::GameObject> openObject;
  engine::Ref<engine::GameObject> closeObject;
  std::vector<engine::Ref<InGameRoomDecoControl>> stepDecoList;
  // Where the unlock bubble stands, and the opening effects start.
  engine::Ref<engine::Transform> unlockMoneyTrans;
  // Template of the upgrade effect; hidden at creation.
  engine::Ref<engine::GameObject> Fx_Upgrade;
  engine::Ref<InGameManager> manager;
  // Walked first by students coming from the cafeteria.
  std::vector<engine::Ref<engine::Transform>> fromCafePath;
  std::vector<engine::Ref<engine::Transform>> enterDirectPath;
  std::vector<engine::Ref<engine::Transform>> enterWaitLinePath;
  engine::Ref<InGameSymbol> symbol;

  // ---- State
  std::vector<engine::Vector3> enterDirectPointList;
  std::vector<engine::Vector3> enterWaitLinePointList;
  FxPool fxPool;
  bool isFirstInit = true;
  const Class_InfoData* td = nullptr;
  std::shared_ptr<ClassData> userData;
  engine::BigInteger curReward{0};
  // What the next successful student pays.
  engine::BigInteger nowProgressReward{0};
  engine::Ref<InGameOpenClassUI> unlockUI;
  engine::Ref<InGameManagerInfo> managerInfoUI;
  int stepLevel = 0;
  ManagerStatInfo managerStat;
  engine::RoutineHandle checkDistanceRoutine;
  bool loadManagerInfo = false;
  // The Student_Category index this class promotes to; -1 for none.
  int nextGrade = -1;
  // The route order of the stage's cafeteria; -1 for none.
  int cafeOrder = -1;
  // Recent results, oldest first.
  std::vector<bool> resultList;
  engine::ObservableValue<int> successCountProp{0};
  engine::ObservableValue<int> successMaxProp{0};
  float checkDistance = 12;
  float class_low_success_student_toast = -1;
  float student_low_class_success_bubble_cooltime = -1;
  float timer = 0;

  InGameRoomClass() { WaitLineFeedBackKey = FeedbackSystem::FB_WaitLineBad_Class; }

  // ---- The room protocol
  void AppendEnterPoints(int fromOrder, int fromIdx, std::vector<engine::Vector3>& out) const override;
  void Init() override;
  // A tap or a short-cut: the camera focuses on the room and its bottom panel opens for this class; nothing
  // while the tutorial allows no popup or without the mode's camera.
  void OnClickRoom() override;
  void OnWorkingStart(InGameSlot* slot) override;
  void OnSlotWorkingDone(int idx) override;
  bool IsOpenRoom() const override;
  bool CheckEnterWaitLine(InGameStudent* student) override;
  std::string GetRoomName() const override { return Config::ClassRoomName; }
  std::string GetRoomNameString() const override;
  bool IsOpenBubbleActive() const override;
  InGameOpenClassUI* GetOpenBubbleUI() const override { return unlockUI.Get(); }

  // ---- Opening and closing
  void InitOpen();
  virtual void InitClose();
  // The unlock bubble's open step: only with the bubble's condition met and the class still locked.
  void OnClickRoomOpen();

  // ---- Levels and stats
  void OnChangeSlotLevel(int level);
  void OnChangeStepLevel(int level);
  virtual void OnChangeTimeLevel(int level);
  void OnChangeSymbol(int value);
  void OnChangeManagerLevel(int level);
  void RefreshReward();
  void SetStudentResultCount(bool isSuccess);
  void CheckDecoObject(int level);
  void FxUpgradeOn();
  // A failed study's feedback blames the missing symbol: by chance, once symbols are open, while the class has
  // none and its success value is high enough to be worth one.
  bool IsBadFeedbackForSymbol() const;

  // ---- The low-success complaints
  void StartCheckDistance();
  engine::Routine CheckCameraDistance();
  // Three or four students of running seats, seats in order.
  std::vector<InGameStudent*> GetRandomStudent() const;

  // ---- For screens and the tutorial
  bool IsUnlockUILoaded() const { return unlockUI.Get() != nullptr; }
  engine::GameObject* GetOpenBtnObj() const;
  engine::Transform* GetOpenUITrans() const { return unlockMoneyTrans.Get(); }
  engine::Transform* GetSymbolTrans() const;
  InGameManager* GetManager() const { return manager.Get(); }
  void SetActiveManagerInfo(bool show);
  // A roll through `draw`.
  static int Roll(int min, int maxExclusive);

  // Authoring check of the template (the game never runs it): the class's Index, its manager figure (index,
  // spots and origin from "Manager_Root"), one seat per seat row plus one, the step decorations and the
  // symbol's index. Says what it changed or found.
  void AutoSetting(int classIdx, const Class_Info* info, const Class_Seat* seat, const Class_Step* step,
                   const Symbol_Info* symbolTable, StageWiringReport* report = nullptr);

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  // Init's first steps: the base's and the row and record; false (after a warning when `warn`) when either is
  // missing.
  bool LoadRows(bool warn);
  // Init's next steps: the counts, the grade, the open or closed look and the manager figure.
  void ApplyRows();
  // The rolls, then the seat's focus work or its normal work with catnaps when `allowed`; true for normal work.
  bool StartStudies(InGameSlot* slot, bool allowed);
  // The success, retry and failure of every student of seat idx, then the seat is refilled.
  void CompleteStudies(int idx);
  // The student-by-student rolls of a normal start; true when the focus roll took the whole seat.
  bool RollStudies(InGameSlot* slot);
  // The bubble's steps after the camera arrived: hide, Init, then `afterInit`, the camera back and the bubble
  // released.
  void OpenAfterFocus(std::function<void()> afterInit);
  // Loads the unlock bubble with `open` as its open step.
  void LoadUnlockUI(std::function<void()> open);

 private:
  bool seatOverReported_ = false;
  // Kept between lessons so a finished lesson allocates no lists; a nested finish takes empty ones.
  std::vector<engine::Ref<InGameStudent>> studentsScratch_;
  std::vector<InGameStudent*> finishedScratch_;
};

// The first class room of stage 1, which the opening tutorial leads through. It stays closed until the class
// tutorial has begun, opens through its bubble without the usual prerequisite or fame, and may run its first
// lesson on the tutorial's short time.
class InGameRoomClassTutorial : public InGameRoomClass {
  ENGINE_TYPE(InGameRoomClassTutorial, InGameRoomClass)

 public:
  // Tutorial timing is on, and the lessons it still covers.
  bool tutorialTimeSet = false;
  int tutoCount = 0;
  // Runs once, when a seat next finishes its lesson.
  std::function<void()> onWorkingDone;

  void Init() override;
  void InitClose() override;
  // Catnaps wait for the tutorial timing to end; every normal start sets the seats' times from the time level.
  void OnWorkingStart(InGameSlot* slot) override;
  void OnSlotWorkingDone(int idx) override;
  // The bubble's open step: no prerequisite, no fame.
  void OnClickRoomOpenTutorial();
  void SetTutorialUnlockUI(bool active);
  // On: the next lesson takes the tutorial time; off: the time level's time.
  void SetTutorialWorkingTime(bool on);
};

}  // namespace Kestrune
