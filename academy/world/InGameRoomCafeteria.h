#pragma once

#include <memory>
#include <string>
#include <vector>

#include "academy/economy/FeedbackSystem.h"
#include "academy/world/InGameRoomBase.h"
#include "core/config/Config.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/routine/Routine.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Kestrune {

class CafeteriaData;
class Cafeteria_Info;
class Cafeteria_InfoData;
class Cafeteria_Table;
class Cafeteria_Upgrade;
class InGameOpenClassUI;
class InGameRoomDecoControl;
class InGameSlot;
class InGameStudent;
class StageWiringReport;

// One piece of furniture of the cafeteria and the decoration groups that show its level.
struct CafeteriaDecoList {
  ENGINE_FIELDS(CafeteriaDecoList)

 public:
  // The furniture's key (Cafeteria_Upgrade index); taken from the player's record when the room opens.
  int Index = 0;
  std::vector<engine::Ref<InGameRoomDecoControl>> DecoList;
};

// The cafeteria: a student orders at the counter for the meal-service time, then eats at a table seat for the
// time level's time and pays the meal reward. The tables' level decides how many seats are in use; each piece
// of furniture shows its own level. The room is locked until its unlock bubble opens it, and while open an
// ambience sound plays when the camera comes near.
class InGameRoomCafeteria : public InGameRoomBase {
  ENGINE_TYPE(InGameRoomCafeteria, InGameRoomBase)
  ENGINE_FIELDS(InGameRoomCafeteria)

 public:
  static constexpr const char* SoundKey = "sound_cafeteria";
  static constexpr const char* MealServiceTimeKey = "student_meal_service_time";
  // The camera plays the ambience when its squared distance to the room falls below this.
  static constexpr float SoundDistanceSq = 130;
  static constexpr float SoundWatchDelay = 1;
  static constexpr float SoundFirstDelay = 0.5f;
  static constexpr float MoneyTextSeconds = 1.5f;
  static constexpr float CloudSeconds = 1.5f;
  static constexpr float OpenRewardDelay = 0.5f;
  static constexpr int FirstTableCount = 2;

  InGameRoomCafeteria() { WaitLineFeedBackKey = FeedbackSystem::FB_WaitLineBad_Cafe; }

  // The order counter; slot index -1.
  engine::Ref<InGameSlot> orderSlot;
  // One entry per piece of furniture, in the record's order.
  std::vector<CafeteriaDecoList> objList;
  engine::Ref<engine::GameObject> openObject;
  engine::Ref<engine::GameObject> closeObject;
  // Where the unlock bubble stands and the opening plays.
  engine::Ref<engine::Transform> unlockMoneyTrans;
  // The way in for students coming from the dormitories, walked before the enter points.
  std::vector<engine::Ref<engine::Transform>> fromHousePath;
  std::vector<engine::Vector3> fromHousePointList;
  const Cafeteria_InfoData* td = nullptr;
  std::shared_ptr<CafeteriaData> userData;
  engine::Ref<InGameOpenClassUI> unlockUI;
  float cafeSoundLength = 0;
  bool isPlayCafeSound = false;
  // The route order and room index whose students take fromHousePath; -1 when the stage has no dormitory step.
  int pathHouseOrder = -1;
  int pathHouseIdx = -1;

  // Table seats in use before any table upgrade.
  int firstTableCount() const { return FirstTableCount; }

  void AppendEnterPoints(int fromOrder, int fromIdx, std::vector<engine::Vector3>& out) const override;
  // Reads the room's row and record (a missing one stops it with a warning), sets the counter up, then opens
  // or locks the room.
  void Init() override;
  void OnClickRoom() override;
  // A meal is over: the emoji and the good-meal feedback, the meal reward, and the seat is free.
  void OnSlotWorkingDone(int idx) override;
  bool IsOpenRoom() const override;
  bool CheckEnterWaitLine(InGameStudent* student) override;
  // Only line 0 feeds the counter, and only while a table seat is free.
  void CheckEmptySlot() override;
  // posIdx -1 is the counter (the order starts over); a seat keeps its progress.
  bool SetLoadSlot(int posIdx, InGameStudent* student, float saveProgress) override;
  std::string GetRoomName() const override { return Config::CafeteriaRoomName; }
  std::string GetRoomNameString() const override;
  bool IsOpenBubbleActive() const override;
  InGameOpenClassUI* GetOpenBubbleUI() const override;

  void InitOpen();
  void InitClose();
  // An order is taken: the students go to the first free seat, or fail when none is free.
  void OnOrderSlotWorkingDone(int idx);
  // The unlock bubble's open step.
  void OnClickRoomOpen();
  void OnChangeSlotLevel(int level);
  void OnChangeTimeLevel(int level);
  void OnChangeObjLevel(int idx, int level);
  // Plays the ambience once at the room; nothing while it plays.
  void PlayCafeSound();
  engine::GameObject* GetOpenBtnObj() const;
  engine::Transform* GetUnlockTrans() const;
  // Authoring check: the stage's row gives Index; with a full first line and a counter, the table seats are
  // firstTableCount plus the tables' seats, re-collected from the room's children (the counter left out) when
  // the list differs or has a hole. Says what it changed or found.
  void AutoSetting(int stageIdx, const Cafeteria_Info* info, const Cafeteria_Upgrade* upgrade,
                   const Cafeteria_Table* table, StageWiringReport* report = nullptr);

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  engine::Routine CafeSoundRoutine();
  void WatchCamera();
  InGameSlot* Seat(int idx) const;
  // The student takes the counter, walks there and starts ordering on arrival.
  void SendToCounter(InGameStudent* student);

  engine::Vector3 lastCameraPos_{};
  bool cameraSeen_ = false;
  engine::RoutineHandle soundRoutine_;
};

}  // namespace Kestrune
