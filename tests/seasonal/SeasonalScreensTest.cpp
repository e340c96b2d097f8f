// The arithmetic of the seasonal popups: the shortage's gem price, the preview's scroll target, the box's card
// kinds and who pays the elixir supply with gems.

#include <gtest/gtest.h>

#include "core/config/Config.h"
#include "seasonal/screens/PopupSeasonalAdsElixir.h"
#include "seasonal/screens/PopupSeasonalLackCurrency.h"
#include "seasonal/screens/PopupSeasonalPreview.h"
#include "seasonal/screens/PopupSeasonalProbability.h"

namespace Kestrune {
namespace {

TEST(SeasonalShortagePrice, CardsAndElixirArePricedEachAtTheirRate) {
  struct Case {
    int cards, perCard, elixir, perElixir, gems;
  } cases[] = {
      {3, 20, 40, 2, 140},  // both
      {0, 20, 40, 2, 80},   // elixir alone
      {3, 20, 0, 2, 60},    // cards alone
      {0, 20, 0, 2, 0},
      {-2, 20, -5, 2, 0},   // nothing missing is never a credit
      {3, 1000000000, 0, 2, INT32_MAX},  // held at the largest price
  };
  for (const Case& c : cases)
    EXPECT_EQ(PopupSeasonalLackCurrency::Price(c.cards, c.perCard, c.elixir, c.perElixir), c.gems)
        << c.cards << " cards, " << c.elixir << " elixir";
}

TEST(SeasonalPreviewFocus, TheCurrentLineIsScrolledToItsShareOfTheList) {
  EXPECT_FLOAT_EQ(PopupSeasonalPreview::FocusPosition(4, 10), 1.0f - 4.0f / 9.0f);
  EXPECT_FLOAT_EQ(PopupSeasonalPreview::FocusPosition(0, 10), 1.0f);
  EXPECT_FLOAT_EQ(PopupSeasonalPreview::FocusPosition(9, 10), 0.0f);
  EXPECT_FLOAT_EQ(PopupSeasonalPreview::FocusPosition(0, 1), 1.0f) << "a single line never divides by zero";
}

TEST(SeasonalBoxContents, OnlyTheFiveSeasonalCardKindsCountAsCards) {
  using RT = Config::RewardType;
  for (RT type : {RT::SManager, RT::SManager_Grade, RT::SManager_Random, RT::SFacility, RT::SFacility_Random})
    EXPECT_TRUE(PopupSeasonalProbability::IsCardReward(Config::RewardTypeInt(type))) << Config::RewardTypeInt(type);
  for (RT type : {RT::Currency, RT::Manager, RT::ManagerGrade, RT::SeasonalBox, RT::Box})
    EXPECT_FALSE(PopupSeasonalProbability::IsCardReward(Config::RewardTypeInt(type))) << Config::RewardTypeInt(type);
}

TEST(SeasonalElixirSupply, ANoAdsOwnerPaysGemsOnlyFromTheFreeCountOn) {
  EXPECT_FALSE(PopupSeasonalAdsElixir::PaysWithGems(true, 2, 3));
  EXPECT_TRUE(PopupSeasonalAdsElixir::PaysWithGems(true, 3, 3));
  EXPECT_TRUE(PopupSeasonalAdsElixir::PaysWithGems(true, 7, 3));
  EXPECT_FALSE(PopupSeasonalAdsElixir::PaysWithGems(false, 7, 3)) << "everyone else watches the advert";
}

}  // namespace
}  // namespace Kestrune
