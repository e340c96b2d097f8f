#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/config/EnumNames.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/Subscription.h"

namespace Kestrune {

class Content_OpenData;
class Tables;
class TutorialSystem;
class UserDataSystem;

// The contents that open as the player gets on (39 is not assigned).
#define KR_CONTENTS_OPEN_INDEX(X)                                                                             \
  X(None, -1) X(Shop, 1) X(SuddenEventFame, 2) X(SuddenEventSupport, 3) X(ReviewPopup, 4) X(Mission, 5)       \
  X(MagicStone, 6) X(Box_01, 7) X(Box_02, 8) X(Box_03, 9) X(Box_04, 10) X(Manager, 11) X(Student, 12)         \
  X(StarterPackPopup, 13) X(NoAdsPackPopup, 14) X(NoAdsSalePackPopup, 15) X(MoveStage, 16) X(OneTime, 17)     \
  X(PiggyBank, 18) X(MagicPass, 19) X(MagicTreeGem, 20) X(Symbol, 21) X(AttendancePackage, 22)                \
  X(NoAdsPackHudIcon, 23) X(ContentMission, 24) X(IAAStepPack, 25) X(OnePlusSixPack, 26)                      \
  X(IAANewStarterPack, 27) X(TierPack, 28) X(ThemePackage, 29) X(SegmentOfferWall, 30) X(MiniGameOpen, 31)    \
  X(SuddenEventShuttle, 32) X(Seasonal, 33) X(LegendManager, 34) X(MiniGameShopChest, 35)                     \
  X(MiniGameShopChemistry, 36) X(MiniGameShopDigkey, 37) X(MiniGameShopLuckyBeed, 38) X(ApplyFeedback, 40)    \
  X(Trophy, 41) X(MiniGameTeasing, 42) X(GoldNavi, 43) X(FreeCash, 44) X(SeasonalTeasing, 45)                 \
  X(MiniGameEndlessPack, 46)
// The kinds of opening condition of a Content_Open row.
#define KR_CONTENTS_OPEN_CHECK_TYPE(X)                                                                        \
  X(None, -1) X(ClassOpen, 1) X(MissionClear, 2) X(TutoClear, 3) X(OpenMainStage, 4) X(FamePoint, 8)          \
  X(CafeteriaOpen, 10) X(HouseOpen, 11) X(MiniGamePlay, 12)

KR_ENUM_CLASS(ContentsOpenIndex, KR_CONTENTS_OPEN_INDEX)
KR_ENUM_CLASS(ContentsOpenCheckType, KR_CONTENTS_OPEN_CHECK_TYPE)
KR_ENUM_NAMES(ContentsOpenIndex, KR_CONTENTS_OPEN_INDEX)
KR_ENUM_NAMES(ContentsOpenCheckType, KR_CONTENTS_OPEN_CHECK_TYPE)

// Which contents are unlocked: one open flag per content, rebuilt from Content_Open at each initialisation of
// the game systems, and watchers that set a closed content's flag the moment its condition is met.
class ContentsOpenSystem {
 public:
  // A content's flag. Flags are shared: one handed out before an Init stays valid and only stops changing.
  using OpenFlag = std::shared_ptr<engine::ObservableValue<bool>>;

  // The three must outlive the system; the player's records are looked up at each use (a load replaces them).
  ContentsOpenSystem(const Tables& tables, UserDataSystem& user, TutorialSystem& tutorial);
  ~ContentsOpenSystem();
  ContentsOpenSystem(const ContentsOpenSystem&) = delete;
  ContentsOpenSystem& operator=(const ContentsOpenSystem&) = delete;

  // Ends the old watchers and builds every content's flag from the table, in table order (the first row of a
  // content wins); every content that is closed gets a watcher.
  void Init();
  // Ends every watcher; the flags keep their values and stop changing until the next Init. A reload drops them
  // before the load changes the records they watch, so that nothing opens against half-loaded data.
  void ClearWatchers();

  // The flag's value; false for a content without a flag.
  bool IsOpen(ContentsOpenIndex key) const;
  // The content's flag; a content without one gets it now.
  OpenFlag GetOpenProperty(ContentsOpenIndex key);
  // Runs `action` once when the content opens later: on the flag's next true, `dispose` (the caller's set,
  // which holds this subscription too) is cleared, then the action runs. The current value does not count, so
  // an open content never runs it; nothing happens for a content without a flag.
  void Subscribe(ContentsOpenIndex key, std::function<void()> action = {},
                 engine::SubscriptionGroup* dispose = nullptr);
  // Re-evaluates and stores the flag of every content of one kind (a content may close again).
  void UpdateContentOpenType(ContentsOpenCheckType type);
  // Starts the watchers of every still-closed content of one kind again.
  void ReSubscribe(ContentsOpenCheckType type);
  // The stage on which the content opens, for texts naming it; 0 when that cannot be said.
  int GetTargetStage(ContentsOpenIndex key);
  // The localized name of the room the content waits for (none or one).
  std::vector<std::string> GetTargetName(ContentsOpenIndex key) const;
  // Any of the four boxes is open.
  bool IsBoxOpen() const;
  // The toast that says why a content is still locked; with `isFocus` the camera also moves to the room.
  void ShowToastOnContentLock(ContentsOpenIndex id, bool isFocus = false);

  // Whether the row's condition holds now; a missing row and an unknown kind are closed.
  bool CheckContentOpen(const Content_OpenData* td) const;

  // The toast keys.
  static constexpr const char* kNextUpdateKey = "str_next_update";
  static constexpr const char* kContentLockKey = "str_content_lock_require_toast";
  static constexpr const char* kTrophyLockKey = "str_trophy_lock_require_toast";
  static constexpr const char* kStudentLockKey = "str_student_lock_require_toast";
  static constexpr const char* kStage2UnlockKey = "str_stage2_unlock_toast";
  static constexpr const char* kManagerLockKey = "str_manager_lock_require_toast";

  // The text key the lock toast of `id` shows.
  std::string GetLockToastKey(ContentsOpenIndex id) const;
  // Watchers running now (one set per content that was closed when its flag was made).
  size_t WatcherCount(ContentsOpenIndex key) const;

 private:
  using DisposeSet = std::shared_ptr<engine::SubscriptionGroup>;

  const Content_OpenData* Row(ContentsOpenIndex key) const;
  // The rows of the table that decide their content (the first of each index), in table order.
  std::vector<const Content_OpenData*> DecidingRows() const;
  OpenFlag AddData(ContentsOpenIndex key);
  void StartWatcher(const Content_OpenData& td, const OpenFlag& flag, const DisposeSet& set);
  int CurStage() const;

  const Tables& tables_;
  UserDataSystem& user_;
  TutorialSystem& tutorial_;
  std::map<ContentsOpenIndex, OpenFlag> openDict;
  std::map<int, DisposeSet> disposeDict;
  // The contents whose stage GetTargetStage is working out, so a circle in the design rows ends.
  std::vector<ContentsOpenIndex> stageQuestions_;
};

}  // namespace Kestrune
