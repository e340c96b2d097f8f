#pragma once

#include <optional>
#include <vector>

#include "core/config/Config.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "ui/FullScreenUI.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

class ItemCardGacha;
class ItemCardSeasonal;
class Shop_DataData;

// The box opening page. Boxes are rolled and granted in the frame that paid for them, before the page loads,
// so a page that fails to load or a stop in between loses nothing; the page only shows that roll: the reveal
// card by card, the result grid (surplus manager cards turning into gems) and the buttons to open another.
class PageGacha : public FullScreenUI {
  ENGINE_TYPE(PageGacha, FullScreenUI)
  ENGINE_FIELDS(PageGacha)

 public:
  KR_UI_PATH(PageGacha);

  static constexpr const char* kOpenState = "Open";
  static constexpr const char* kOpenSeasonalState = "OpenSeasonal";
  static constexpr const char* kResultState = "Result";
  // The pause after the last card, and after "Result" before the surplus turns into gems.
  static constexpr float kStepWait = 0.3f;

  // A rolled card as it stood before its grant: the NEW mark and the surplus describe that moment.
  struct CardBefore {
    bool isNew = false;
    // Surplus cards times the manager's refund price.
    int overGems = 0;
    // The manager's cards and level before the grant; -1 cards without a record.
    int cards = -1;
    int level = 0;
  };
  // What one opening rolled and granted.
  struct Roll {
    int ratioId = -1;
    int count = 0;
    bool seasonal = false;
    std::vector<Config::RewardInfo> rewards;
    std::vector<CardBefore> before;
  };

  // Rolls `count` boxes of Box_Ratio (or, seasonal, Seasonal_Box_Ratio) row `ratioId`, grants the roll in this
  // frame and opens the page to show it (an open page shows it at once); false, with nothing rolled or opened,
  // when the box has no row or the count is below 1.
  static bool Open(int ratioId, int count, bool seasonal);
  static bool Set(int ratioId, int count) { return Open(ratioId, count, false); }
  static bool SetSeasonal(int ratioId, int count) { return Open(ratioId, count, true); }
  // The roll and its grant alone; nothing, with a warning naming the box, without its row.
  static std::optional<Roll> RollBoxes(int ratioId, int count, bool seasonal);

  engine::Ref<ItemCardGacha> singleCard;
  std::vector<engine::Ref<ItemCardGacha>> resultCardList;
  std::vector<engine::Ref<ItemCardSeasonal>> resultSeasonalCardList;
  std::vector<Config::RewardInfo> rewardList;
  engine::Ref<engine::Button> skipBtn;
  engine::Ref<engine::Button> againGemBtn;
  engine::Ref<engine::Text> againGemText;
  engine::Ref<engine::Button> againItemBtn;
  engine::Ref<engine::Text> againItemText;
  engine::Ref<engine::Image> againItemIcon;
  engine::Ref<engine::Image> potTopImage;
  engine::Ref<engine::Image> potBotImage;
  engine::Ref<engine::Image> potUnderImage;
  int againOpenCount = 1;
  int againOpenType = 1;
  const Shop_DataData* shopTd = nullptr;
  int openCount = 0;
  engine::RoutineHandle singleProc;
  engine::RoutineHandle resultProc;
  float interval = 1.0f;
  int ratioIndex = -1;
  bool isSeasonal = false;
  // The state before the grant of each reward of rewardList.
  std::vector<CardBefore> beforeList;

  // Fills the page with a roll already granted; the reveal starts once the page has shown.
  void ShowRoll(const Roll& roll);
  // The reveal of the current roll again, grids refilled, nothing rolled.
  void Replay();
  void OnClickSkip();
  void OnClickAgainGem();
  void OnClickAgainItem();
  // The gem offer of a box type: the first Box row of Shop_Data for it that is priced in gems.
  static const Shop_DataData* GemOffer(int boxType);

 protected:
  void Awake() override;
  void OnShowAfter() override;

 private:
  void SetBoxArt(int boxType);
  void SetAgainButtons();
  void SetSeasonalAgainButtons(int boxType);
  void SetGemOffer(int boxType);
  void FillGrids();
  void StartReveal();
  void StopReveal();
  void PlayState(const char* state);
  // Counts n openings for the missions, the minigame missions and the trophies.
  void CountOpenings(int n) const;
  // Opens n held boxes of the current main box.
  void OpenHeld(int n);
  engine::Routine MainReveal();
  engine::Routine SeasonalReveal();
  engine::Routine ResultStep();

  bool revealPending_ = false;
};

}  // namespace Kestrune
