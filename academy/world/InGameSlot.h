#pragma once

#include <functional>
#include <string>
#include <vector>

#include "academy/world/InGameUnit.h"
#include "core/util/ScratchCopies.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class AudioSource;
class RectTransform;
class Transform;
}  // namespace engine

namespace Kestrune {

class InGameCatnapProgressUI;
class InGameFocusProgressUI;
class InGamePath;
class InGameRoomWorkTimeUI;
class InGameStudent;
class SleepSystem;

// What a slot asks of the rest of the game. A hook left empty reaches the game root; tests set them.
struct SlotServices {
  SleepSystem* sleep = nullptr;
  std::function<bool()> initPopupDone;
  std::function<bool(int key)> isClearTuto;
  std::function<bool(int key)> isActiveTuto;
  // A uniform real number in [min, max].
  std::function<float(float min, float max)> draw;
};

// One standing point of a slot: where its student stands or sits, and which way it faces there.
struct SlotTrans {
  ENGINE_FIELDS(SlotTrans)

 public:
  engine::Ref<engine::Transform> trans;
  InGameUnit::Direction direction = InGameUnit::Direction::Front_Left;
  // The student occupying the point.
  engine::Ref<InGameStudent> student;
};

// A place in a room where students are served for a working time: a desk, a counter, a seat, a bed. The room
// puts students in, starts the work when they have arrived, and hears back with the slot's index when the time
// is over. One cycle runs as a routine resumed once a frame: the normal one (which may let a student nap), the
// focus one (shorter, always a success) or the lane one of the promotion field.
class InGameSlot : public engine::Behaviour {
  ENGINE_TYPE(InGameSlot, engine::Behaviour)
  ENGINE_FIELDS(InGameSlot)

 public:
  static inline SlotServices services;

  static constexpr const char* slotIdleName = "Obj_Idle";
  static constexpr const char* slotClipName = "Obj_Action";
  static constexpr const char* sleepSound = "effect_cat_sleep";
  static constexpr int Tuto_Sleep = 5;
  static constexpr int Tuto_SuccessPercent = 9;

  engine::Ref<engine::Transform> timeUITrans;
  // The standing points; point 0 is where the first student works.
  std::vector<SlotTrans> SlotProgress;
  engine::Ref<engine::Animator> slotAnim;
  // Further animated objects: they play "Success", "Fail" or "Obj_Idle".
  std::vector<engine::Ref<engine::Animator>> slotAnimList;
  // Fit the slot's action clip to the working time.
  bool IsFastAni = false;
  // Index of the slot in its room: the argument of the completion callback.
  int SlotIdx = 0;
  int FacilityIdx = -1;
  // How many students the slot takes.
  int MaxCount = 1;
  std::vector<engine::Ref<InGameStudent>> WorkingStudent;
  // WorkingStudent copied for a walk that may change it (students leave the slot as they go on), into storage
  // shared by every slot and kept between completions.
  ScratchCopies<engine::Ref<InGameStudent>>::Copy CopyWorkingStudents() const;
  // The room's completion step, called with SlotIdx.
  std::function<void(int)> WorkingDone;
  // Length of one cycle, seconds.
  float workingTime = 10;
  engine::Ref<InGameRoomWorkTimeUI> timeUI;
  engine::Ref<InGameCatnapProgressUI> sleepUI;
  engine::Ref<InGameFocusProgressUI> focusTimeUi;
  // The catnap widget's button, registered with the sleep system while a student naps.
  engine::Ref<engine::RectTransform> sleepUIRt;
  // Length of a catnap; negative lasts until the student is woken.
  float sleepDuration = 0;
  float sleepTimer = 0;
  // Working time at which the planned nap starts.
  float sleepStartTime = 0;
  // A nap is planned (or runs) in the current cycle; its count is taken.
  bool isSleepStudent = false;
  bool isFailable = false;
  bool isDirection = false;
  std::string RoomName;
  float animBaseSpeed = 1;
  float animFastSpeed = 1;
  float nextClipDuration = 0;
  // Seconds of work already done when the next cycle starts (restored from the save).
  float saveProgress = 0;
  // Percent cut of the working time in focus work.
  float focusValue = 0;
  bool IsSlotRunning = false;
  engine::Ref<engine::AudioSource> sleepSoundSource;

  void Init(int facilityIdx, int slotIdx, std::function<void(int)> workingDone, bool isEnableSleep);
  void SetRoomName(const std::string& roomName, bool failable);
  // A time not above 0, or not finite, becomes half a second.
  void SetWorkingTime(float time);
  float GetWorkingTime() const { return workingTime; }
  void SetSaveProgressTime(float progress) { saveProgress = progress; }
  // Fewer students than MaxCount: a student sent here counts at once, while it is still walking.
  bool IsEmpty() const;
  // Takes the student at standing point transIdx; nothing when the slot is full.
  void EnterSlot(InGameStudent* student, int transIdx);
  void RemoveStudent(InGameStudent* student);
  void ClearSlot();
  // The transform of standing point idx; none outside the list.
  engine::Transform* GetProgressTransform(int idx) const;
  // Starts a normal cycle from saveProgress; while a routine runs, only the students' animations are replayed.
  void WorkingStart(bool isSleepEnable);
  void WorkingStartFocus();
  void WorkingStartPromoteField(InGamePath* path);
  void SleepStart();
  void WakeUp() { sleepTimer = sleepDuration; }
  void ShowTimeUI(bool show);
  void ShowFocusUI(bool show);
  void ShowSleepUI(bool show);
  void PlayAni(const std::string& aniName);
  // The working animation of standing point `point`; `suffix` replaces the success or fail ending when given.
  const std::string& WorkingAniName(const SlotTrans& point, const char* suffix = nullptr);
  bool IsRunning() const { return coRun.IsRunning(); }

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void OnDestroy() override;

 private:
  engine::Routine RunWork(float duration, bool focus);
  engine::Routine RunSleep();
  engine::Routine RunLane(float duration, engine::Ref<InGamePath> path);
  void PlayWorkingAnis(const char* suffix = nullptr);
  void PlaySlotAnis(bool working, bool success, float duration);
  void FinishAnis();
  // Gives back a nap that was planned or runs: its count, its marker and its sound.
  void ReleaseSleep();
  SleepSystem* Sleep() const;
  static float Draw(float min, float max);

  // The routine of the current cycle, catnap or fail pose; none when idle.
  engine::RoutineHandle coRun;
  std::string nameBuilder_;
  bool sleepRegistered_ = false;
  // The widgets are asked for once, whatever number of Inits.
  bool timeUIAsked_ = false;
  bool sleepUIAsked_ = false;
};

}  // namespace Kestrune
