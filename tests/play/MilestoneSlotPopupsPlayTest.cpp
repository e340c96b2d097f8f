// The milestone and slot-machine popups, which nothing in the game opens yet, opened by hand on a booted game:
// the milestone's cards grow to its rewards, which are granted once it has closed; the slot machine's opening
// names it; its chances are the table's hundredths of a percent.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "minigames/ItemSlotProbability.h"
#include "play/PlayDriver.h"
#include "player/UserDataSystem.h"
#include "progression/PopupMileStoneDone.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using playtest::PlayDriver;

// A null part counts as not shown, and activeInHierarchy also needs every parent active, so a card
// switched on under a hidden popup fails.
bool Shown(const engine::Component* part) { return part && part->gameObject()->activeInHierarchy(); }

TEST(MilestoneSlotPopupsPlay, AMilestoneGrowsItsCardsAndGrantsOnceAfterClosingAndTheSlotPopupsReadTheirTable) {
  PlayDriver play("kr_milestone_slot");
  ASSERT_TRUE(play.Start({.stage = 1, .tutorials = {1, 2, 3, 4, 5, 6, 7, 8, 9}, .money = BigInteger(1000)}));
  UserDataSystem& user = play.root().UserData();
  const int gems = user.Cash.Value();
  // Two entries pay the same currency on purpose: they must stay two cards, yet add up in the
  // wallet to 7 + 5 = 12. The third keeps the card count apart from the number of currencies.
  const std::vector<Config::RewardInfo> rewards = {{Config::TypeCurrency, Config::IdCash, BigInteger(7)},
                                                   {Config::TypeCurrency, Config::IdCash, BigInteger(5)},
                                                   {Config::TypeCurrency, Config::IdFamePoint, BigInteger(3)}};
  play.ui().OpenUI<PopupMileStoneDone>([&](PopupMileStoneDone* popup) { popup->SetReward(rewards); });
  PopupMileStoneDone* milestone = play.UntilShown<PopupMileStoneDone>();
  ASSERT_NE(milestone, nullptr);
  // Fatal on a mismatch, because the loop and the parent check below index three cards.
  ASSERT_EQ(milestone->itemList.size(), 3u) << "two cards cloned from the one of the template";
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(Shown(milestone->itemList[i].Get()));
    EXPECT_EQ(milestone->itemList[i]->rewardValue, rewards[i].value);
  }
  EXPECT_EQ(milestone->itemList[1]->transform()->parent(), milestone->itemList[0]->transform()->parent());
  EXPECT_EQ(user.Cash.Value(), gems) << "nothing before it closes";
  milestone->Hide();
  // The grant follows the close rather than happening inside Hide, so frames have to run before
  // the wallet is read.
  play.StepSeconds(3);
  EXPECT_EQ(user.Cash.Value(), gems + 12);
  // Hiding the closed popup again must not repeat the grant: a second payment would leave gems +
  // 24.
  milestone->Hide();
  play.StepSeconds(3);
  EXPECT_EQ(user.Cash.Value(), gems + 12) << "granted once";

  play.ui().OpenUI<PopupSlotOpen>();
  PopupSlotOpen* open = play.UntilShown<PopupSlotOpen>();
  ASSERT_NE(open, nullptr);
  const Localize* texts = Config::Localize();
  EXPECT_EQ(open->titleText->text(), LocalizeExtension::GetFormat(texts, "str_content_unlock",
                                                                   LocalizeExtension::GetString(texts, "str_slotmachine_name")));
  // The comparison above builds its expected text through the same lookup, so a missing string
  // could match itself; the literal proves that the name was really resolved. It ties the test to
  // the English texts.
  EXPECT_NE(open->titleText->text().find("Slot Machine"), std::string::npos);
  open->Hide();
  play.StepSeconds(1);

  play.ui().OpenUI<PopupSlotProbability>();
  PopupSlotProbability* chances = play.UntilShown<PopupSlotProbability>();
  ASSERT_NE(chances, nullptr);
  ASSERT_EQ(chances->itemList.size(), 3u) << "one row per Slot_Machine_Ratio row";
  // In table row order. At hundredths of a percent these stand for 50, 500 and 300, so the text
  // drops trailing zeros: 50 gives 0.5%, not 0.50%.
  const char* percents[] = {"0.5%", "5%", "3%"};
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(chances->itemList[i]->percentText->text(), percents[i]);
  EXPECT_EQ(chances->itemList[1]->rewardItem->rewardIdx, Config::IdMoney);
  EXPECT_EQ(chances->itemList[0]->rewardItem->rewardValue, BigInteger(100));
}

}  // namespace
}  // namespace Kestrune
