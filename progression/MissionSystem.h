#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/config/Config.h"
#include "engine/base/BigInteger.h"
#include "engine/base/Signal.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Kestrune {

class ClassData;
class Content_Mission_DataData;
class Content_Mission_RewardData;
class Content_Mission_TypeData;
class ContentsOpenSystem;
class FeedbackSystem;
class GameNotificationSystem;
class HudMissionButton;
enum class LegendManagerStat;
class ManagerSystem;
class MissionData;
class Minigame_Daily_Mission_DataData;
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
    ManagerSystem* managers = nullptr;
    FeedbackSystem* feedback = nullptr;
    // A legend manager's stat in percent (the managers' when unset).
    std::function<int(LegendManagerStat)> legendStat;
    // Whether the academy has an open promotion room or field for a student category (the academy stage's
    // when unset; false outside the main mode).
    std::function<bool(int category)> promoteRoomOpen;
    // The UiIndex of the stage's first promotion field, -1 without one (the academy stage's when unset).
    std::function<int()> promoteFieldUiIndex;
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
  // The shortcuts of the mission rows (MissionSystemShortCut.cpp): the camera glides to where the mission
  // advances, the room's panel or a page opens and a guide finger points at the button that advances it. The
  // pressed row raises OnShortCut first; the trip lowers it where it ends, else the quiet-screen queue does.
  void ShortCut(const Mission_DataData& data);
  void ShortCut(const Minigame_Daily_Mission_DataData& data);
  void ContentMissionShortCut();
  // Lowers OnShortCut and points at the middle of the screen until the mission (`data`, may be null) or the
  // content mission reaches its goal.
  void ShowEffectFingerCenter(const Mission_DataData* data);
  void ShowEffectFingerConMission();
  // A finger at `button` (none when null), gone once `data`'s slot reaches the goal.
  void PlayButtonFinger(engine::Transform* button, const Mission_DataData& data);
  // The same at a locked room's unlock button, followed in the world.
  void PlayUnlockFinger(engine::GameObject* openBtn, const Mission_DataData& data);

  // What the cheapest-upgrade walks pay for the next step; -1 for none (maxed, or unset).
  struct UpgradePrices {
    std::function<engine::BigInteger(int classIdx, int level)> classStep;
    std::function<engine::BigInteger(int roomIdx, int objIdx, int level)> cafeteria, library, store, house;
    engine::BigInteger ClassStep(const ClassData& cls) const;
  };
  static UpgradePrices EconomyPrices(StageSupportManager& economy);
  struct UpgradeTarget {
    enum class Kind { None, Class, Cafeteria, Library, Store, House };
    Kind kind = Kind::None;
    int idx = -1;
  };
  // The class whose next step costs least (above 0; the earlier on a tie), the first class when none can be
  // bought; -1 without classes.
  static int CheapestClassStep(const StageData& stage, const UpgradePrices& prices);
  // The cheapest buy among the open classes' steps, then the next objects of the open cafeterias, libraries,
  // stores and houses, in that order: a later entry must cost strictly less than every earlier one.
  static UpgradeTarget CheapestUpgrade(const StageData& stage, const UpgradePrices& prices);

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
  // (Re)starts the one 5-second hint timer; when it fires the HUD's mission buttons get the hint.
  void SetNotiTimer();
  // Hands the mission buttons their state: a reward to claim, a mission to play, or nothing.
  void CheckMissionNoti();
  // Completes slot `index` at once (the developer panel).
  void ClearMission(int index);
  // Pays slot `index`'s cleared mission, flying the currency from world point `pos`, and starts the next one.
  void GetReward(int index, engine::Vector3 pos);
  // The content mission in progress.
  struct ContentMissionInfo {
    const Content_Mission_DataData* td = nullptr;
    // The saved progress (activeValue).
    std::shared_ptr<MissionData> userData;
    engine::ObservableValue<bool> isClear{false};
    // The content missions are unlocked.
    engine::ObservableValue<bool> SlotEnable{false};
    // The current mission's sources.
    engine::SubscriptionGroup disposables;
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

  // ---- Titles (MissionSystemTitles.cpp): empty, with a warning, when a row they need is missing.

  std::string GetTitleText(const Mission_DataData& data) const;
  std::string GetTitleText(const Minigame_Daily_Mission_DataData& td) const;
  // The current content mission's title; empty without one.
  std::string GetContentMissionTitleText() const;

  // ---- The content mission (MissionSystemContent.cpp)

  // Unlocks the content mission when its content is open, else waits for it to open.
  void CheckContentSlotControl();
  // Aligns the content record with the stage's row of its order; a matching saved type keeps its progress.
  void InitContentMission();
  // Attaches the current content mission's source.
  void SubscribeContentMission();
  // The content mission reached its goal.
  void ClearContentMission();
  // The player claimed the cleared content mission: the next one of the stage starts.
  void NextContentMission();
  // Recomputes the clears of the current reward step and its row.
  void SetRewardTd();
  // Pays the current step's reward from world point `pos` once its clears are made; the next step begins.
  void GetContentReward(engine::Vector3 pos);
  // Developer aids: set the progress to `value`, or add 100; either clears at the goal.
  void ContentMissionCheat(const engine::BigInteger& value);
  void ContentMissionCheat();

  // The HUD mission guide, asked for by the academy's bottom panels as they show, switch room and hide: the
  // toast of the first open slot's mission aimed at that facility (`index` the room, or -1 for any), or none.
  void SetMissionUIFacility(Config::FacilityType facility, bool isOn, int index);
  // The same for a supervisor office (`index` the office's index; -1 for any).
  void SetMissionUISupervisor(bool isOn, int index);
  // The same for promotion room or field `index`, the toast under `trans`.
  void SetMissionUIStudentPromote(bool isOn, int index, engine::Transform* trans);

  // Whether an open slot's current mission (cleared or not) concerns promotion room or field `index`: a
  // promotion into a grade that room promotes, or an upgrade of the room; `data` is its row (null when none).
  bool IsActivePromoteMission(int index, const Mission_DataData*& data) const;
  // Whether an open slot's current mission is a recruit raise or a campaign count; `data` is its row (null
  // when there is none).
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
  static bool IsPromoteMission(MissionType type) {
    return type == MissionType::PromoteTime || type == MissionType::PromotePerson ||
           type == MissionType::StudentPromote || type == MissionType::PromoteFieldTime ||
           type == MissionType::StudentPromoteField;
  }
  static bool IsSupervisorMission(MissionType type) { return type == MissionType::SupervisorLevel; }
  static bool IsStudentPromoteMission(MissionType type) {
    return type == MissionType::StudentPromote || type == MissionType::StudentPromoteField;
  }
  // The room kind a mission is about; None for the others.
  static Config::FacilityType GetFacilityTypeByMissionType(MissionType type);
  // 1 for the admission office's missions, 2 for the sorting hat's, 0 otherwise.
  static int GetAdmissionOrHatByMissionType(MissionType type);

  // Adds `value` to the open missions of that type (`subIdx` -1 for any object index, else theirs only); a
  // mission at its goal clears. Every report is told first to OnMissionReport.
  void UpdateMission(MissionType missionType, const engine::BigInteger& value, int subIdx);
  engine::Signal<const MissionReport&> OnMissionReport;
  // Sets the progress of the active content mission of that type; `idx` names its object (a student
  // category for PromoteRateTarget), `subIdx` is not used. Every report is told first to
  // OnContentMissionReport.
  void UpdateContentMission(ContentMissionType type, int idx, const engine::BigInteger& value, int subIdx);
  engine::Signal<const ContentMissionReport&> OnContentMissionReport;

  // The kinds of stage mission that nothing counts: no source watches them and reports of them are ignored.
  static bool IsUncountedMission(MissionType type);

 private:
  Neighbours Near() const;
  // The current mission of an open slot; null for a closed or finished one.
  const Mission_DataData* OpenHead(size_t slot) const;
  const Mission_DataData* FindPromoteMission(int index) const;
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
  // The content mission's helpers (MissionSystemContent.cpp).
  void HoldContent(engine::Subscription subscription);
  void SetContentProgress(const engine::BigInteger& value);
  const engine::BigInteger& ContentProgress() const;
  // Sets the progress and clears once it reaches the goal.
  void ApplyContent(const engine::BigInteger& value);
  void AttachContentSource(const Content_Mission_DataData& row, StageData& stage);
  bool PromoteRoomOpen(int category) const;
  int PromoteFieldUiIndex() const;

  Neighbours neighbours_;
};

}  // namespace Kestrune
