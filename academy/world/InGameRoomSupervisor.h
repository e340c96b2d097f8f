#pragma once

#include <memory>
#include <string>
#include <vector>

#include "academy/economy/FeedbackSystem.h"
#include "academy/world/InGameRoomFacility.h"
#include "core/config/Config.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/reactive/ObservableValue.h"

namespace Kestrune {

class House_Supervisor;
class House_SupervisorData;
class InGameBubbleNoBed;
class InGameHouse;
class StageWiringReport;
class SupervisorData;

// A supervisor's office, which owns a group of dormitory houses. It serves one student at a time at its desk and
// hands it a bed in the best-paying open house that still has one, paying that house's income at once; the
// student then walks to the house. It opens with the first of its houses and keeps the group's free beds; while
// none is free students still queue, but nobody is called to the desk and the no-bed bubble shows.
class InGameRoomSupervisor : public InGameRoomFacility {
  ENGINE_TYPE(InGameRoomSupervisor, InGameRoomFacility)
  ENGINE_FIELDS(InGameRoomSupervisor)

 public:
  // The group's houses, in the order of the row's house_index.
  std::vector<engine::Ref<InGameHouse>> houseList;
  const House_SupervisorData* td = nullptr;
  std::shared_ptr<SupervisorData> userData;
  bool IsOpen = false;
  // The house chosen at the latest hand-over.
  engine::Ref<InGameHouse> nextHouse;
  // Free beds over the group's open houses.
  engine::ObservableValue<int> totalVacancyCount{0};
  engine::Ref<InGameBubbleNoBed> bubbleUi;
  // Set once the stage has restored its saved students; until then nobody waiting is called to the desk.
  bool isInitComplete = false;

  InGameRoomSupervisor() { WaitLineFeedBackKey = FeedbackSystem::FB_WaitLineBad_House; }

  const std::vector<engine::Ref<InGameHouse>>& HouseList() const { return houseList; }
  void HouseList(const std::vector<engine::Ref<InGameHouse>>& list) { houseList = list; }

  std::string GetRoomName() const override { return Config::SupervisorRoomName; }
  bool IsOpenRoom() const override { return IsOpen; }
  void InitOpen() override;
  // The closed look; the first house to open opens the office (no opening effect, no bubble).
  void InitClose() override;
  // The tap: "Meow", the camera and the panel; the office need not be open.
  void OnClickRoom() override;
  // Every seated student succeeds.
  void OnWorkingStart(InGameSlot* slot) override;
  // The hand-over: each student of the desk gets a bed in the richest open house with one, and that house's
  // income; without one it moves on as a failed visit.
  void OnSlotWorkingDone(int slotIdx) override;
  bool CheckEnterWaitLine(InGameStudent* student) override;
  // Line 0 feeds the desk, only with a free bed and once the restore is done.
  void CheckEmptySlot() override;
  void StudentLoadDone() override;
  bool SetLoadSlot(int posIdx, InGameStudent* student, float saveProgress) override;

  // Recounts the free beds of the open houses; the bubble shows exactly when there is none.
  void OnChangeVacancyCount();
  void ShowBubbleUI(bool show);
  void OnChangeTimeLevel(int level);
  // The open house with a free bed and the highest income, the first listed on equal incomes; none.
  InGameHouse* FindNextHouse() const;
  // The house of the group with that Index; none.
  InGameHouse* FindHouse(int houseIdx) const;
  // Authoring check: Index, the row of that index and stage, one desk (collected from the room's children when
  // the list is empty) with its standing points, and a first line of max_student spots. Says what it changed
  // or found.
  void AutoSetting(int stageIdx, int supervisorIdx, const House_Supervisor* svTable,
                   StageWiringReport* report = nullptr);

 protected:
  void OnDestroy() override;
  bool ReadRecord(FacilityInfo& info) override;
  // Sets up the group's houses and counts their free beds.
  void ApplyRow() override;
  void OpenPanel() override;

 private:
  int SumVacancy() const;
  bool bubbleLoading_ = false;
};

}  // namespace Kestrune
