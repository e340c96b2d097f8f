#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "academy/world/InGameStudent.h"
#include "core/effects/ObjectPool.h"
#include "player/SaveStudentData.h"
#include "engine/assets/AssetReference.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/math/Vector.h"
#include "engine/reactive/Subscription.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {
class Transform;
}

namespace Kestrune {

class Admissions_Office;
class Cafeteria_Info;
class Cafeteria_Table;
class Cafeteria_Upgrade;
class Class_Info;
class Class_Seat;
class Class_Step;
class House_Bed;
class House_Supervisor;
class House_Upgrade;
class InGameArea;
class InGameAstar;
class InGameHouse;
class InGameLegendManager;
class InGameManage;
class InGameOpenClassUI;
class InGameRecruit;
class InGameRoomBase;
class InGameRoomCafeteria;
class InGameRoomClass;
class InGameRoomPromote;
class InGameRoomSupervisor;
class Legendary_Manager_Info;
class Library_Info;
class Library_Seat;
class Library_Upgrade;
class Map_AreaData;
class Sorting_Hat;
class StageWiringReport;
class Store_Info;
class Store_Upgrade;
class Student_Order_LogicData;
class Student_Promote;
class Symbol_Info;

// A gathering point outside the houses; usable once the map area `areaIdx` is open.
struct FirePlaceInfo {
  ENGINE_FIELDS(FirePlaceInfo)

 public:
  engine::Ref<engine::Transform> trans;
  int areaIdx = 0;
};

// The root of a main-mode stage ("Stage_{0:D3}"): everything on its map, the registries of its rooms and houses,
// its map areas and its pool of students. At set-up the rooms initialise and register; during play the stage
// answers which room to use, for students, screens, missions, the tutorial and the HUD. Every lookup answers none
// when nothing matches.
class InGameAcademyStage : public engine::Behaviour {
  ENGINE_TYPE(InGameAcademyStage, engine::Behaviour)
  ENGINE_FIELDS(InGameAcademyStage)

 public:
  // ---- Set in the template
  engine::Ref<InGameAstar> Astar;
  // Every room, in template order; the lookups over all rooms scan it front to back.
  std::vector<engine::Ref<InGameRoomBase>> roomList;
  // The academy gate: new students appear here, leaving ones walk here.
  engine::Ref<engine::Transform> outTrans;
  std::vector<FirePlaceInfo> firePlaceList;
  engine::Ref<InGameRecruit> recruit;
  engine::Ref<InGameManage> manage;
  // The student template and the parent of every student.
  engine::AssetReference studentRef;
  engine::Ref<engine::Transform> studentRoot;
  std::vector<engine::Ref<InGameArea>> areaList;
  std::vector<engine::Ref<InGameLegendManager>> legendManagerList;
  // Tutorial spots 0, 1 and 2, and the students the tutorial makes.
  std::vector<engine::Ref<engine::Transform>> tutorialTransList;
  std::vector<engine::Ref<InGameStudent>> tutorialStudent;
  // The school bus, its parking spot, its stop at the gate and where its students appear.
  engine::Ref<engine::Transform> busTrans;
  engine::Ref<engine::Transform> busStartTrans;
  engine::Ref<engine::Transform> busEndTrans;
  engine::Ref<engine::Transform> busSpawnTrans;
  float busMoveDuration = 1.8f;
  engine::Ease busMoveEase = engine::Ease::OutCubic;
  engine::RoutineHandle busMoveRoutine;

  // ---- Run time

  // Idle and active students; the active ones are the academy's live population, which the save writes.
  ObjectPool<InGameStudent> studentPool;
  // The saved students have all been restored (or the restore gave up); set by the stage's StudentLoadDone.
  // Until then a save keeps the stage's saved-student list: students still being placed stand in save state
  // None and would lose their seats and places in line.
  bool isStudentLoadDone = false;
  // Time gathered toward the next recruited student.
  float recruitTimer = 0;
  // The active Student_Order_Logic rows of the stage, which new students draw from.
  std::vector<const Student_Order_LogicData*> orderLogicList;
  // Rooms by Order, only for orders that more than one room shares, in roomList order.
  std::map<int, std::vector<engine::Ref<InGameRoomBase>>> RoomOrderDict;
  // The dormitory houses, in registration order.
  std::vector<engine::Ref<InGameHouse>> houseList;
  // Rooms by their kind's name ("Class", "Promote" ...), in registration order.
  std::map<std::string, std::vector<engine::Ref<InGameRoomBase>>> RoomNameDict;
  // The stage's Map_Area rows, in table order, and the index of the highest open one.
  std::vector<const Map_AreaData*> mapAreaList;
  int curMapAreaIdx = 0;
  // Limit of the restore of saved students.
  float loadingMaxWaitTime = 10;
  // The stage's first student grade.
  int FirstGrade = 1;
  // Seconds per recruited student, mirrored from the recruiting.
  float recruitTime = 0;
  engine::RoutineHandle loadTimerRoutine;
  engine::RoutineHandle delayStartRoutine;
  engine::RoutineHandle recruitRoutine;
  engine::RoutineHandle studentCallRoutine;
  // The restore: the saved students being put back and how many of them are done.
  std::vector<SaveStudentData> loadStudentList;
  int loadCount = 0;

  // ---- Set-up and upkeep

  // Stage set-up, called once by the main mode after instantiation.
  void Set();
  // Re-evaluates the open map areas (after a facility opens, at set-up); areas only ever advance.
  void CheckMapArea();
  // Shows the open map areas and tells every area the current index.
  void CheckAreaOpen();
  // Appends a room to the registry list of a kind's name.
  void AddRoomNameDict(const std::string& key, InGameRoomBase* room);
  // Called by the main mode before the stage instance is released.
  void UnLoad();
  // The pool's completion: puts the saved students back, then the restore ends.
  void LoadStudent();
  // The restore is over: recruiting and the delayed start follow.
  void StudentLoadDone();
  // Stops the restore's limit timer; unless `isEnd`, starts it again.
  void ResetLoadTimer(bool isEnd);
  // One saved student is done (placed or dropped); the last one completes the restore.
  void CheckLoadCount();
  // `count` new students at the gate.
  void CreateStudent(int count);
  // The first three students of a newly entered stage, then the recruit routine; once per stage.
  void StartRecruit();
  bool IsRecruitStarted() const { return recruitStarted_; }
  // The recruit routine's next gathering cycle makes a student.
  void ForceCreateByTimer() { recruitTimer = recruitTime; }
  // Ten students at the gate, one a second.
  void StudentCall();
  // Three recruits at the tutorial spots, each with its floating icon.
  void SpawnRecruitStudentTrio();
  // A tutorial student of colour `fixColor` at tutorial spot 2, handed to `callBack`.
  void CreateTutorialStudent(int fixColor, std::function<void(InGameStudent*)> callBack);
  // A frozen tutorial student: at tutorial spot `idx`, or, between tutorials 1 and 2, in a seat of the
  // sorting-hat tutorial room.
  void CreateTutorialStudent(int idx);
  // All four bus transforms are set.
  bool BusValidate() const;
  // (Re)starts the school bus: it drives up, lets its students out and drives back.
  void StartBusMove();
  // Lets the shuttle's students out, one a second, over the open class orders; how many will come.
  int CreateBusStudent(std::function<void()> done);
  // Hands a student taken from the pool its way back.
  void SetReturn(InGameStudent* student);
  // The delayed start has been started on this stage (it runs once per stage).
  bool IsDelayStartStarted() const { return delayStartStarted_; }

  // ---- Lookups

  // The room a student of route order `curOrder` heads for. A moving student whose order several rooms share
  // gets an open one (the nearest; the one with the shortest line, or its house's supervisor, at the dormitory
  // step); otherwise the first room of the order, open or not.
  InGameRoomBase* GetRoomByOrder(int curOrder, bool isMove, int houseIdx, engine::Vector3 pos) const;
  InGameRoomBase* GetRoomByIndexOrder(int idx, int order) const;
  InGameRoomBase* GetRoomByidx(int idx) const;
  // The first room whose Index is idx, when that room is a class room; none otherwise, even when a class room
  // with that index comes later.
  InGameRoomClass* GetClassRoomByIdx(int idx) const;
  // The first cafeteria whose Index is idx (rooms of other kinds with that index are passed over).
  InGameRoomCafeteria* GetCafeteriaRoomByIdx(int idx) const;
  // Among the rooms registered as "Promote", the first whose Index is idx, when it is a promotion room.
  InGameRoomPromote* GetPromoteRoom(int idx) const;
  // The room holding Student_Promote row idx: a promotion room, or the promotion field with that lane.
  InGameRoomBase* GetPromoteAndField(int idx) const;
  // The first promotion room that promotes students of Student_Category idx.
  InGameRoomPromote* GetPromoteRoomByStudent(int idx) const;
  InGameRoomBase* GetPromoteAndFieldByStudent(int idx) const;
  InGameRoomSupervisor* GetSupervisorByHouseIdx(int houseIdx) const;
  // The first house whose Index is idx.
  InGameHouse* GetHouse(int idx) const;
  // The first room registered under `key` (idx negative), or the first of them whose Index is idx.
  InGameRoomBase* GetRoomByName(const std::string& key, int idx) const;
  InGameRecruit* GetRecruit() const;
  InGameManage* GetManage() const;
  // The camera target of a locked room's unlock bubble, by Room_Open_Bubble type.
  engine::Transform* GetRoomFocusTrans(int type, int idx) const;
  // The unlock bubble the HUD money pointer aims at: of the bubbles showing that cost money, the one needing the
  // least fame (rooms before houses, the first on a tie).
  InGameOpenClassUI* FindActiveOpenBubble() const;
  // Where a student leaving a house walks: the nearest usable fire place, else the gate.
  engine::Vector3 GetHouseOutMovePoint(const engine::Transform* pos) const;
  std::vector<engine::Vector3> GetHouseOutMovePointList(const engine::Transform* pos) const;
  // A uniformly drawn active order logic of the stage; none when the stage has none.
  const Student_Order_LogicData* GetRandomLogicData() const;
  // Of the open rooms with a first wait line, the one whose line is shortest (the first on a tie).
  static InGameRoomBase* GetRoomByWaitCount(const std::vector<engine::Ref<InGameRoomBase>>& rooms);
  // Of the open rooms, the one whose transfer point is nearest to pos (the first on a tie).
  static InGameRoomBase* GetRoomByDistance(const std::vector<engine::Ref<InGameRoomBase>>& rooms, engine::Vector3 pos);

  // ---- Template wiring
  // Authoring aids for stage `stageIdx`, run on an instantiated template; the game never calls them. They fill
  // the template's references and lists from its children (hierarchy order) and hand every room its design rows,
  // noting in the optional report each field they fill or change, each room left without its row and what they
  // find missing. Given a missing table they do nothing.

  // References and lists: the rooms, the path finder, gate, recruit point, manage desk, student root, map areas
  // and the bus by its objects' names. Stops at the first missing mandatory piece; true when it got through.
  bool AutoSetting(int stageIdx, StageWiringReport* report = nullptr);
  void AutoSetting(int stageIdx, const Legendary_Manager_Info* table, StageWiringReport* report = nullptr);
  void AutoSetting(int stageIdx, const Admissions_Office* table, StageWiringReport* report = nullptr);
  void AutoSetting(int stageIdx, const Sorting_Hat* table, StageWiringReport* report = nullptr);
  // The class rooms by Index, paired with the stage's Class_Info rows in table order; nothing when the counts
  // differ.
  void AutoSetting(int stageIdx, const Class_Info* infoTable, const Class_Seat* seatTable,
                   const Class_Step* stepTable, const Symbol_Info* symbolTable, StageWiringReport* report = nullptr);
  // The promotion rooms by Index with the stage's single rows, then the field with its lanes' rows.
  void AutoSetting(int stageIdx, const Student_Promote* table, StageWiringReport* report = nullptr);
  // The supervisors with their houses in house_index order, then every house's beds. A missing office or house
  // stops it.
  void AutoSetting(int stageIdx, const House_Supervisor* svTable, const House_Upgrade* upTable,
                   const House_Bed* seatTable, StageWiringReport* report = nullptr);
  void AutoSetting(int stageIdx, const Library_Info* infoTable, const Library_Upgrade* upTable,
                   const Library_Seat* seatTable, StageWiringReport* report = nullptr);
  void AutoSetting(int stageIdx, const Cafeteria_Info* infoTable, const Cafeteria_Upgrade* upTable,
                   const Cafeteria_Table* seatTable, StageWiringReport* report = nullptr);
  // The stores by Index, paired with the stage's Store_Info rows; nothing when the counts differ.
  void AutoSetting(int stageIdx, const Store_Info* infoTable, const Store_Upgrade* upTable,
                   StageWiringReport* report = nullptr);
  // Notes (and logs) every animator without an animation controller; the template is the authored file, so
  // nothing is removed.
  void AutoCheck(StageWiringReport* report = nullptr);

 protected:
  void Awake() override;
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  void StartDelayStart();
  engine::Routine DelayStart();
  engine::Routine LoadTimer();
  engine::Routine RecruitLoop();
  engine::Routine CallLoop();
  engine::Routine BusMove();
  engine::Routine BusStudentLoop(std::vector<int> orders, int count, std::function<void()> done);
  // Takes a student from the pool for `setUp`, its way back already given; nothing when the pool can make none.
  void TakeStudent(std::function<void(InGameAcademyStage*, InGameStudent*)> setUp);
  // Tutorial spot `i`, else the gate.
  engine::Vector3 TutorialSpot(int i) const;
  // No saved student to restore: the rooms and then the stage finish at once.
  void FinishWithoutStudents();
  // Puts saved student `d` back into `s` by its save state.
  void RestoreStudent(InGameStudent* s, const SaveStudentData& d);
  // The end of a restore, by its last student or by the limit: beds marked again, the rooms close up their
  // reserved line places and serve, then the stage starts. Runs once per restore.
  void FinishRestore();
  // Forgets `s` as a restored student waiting for its model; false when it was not waiting.
  bool TakePending(const InGameStudent* s);
  bool delayStartStarted_ = false;
  bool recruitStarted_ = false;
  // The pool can make students (the stage has a usable student template).
  bool studentsUsable_ = false;
  // The bus's drive in progress; a new start stops it, so two drives never pull the bus both ways.
  engine::Tween busTween_;
  // The student template gave nothing: the save keeps the stage's saved students rather than an empty academy.
  bool keepSavedStudents_ = false;
  // A restore is running: its end has not come yet.
  bool restoreOpen_ = false;
  // Restored students whose model is still loading; one that goes back to the pool first still counts.
  std::vector<engine::Ref<InGameStudent>> restorePending_;
  engine::SubscriptionGroup disposables_;
};

}  // namespace Kestrune
