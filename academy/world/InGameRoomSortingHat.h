#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "academy/economy/FeedbackSystem.h"
#include "academy/world/InGameRoomBase.h"
#include "core/config/Config.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "player/FacilityData.h"

namespace Kestrune {

class InGameRoomDecoControl;
class Sorting_Hat;
class Sorting_HatData;
class StageWiringReport;

// The sorting hat, where a newly admitted student is raised from the stage's first grade to the next. Each bought
// slot has its own level and its own wait line; the grading happens when the slot's hat animation reaches its
// event (or, for a slot without one, at the completion). The hat pays nothing.
class InGameRoomSortingHat : public InGameRoomBase {
  ENGINE_TYPE(InGameRoomSortingHat, InGameRoomBase)
  ENGINE_FIELDS(InGameRoomSortingHat)

 public:
  static constexpr float CloudSeconds = 1.5f;
  // What a student plays once the hat has graded it.
  static constexpr const char* GradedAniName = "Hat_Front_Left";

  InGameRoomSortingHat() { WaitLineFeedBackKey = FeedbackSystem::FB_WaitLineBad_Hat; }

  // One decoration control per slot, switched by that slot's level.
  std::vector<engine::Ref<InGameRoomDecoControl>> stepDecoList;
  const Sorting_Hat* table = nullptr;
  // The rows of the current stage, in table order; the room's own is at position Index.
  std::vector<const Sorting_HatData*> tableData;
  std::shared_ptr<SortingHatData> userData;
  int studentFirstGrade = 1;

  void Init() override;
  void OnClickRoom() override;
  void OnWorkingStart(InGameSlot* slot) override;
  void OnSlotWorkingDone(int idx) override;
  bool SetLoadSlot(int posIdx, InGameStudent* student, float saveProgress) override;
  std::string GetRoomName() const override { return Config::SortingRoomName; }

  virtual void UpdateSlotLevel(int idx, int level);
  // A slot was bought.
  virtual void OnAddSlot(int index, const FacilityData::SlotLevel& levelProp);
  // Slot idx's hat animation reached its event: the slot's students are graded now.
  void OnSlotAnim(int idx);
  // Authoring check: one slot per row of the stage (re-collected from the room's children when the list
  // differs or has a hole) and one wait line of max_student spots per row. Says what it changed or found.
  void AutoSetting(int stageIdx, const Sorting_Hat* table, StageWiringReport* report = nullptr);

 protected:
  // The grading and the base completion, without the tutorial's count.
  void CompleteSorting(int idx);
  void WatchSlotLevel(int idx, const FacilityData::SlotLevel& levelProp);
  InGameSlot* SlotAt(int idx) const;
  // How many bought slots have a level above 0, within the template's slots.
  int OpenSlotCount() const;
};

// The sorting hat of stage 1: a tutorial step may run its next sortings on a short fixed time.
class InGameRoomSortingHatTutorial : public InGameRoomSortingHat {
  ENGINE_TYPE(InGameRoomSortingHatTutorial, InGameRoomSortingHat)

 public:
  // Completions that use the tutorial time.
  static constexpr int TutorialCompletions = 3;

  bool tutorialTimeSet = false;
  int tutoCount = 0;
  // Runs once, when a slot next finishes its sorting.
  std::function<void()> onWorkingDone;

  void OnSlotWorkingDone(int idx) override;
  void SetTutorialWorkingTime(bool on);
  // Where the first student of slot idx stands; the room's own position when the slot has no such point.
  engine::Vector3 GetSlotPos(int idx) const;
};

}  // namespace Kestrune
