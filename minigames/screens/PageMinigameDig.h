#pragma once

#include <map>
#include <memory>
#include <vector>

#include "core/ui/UIPathAttribute.h"
#include "minigames/screens/PageMinigameBase.h"

namespace engine {
class Animator;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace Kestrune {

class ItemCardTotal;
class ItemDigMap;
class ItemToolTip;
class MiniGameDigData;
class Minigame_DigkeyData;
class Minigame_Digkey_item;

// The dig board: a square field of earth over a few buried items. A dig pays a ticket and uncovers one cell; an
// item whose cells are all dug is found and flies to its silhouette; finding them all clears the level, and the
// mascot's clear animation leads to the next one.
class PageMinigameDig : public PageMinigameBase {
  ENGINE_TYPE(PageMinigameDig, PageMinigameBase)
  ENGINE_FIELDS(PageMinigameDig)

 public:
  KR_UI_PATH(PageMinigameDig);

  engine::Ref<engine::Animator> catAnim;
  engine::Ref<engine::Button> catBtn;
  engine::Ref<engine::Text> curLevelText;
  engine::Ref<ItemToolTip> nextRewardTooltip;
  std::vector<engine::Ref<ItemCardTotal>> nextRewardList;
  // The wanted items' silhouettes; grows by copying the first.
  std::vector<engine::Ref<engine::Image>> lostList;
  // One layout per field side.
  std::vector<engine::Ref<ItemDigMap>> mapList;
  // The buried items' pictures; grows by copying the first.
  std::vector<engine::Ref<engine::Image>> rewardImgList;

  MiniGameDigData* userData = nullptr;
  ItemDigMap* curMap = nullptr;
  const Minigame_DigkeyData* curTd = nullptr;
  std::map<int, engine::Image*> lostImgDict;
  std::map<int, engine::Image*> rewardImgDict;
  // The items found, in the order found.
  std::vector<int> findList;
  int minigame_digkey_hint_open = 0;
  int minigame_digkey_fail_shop_open = 0;

  // The found item's flight: to the field's centre, a pause there, then to its silhouette.
  static constexpr float kFlightSeconds = 0.6f + 1.05f + 0.4f;

  void SetFirst();
  void SetMap();
  void SetLost();
  void RefreshLost();
  void CalculateLost();
  engine::Image* GetRewardImg();
  std::shared_ptr<engine::Sprite> GetItemSprite(int index);
  // Shows the rewards the clear granted; after the table's last level the page goes for the all-clear popup.
  void CheckLevelReward();
  void OnClickBox(int x, int y);
  void CheckAnswer();
  // The mascot's clear animation ended (or its length passed without its event): the next level's field.
  void CompleteLevelUp() override;
  void OnClickCat();
  void OnClickInfo() override;
  bool CanShowHint() override;
  void ShowHint() override;
  const Minigame_Digkey_item* itemTable() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void FlyFound(int item, bool cleared);
  void Landed(int item, bool cleared);
  void AfterMiss();
  void PlayClear();

  std::vector<std::shared_ptr<engine::Sprite>> sprites_;
  std::vector<Config::RewardInfo> clearedRewards_;
  bool clearedAll_ = false;
  // A clear waits for the mascot's animation; CompleteLevelUp runs once for it.
  bool levelUpPending_ = false;
  engine::RoutineHandle levelUpFallback_;
};

}  // namespace Kestrune
