#pragma once

#include <memory>
#include <vector>

#include "core/ui/UIPathAttribute.h"
#include "minigames/MiniGameSystem.h"
#include "minigames/screens/PageMinigameBase.h"

namespace engine {
class Image;
class Slider;
class Sprite;
class Text;
}  // namespace engine

namespace Kestrune {

class ItemCardTotal;
class ItemChestMap;
class MiniGameChestData;
class Minigame_ChestData;
class ProgressText;

// The chest board: a square grid of chests, a few of them hiding the level's lost bags. A tap pays a ticket
// and opens one chest; finding every bag clears the level, an empty chest pays a small reward now and then.
class PageMiniGameChest : public PageMinigameBase {
  ENGINE_TYPE(PageMiniGameChest, PageMinigameBase)
  ENGINE_FIELDS(PageMiniGameChest)

 public:
  KR_UI_PATH(PageMiniGameChest);

  engine::Ref<engine::Text> nextRewardLevelText;
  std::vector<engine::Ref<ItemCardTotal>> nextRewardList;
  engine::Ref<engine::Text> curLevelText;
  engine::Ref<engine::Image> lostIcon;
  engine::Ref<engine::Slider> lostSlider;
  engine::Ref<ProgressText> lostProgressText;
  // One layout per grid side.
  std::vector<engine::Ref<ItemChestMap>> mapList;

  MiniGameChestData* userData = nullptr;
  ItemChestMap* curMap = nullptr;
  const Minigame_ChestData* curTd = nullptr;
  int minigame_chest_hint_open = 0;
  int minigame_chest_fail_shop_open = 0;

  // Seconds of the bag's flight to the lost-item picture, and of an empty chest's reward on show.
  static constexpr float kBagFlightSeconds = 1.1f;
  static constexpr float kRewardShowSeconds = 1.0f;

  void SetFirst();
  void RefreshLostItemCount();
  // Shows the rewards of the level just cleared (already granted with the clear), then raises the play count;
  // after the table's last level the page goes and the all-clear popup opens.
  void CheckLevelReward();
  void OnClickChest(int index, MiniGameSystem::ChestState state);
  void OnClickInfo() override;
  bool CanShowHint() override;
  void ShowHint() override;

  // The step rewards of a row (its first type above 0), else none.
  static std::vector<Config::RewardInfo> StepRewards(const Minigame_ChestData& row);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void AfterPlay(bool miss);
  void FlyBag(int index, bool cleared);
  void BagLanded(bool cleared);
  void PayEmptyChest(int index);

  std::shared_ptr<engine::Sprite> lostSprite_;
  // The rewards the last clear granted, shown by CheckLevelReward; the clear of the table's last level.
  std::vector<Config::RewardInfo> clearedRewards_;
  bool clearedAll_ = false;
};

}  // namespace Kestrune
