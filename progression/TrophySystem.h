#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/base/BigInteger.h"
#include "engine/base/Signal.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/Subscription.h"
#include "player/TrophyData.h"

namespace Kestrune {

class ContentsOpenSystem;
class GameNotificationSystem;
enum class GameType;
class Tables;
class UserDataSystem;

// The trophies: one per type, each carrying an achievement that counts up to a goal. A clear achievement is
// announced by a toast and lets the player unlock the trophy, which then levels up with trophy material; each
// level has a stat value (a percentage) other systems read through GetValueTrophy. Owned by the game root;
// Init rebuilds everything from the tables and the saved trophies and may run any number of times. Main thread
// only.
class TrophySystem {
 public:
  // One trophy per type; its stat value is a percentage its readers apply.
  enum class TrophyType {
    Main_Reward_Room = 1,
    Main_Cost_Room = 2,
    Seasonal_Time_Facility = 3,
    Seasonal_Reward_Facility = 4,
    Main_Cost_Manager = 5,
    Main_Cost_Symbol = 6,
    Main_Cost_MagicStone = 7,
    Main_Reward_Student = 8,
    Main_Success_Class = 9,
    Main_Cost_Trophy = 10,
  };
  // The counters the achievements run on.
  enum class AchieveType {
    None = -1,
    Login = 1,
    UseGem = 2,
    SeasonalTotal = 3,
    SeasonalCurrent = 4,
    ManagerLevelTotal = 5,
    SymbolLevelTotal = 6,
    MagicStoneLevelTotal = 7,
    StudentGradeUp = 8,
    BoxOpen = 9,
    TrophyLevelTotal = 10,
  };
  // When an achievement counts: only once the trophies are open, or from the start of the game.
  enum class AchieveSaveType { ContentOpenAfter = 1, ContentOpenBefore = 2 };

  // What the trophies read and tell of the rest of the game. Unset, each is the game root's; tests set their own.
  struct Neighbours {
    const Tables* tables = nullptr;
    UserDataSystem* user = nullptr;
    ContentsOpenSystem* contents = nullptr;
    GameNotificationSystem* notification = nullptr;
    // The game mode running now.
    std::function<GameType()> gameType;
    // The quiet-screen queue and the main mode's start-of-stage actions; each action gets its continuation.
    std::function<void(std::function<void(std::function<void()>)>, int)> waitNoPopup;
    std::function<void(GameType, std::function<void(std::function<void()>)>)> addSceneAction;
    // Shows the toast of trophy `idx`; `hidden` runs once it has hidden (at once when it cannot show).
    std::function<void(int idx, std::function<void()> hidden)> showToast;
  };

  TrophySystem();
  ~TrophySystem();
  TrophySystem(const TrophySystem&) = delete;
  TrophySystem& operator=(const TrophySystem&) = delete;
  void SetNeighbours(const Neighbours& neighbours) { neighbours_ = neighbours; }

  // One achievement: the player's trophy and its counter. Held shared, so every holder sees one flag and group;
  // a rebuild refills the entry of a trophy in place.
  struct AchieveInfo {
    std::shared_ptr<TrophyData> userData;
    AchieveType type = AchieveType::None;
    engine::BigInteger goalValue{0};
    AchieveSaveType saveType = AchieveSaveType::ContentOpenAfter;
    engine::ObservableValue<bool> IsClear{false};
    engine::SubscriptionGroup disposables;
  };
  // The achievements by trophy index, in Trophy_Info order; rebuilt by every Init.
  std::map<int, std::shared_ptr<AchieveInfo>> AchieveDict;
  // Trophy indices waiting for their toast, and whether one is on screen or waiting to show.
  std::deque<int> achievePopupQueue;
  bool isPlayingAchievePopup = false;
  engine::SubscriptionGroup disposables;

  // Whether the trophies are open (content Trophy).
  bool IsOpen() const;
  // Rebuilds and subscribes every achievement; while the trophies are closed, waits for them to open and then
  // runs Init and DailyReset (the opening counts as a login). Also starts the toast queue afresh: a toast the
  // quiet-screen queue dropped at a stage move or mode change must not hold it shut.
  void Init();
  // A login, while the trophies are open.
  void DailyReset();
  // Adds to the counters of `type` that are not clear yet, within 0 and their goal. Every call is told first to
  // OnAddAchieve.
  void AddAchieve(AchieveType type, const engine::BigInteger& addValue);
  engine::Signal<AchieveType, const engine::BigInteger&> OnAddAchieve;
  // Restarts the not yet clear achievements of a type at 0 (a season ended).
  void ClearAchieveData(AchieveType type);
  // Empties the toast queue; the toast on screen stays, and the dropped ones come back at the next rebuild.
  void ClearPopupQueue() { achievePopupQueue.clear(); }
  // Whether trophy `idx`'s achievement is clear; false, with a warning, for an index without one.
  bool IsAchieve(int idx) const;
  // Whether the content that feeds `type` is open.
  bool IsContentOpen(AchieveType type) const;
  // The achievement text of a trophy; empty without its rows.
  std::string GetAchieveName(TrophyType idx) const;
  // The seasonal counters are amounts of money.
  static bool IsKMBTAchieve(AchieveType type) {
    return type == AchieveType::SeasonalTotal || type == AchieveType::SeasonalCurrent;
  }
  // The stat value (a percentage) of the player's trophy of that type at its level: 0 without the trophy or
  // without a Trophy_Upgrade row for its level (a level-0 row counts when the table has one).
  int GetValueTrophy(TrophyType abilityType) const;
  int GetValueTrophy(TrophyType abilityType, int level) const;
  // "m_trophy" for trophy `idx` reaching `level`.
  void SendLog(int idx, int level) const;

 private:
  Neighbours Near() const;
  void Create();
  void Subscribe();
  void Subscribe(const std::shared_ptr<AchieveInfo>& data);
  void CheckAchieve(AchieveInfo& data);
  void OpenAchievePopup(int idx);
  void PlayNextAchievePopup();
  void SetValue(AchieveInfo& data, const engine::BigInteger& value);

  Neighbours neighbours_;
  // Bumped by each Init, so a toast's hide from before it no longer drives the queue.
  int queueEpoch_ = 0;
};

}  // namespace Kestrune
