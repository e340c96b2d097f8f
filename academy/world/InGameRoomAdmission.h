#pragma once

#include <functional>
#include <vector>

#include "academy/economy/FeedbackSystem.h"
#include "academy/world/InGameRoomBase.h"
#include "core/config/Config.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/base/BigInteger.h"
#include "engine/reactive/Subscription.h"
#include "player/FacilityData.h"

namespace engine {
class GameObject;
}

namespace Kestrune {

class Admissions_Office;
class Admissions_OfficeData;
class StageWiringReport;

// The admission office, the first room of every student. Each unlocked desk serves one student for its level's
// time and the office pays its admission reward for each served student; as many desks and lines are in use
// as the player has unlocked.
class InGameRoomAdmission : public InGameRoomBase {
  ENGINE_TYPE(InGameRoomAdmission, InGameRoomBase)

 public:
  static constexpr float MoneyTextSeconds = 1.5f;
  static constexpr float CloudSeconds = 1.5f;

  InGameRoomAdmission() { WaitLineFeedBackKey = FeedbackSystem::FB_WaitLineBad_Addmiss; }

  const Admissions_Office* table = nullptr;
  // The rows of the current stage, in table order; the office's is at position Index.
  std::vector<const Admissions_OfficeData*> tableData;
  std::shared_ptr<AdmissionData> userData;
  // Paid for each student at the next completion.
  engine::BigInteger curReward{0};
  // The reward as last computed.
  engine::BigInteger nowReward{0};

  void Init() override;
  void OnClickRoom() override;
  void OnSlotWorkingDone(int idx) override;
  std::string GetRoomName() const override { return Config::AdmissionRoomName; }

  virtual void CheckNowReward();
  virtual void UpdateSlotLevel(int idx, int level);
  // A desk was unlocked.
  void OnAddSlot(int index, const FacilityData::SlotLevel& levelProp);
  // The office's row; none when the stage has no row at Index.
  const Admissions_OfficeData* Row() const;
  // Authoring check of the template (the game never runs it): one desk per row of the stage, the desks
  // re-collected from the room's children when the list differs or has a hole. Says what it changed.
  void AutoSetting(int stageIdx, const Admissions_Office* table, StageWiringReport* report = nullptr);

 protected:
  void Awake() override;
  void OnDestroy() override;
  // Init's steps up to the rows; false (after saying why) when the office cannot go on.
  bool LoadRows(bool quiet);
  // The desks and the watches of Init's last steps.
  void InitSlots();
  // Watches one desk's level.
  void WatchSlotLevel(int idx, const FacilityData::SlotLevel& levelProp);
  // The money text over each student of slot idx, then the base completion.
  void PayAndComplete(int idx);

 private:
  // Lives as long as the room: the reward refresh on facility openings.
  engine::SubscriptionGroup creationDisposables_;
};

// The admission office of the opening tutorial on stage 1: the tutorial may run the first completions on a short
// fixed time and act when the next student reaches a desk.
class InGameRoomAdmissionTutorial : public InGameRoomAdmission {
  ENGINE_TYPE(InGameRoomAdmissionTutorial, InGameRoomAdmission)
  ENGINE_FIELDS(InGameRoomAdmissionTutorial)

 public:
  // Completions that use the tutorial time.
  static constexpr int TutorialCompletions = 3;

  // Runs once, when the next student sent straight to a desk arrives there.
  std::function<void()> onSlotAction;
  engine::Ref<engine::GameObject> touchTarget;
  engine::Ref<engine::Transform> bubbleTrans;
  engine::Ref<engine::Transform> firstCatTrans;
  int tutoCount = 0;
  bool tutorialTimeSet = false;

  void Init() override;
  bool CheckEnterWaitLine(InGameStudent* student) override;
  void OnSlotWorkingDone(int idx) override;
  void UpdateSlotLevel(int idx, int level) override;
  void SetTutorialWorkingTime(bool tutoMode);
  engine::GameObject* GetTouchObj() const { return touchTarget.Get(); }

 protected:
  void Awake() override;

 private:
  engine::SubscriptionGroup tutorialCreationDisposables_;
};

}  // namespace Kestrune
