#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "core/config/Config.h"
#include "engine/base/BigInteger.h"
#include "engine/core/Object.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/Subscription.h"

namespace Kestrune {

class Content_Mission_DataData;
class Content_Mission_RewardData;
class Content_Mission_TypeData;
class ContentsOpenSystem;
class GameNotificationSystem;
class HudMissionButton;
class MissionData;
class Mission_DataData;
class Mission_Slot_Control;
class Mission_Type;
class ShopSystem;
class StageData;
class StageSupportManager;
class StudentSystem;
class SuddenEventSystem;
class Tables;
class UserDataSystem;

// The stage missions: three slots, each working through its own queue of design rows, and the content mission
// beside them. Owned by the game root; Init rebuilds everything for the current stage and may run any number of
// times. Main thread only.
class MissionSystem {
 public:
  // The kinds of stage mission; their numbers are in the mission tables.
  enum class MissionType {
    None = 0, GoldGet = 1, FameAchieve = 2, RecruitUpgrade = 3, AdmissionLevel = 4, AdmissionAdd = 5,
    SortingHatLevel = 6, SortingHatAdd = 7, ClassLevel = 8, ClassSeat = 9, ClassTime = 10, ClassOpen = 11,
    SupervisorLevel = 12, HouseOpen = 13, HouseObjAllOpen = 14, HouseObjAllLevel = 15, HouseBed = 16,
    HouseTime = 17, CafeteriaOpen = 18, CafeteriaObjOpen = 19, CafeteriaTable = 20, CafeteriaTime = 21,
    PromoteTime = 22, PromotePerson = 23, AdWatchCount = 24, MarketingCount = 25, StudentPromote = 26,
    LibraryOpen = 27, LibraryObjOpen = 28, LibrarySeat = 29, LibraryTime = 30, StudentExp = 31, PowerTotal = 32,
    PowerStudent = 33, PowerManager = 34, CreatureKill = 35, BoxOpen = 36, MagicStoneCount = 37,
    MagicStoneStatueLevel = 38, LuckyBeedStart = 39, StoreOpen = 40, StoreViewTime = 41, StorePayLevel = 42,
    PromoteFieldTime = 43, PromoteFieldExp = 44, StudentPromoteField = 45,
  };
  // The kinds of content mission (Content_Mission_Data content_mission_type).
  enum class ContentMissionType {
    None = 0, MagicStoneLevelUpTarget = 8, PromoteRateTarget = 9, SymbolLevelTotal = 10, ManagerLevelTarget = 11,
    StudentExpTarget = 12, UseGem = 13, UsePotion = 14, GoodRate = 15,
  };
  // One progress report.
  struct MissionReport {
    MissionType missionType;
    engine::BigInteger value;
    int subIdx;
  };

  static constexpr int kSlotCount = 3;

  // What the missions read and tell of the rest of the game. Unset, each is the game root's; tests set their own.
  struct Neighbours {
    const Tables* tables = nullptr;
    UserDataSystem* user = nullptr;
    ContentsOpenSystem* contents = nullptr;
    StageSupportManager* economy = nullptr;
    SuddenEventSystem* suddenEvents = nullptr;
    StudentSystem* students = nullptr;
    ShopSystem* shop = nullptr;
    GameNotificationSystem* notification = nullptr;
  };

  MissionSystem();
  ~MissionSystem();
  MissionSystem(const MissionSystem&) = delete;
  MissionSystem& operator=(const MissionSystem&) = delete;
  void SetNeighbours(const Neighbours& neighbours) { neighbours_ = neighbours; }

  // Missions are unlocked (content Mission); set by Init.
  bool isOpen = false;
  // Kept for the shortcut's finger; nothing reads it yet.
  float fingerEffectTime = 1.0f;
  // A mission short-cut is guiding the player.
  bool OnShortCut = false;

  // The remaining rows of each of the three slots; the head is the slot's current mission.
  std::array<std::deque<const Mission_DataData*>, kSlotCount> missionQueue;
  // The slot's current mission reached its goal and waits to be claimed.
  std::array<engine::ObservableValue<bool>, kSlotCount> IsClear;
  // The stage's saved slot records, index = slot - 1; taken afresh by each Init.
  std::vector<std::shared_ptr<MissionData>> userData;
  // Every queue is empty and no content mission is pending: reports are ignored.
  engine::ObservableValue<bool> isComplete{false};
  const Mission_Type* typeTable = nullptr;
  const Mission_Slot_Control* slotCtrlTable = nullptr;
  // The progress sources of each slot.
  std::array<engine::SubscriptionGroup, kSlotCount> disposables;
  engine::SubscriptionGroup completeDisposable;
  // The wait for the missions to unlock.
  engine::SubscriptionGroup openDisposable;
  // Which slots are open; stage 1 opens slots 1 and 2 as slot 3 gets on.
  std::array<engine::ObservableValue<bool>, kSlotCount> SlotEnable;
  engine::SubscriptionGroup notiTimerDispose;
  engine::SubscriptionGroup contentMissionOpenDispose;
  const Content_Mission_TypeData* typeTd = nullptr;
  const Content_Mission_RewardData* rewardTd = nullptr;
  engine::ObservableValue<int> contentMissionCount{0};

  // (Re)builds the mission state of the current stage: at start-up, stage moves, reloads, a tutorial restart and
  // the unlock of the missions.
  void Init();
  // Re-evaluates which slots are open; a slot that opens starts counting at once.
  void CheckSlotControl();
  // Fills the three queues from the stage's rows and the saved orders.
  void CreateMissionQueue();
  // Aligns each slot record with the head of its queue; a matching record keeps its progress.
  void InitMission();
  // The claimed mission of slot `index` leaves; the next row becomes current.
  void NextMission(int index);
  // Attaches the progress source of slot `index`'s current mission.
  void Subscribe(int index);
  // Slot `index`'s mission reached its goal.
  void Clear(int index);
  // The content mission and its reward step; grown with the content missions.
  void InitContentMission() {}
  void SetRewardTd() {}
  // The 5-second hint; grown with the claim.
  void SetNotiTimer() {}
  // The content mission in progress.
  struct ContentMissionInfo {
    const Content_Mission_DataData* td = nullptr;
    // The saved progress (activeValue).
    std::shared_ptr<MissionData> userData;
    engine::ObservableValue<bool> isClear{false};
  };
  // Made fresh by the constructor; td is null while no content mission runs.
  std::shared_ptr<ContentMissionInfo> conMission;
  // One content-mission report.
  struct ContentMissionReport {
    ContentMissionType type;
    int idx;
    engine::BigInteger value;
    int subIdx;
  };

  // The mission buttons of the bottom menus, each at most once; a destroyed one reads as empty.
  std::vector<engine::Ref<HudMissionButton>> missionBtnList;
  void AddMissionButton(HudMissionButton* button);
  void RemoveMissionButton(const HudMissionButton* button);

  // The reports so far, oldest first.
  std::vector<MissionReport> reports;
  std::vector<ContentMissionReport> contentReports;

  // The HUD guide of a mission aimed at a facility, as the panels last asked for it: on with the facility and
  // the index a panel opened with, off (facility kept, index -1) when it closed. The guide itself comes with
  // the missions; until then the request is all there is.
  struct FacilityGuide {
    Config::FacilityType facility = Config::FacilityType::None;
    bool isOn = false;
    int index = -1;
  };
  FacilityGuide facilityGuide;
  void SetMissionUIFacility(Config::FacilityType facility, bool isOn, int index) {
    facilityGuide = {facility, isOn, index};
  }
  // The same for a mission aimed at a supervisor office (`index` the office's index; -1 when off).
  struct SupervisorGuide {
    bool isOn = false;
    int index = -1;
  };
  SupervisorGuide supervisorGuide;
  void SetMissionUISupervisor(bool isOn, int index) { supervisorGuide = {isOn, index}; }

  // Whether the current mission of a slot, not yet cleared, concerns promotion room or lane `index`: a promotion
  // into a grade that room leads to, or an upgrade of the room; `data` is its row (null when there is none).
  bool IsActivePromoteMission(int index, const Mission_DataData*& data) const;
  // Whether the current mission of a slot, not yet cleared, is a recruit raise or a campaign count; `data` is
  // its row (null when there is none).
  bool IsActiveRecruitMission(const Mission_DataData*& data) const;

  // The missions whose progress is a time that must fall to the goal.
  static bool IsTimeMission(MissionType type) {
    switch (type) {
      case MissionType::ClassTime:
      case MissionType::HouseTime:
      case MissionType::CafeteriaTime:
      case MissionType::PromoteTime:
      case MissionType::LibraryTime:
      case MissionType::StoreViewTime:
      case MissionType::PromoteFieldTime:
        return true;
      default:
        return false;
    }
  }
  // Advances the open missions of that type by `value`; `subIdx` -1 for any object index.
  void UpdateMission(MissionType missionType, const engine::BigInteger& value, int subIdx) {
    reports.push_back({missionType, value, subIdx});
  }
  // Sets the progress of the active content mission of that type; `idx` names its object (a student
  // category for PromoteRateTarget), `subIdx` is not used.
  void UpdateContentMission(ContentMissionType type, int idx, const engine::BigInteger& value, int subIdx) {
    contentReports.push_back({type, idx, value, subIdx});
  }

 private:
  Neighbours Near() const;
  StageData* Stage() const;
  int CurStageIdx() const;
  void RecomputeComplete();
  // Keeps a source of slot `index`, unless the mission cleared while it was being attached.
  void Hold(int index, engine::Subscription subscription);
  // Clears the slot unless it already is.
  void Done(int index);
  void SetProgress(int index, const engine::BigInteger& value);
  const engine::BigInteger& Progress(int index) const;
  // The sources of Subscribe by kind (MissionSystemSources.cpp).
  void AttachSource(int index, const Mission_DataData& row, StageData& stage);
  // The rules that turn a watched value into progress.
  void ApplyLevel(int index, int value, const engine::BigInteger& goal);
  void ApplyFlag(int index, bool value, const engine::BigInteger& goal);
  void ApplyTime(int index, float time, const engine::BigInteger& goal, bool tolerant);
  void DoneIfReached(int index, const engine::BigInteger& goal);

  Neighbours neighbours_;
};

}  // namespace Kestrune
