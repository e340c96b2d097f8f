#pragma once

#include <vector>

#include "core/ui/UIPathAttribute.h"
#include "engine/routine/Routine.h"
#include "minigames/screens/PageMinigameBase.h"

namespace engine {
class Animator;
class GameObject;
class Image;
class ScrollRect;
class Text;
}  // namespace engine

namespace Kestrune {

class ItemCardTotal;
class ItemSortBottle;
class ItemSortList;
class MiniGameSortData;
class Minigame_ChemistryData;

// The sort board: a hidden order of n elements. The player fills a row from the shelf; a full row is judged for
// a ticket, its right places shown on the answer shelf and kept locked, a wrong row logged above. A right row
// clears the level.
class PageMinigameSort : public PageMinigameBase {
  ENGINE_TYPE(PageMinigameSort, PageMinigameBase)
  ENGINE_FIELDS(PageMinigameSort)

 public:
  KR_UI_PATH(PageMinigameSort);

  engine::Ref<engine::Animator> clearAnim;
  engine::Ref<engine::Text> curLevelText;
  engine::Ref<engine::Text> nextRewardLevelText;
  std::vector<engine::Ref<ItemCardTotal>> nextRewardList;
  std::vector<engine::Ref<engine::GameObject>> holeList;
  std::vector<engine::Ref<ItemSortBottle>> topBottleList;
  engine::Ref<engine::Image> passLine;
  std::vector<engine::Ref<ItemSortList>> wrongLogList;
  engine::Ref<ItemSortList> selectedLog;
  engine::Ref<engine::ScrollRect> scroll;
  std::vector<engine::Ref<ItemSortBottle>> matBottleList;

  MiniGameSortData* userData = nullptr;
  const Minigame_ChemistryData* curTd = nullptr;
  // The row: an element per position, -1 for an empty slot.
  std::vector<int> selectList;
  // The locked positions: the element where the latest attempt was right, -1 elsewhere.
  std::vector<int> forceSelectList;
  int minigame_chemistry_fail_shop_open = 0;

  void SetFirst();
  void SetSelect();
  void RefreshItem(int curSelect);
  void SetTop();
  void RefreshTop();
  void RefreshWrongLog();
  // Shows the rewards the clear granted; after the table's last level the page goes for the all-clear popup.
  void CheckLevelReward();
  void CheckAnswer();
  engine::Routine PlayResult();
  // The clear animation ended (or its length passed without its event): the next level's puzzle.
  void CompleteLevelUp() override;
  void OnClickMat(int idx);
  void OnClickSelected(int idx);
  void OnClickInfo() override;
  bool CanShowHint() override;
  void ShowHint() override;
  // A check is under way (from the full row to its end).
  bool Checking() const { return checking_; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void ScrollTo(float value, float seconds, float delay, std::function<void()> done = {});
  void PlayClear();
  void Leave();

  bool checking_ = false;
  bool checkDone_ = false;
  bool levelUpPending_ = false;
  std::vector<Config::RewardInfo> clearedRewards_;
  bool clearedAll_ = false;
  engine::RoutineHandle resultProc_;
  engine::RoutineHandle levelUpFallback_;
};

}  // namespace Kestrune
