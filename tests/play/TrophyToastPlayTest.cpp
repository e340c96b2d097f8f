// An achievement cleared with the trophies open, as the player meets it: one toast once the screen is quiet,
// naming the trophy; its button opens the trophy tab of the magic-stone page; the save holds the toast as seen.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "academy/screens/PageMagicStoneUse.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/MissionTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "play/PlayDriver.h"
#include "player/TrophyData.h"
#include "player/UserDataSystem.h"
#include "progression/PopupToastmessageTrophy.h"
#include "progression/TrophySystem.h"
#include "savedata/SaveBuffer.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using playtest::PlayDriver;

// Trophy 1 is followed throughout: its live record, its table row, its toast and its saved entry
// all use that index.
TEST(TrophyToastPlay, AClearShowsOneToastWhoseButtonOpensTheTrophyTab) {
  PlayDriver play("kr_trophy_toast", true);
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 3, 4}}));
  GameRoot& root = play.root();
  TrophySystem& trophies = root.TrophySystem();
  // Held by reference, so the later reads of the count and the checked flag see what the game
  // changes in the live record.
  TrophyData& login = *root.UserData().Trophydatas.at(1);
  // Read before the trophies open, because the opening itself raises the count by one.
  const BigInteger before = login.Achievevalue.Value();
  root.ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::Trophy)->SetValue(true);
  EXPECT_EQ(login.Achievevalue.Value(), before + 1) << "the opening counts a login";

  const BigInteger goal = trophies.AchieveDict.at(1)->goalValue;
  // The whole goal is added on top of that one login, and the trophy must count as achieved at
  // once, before another frame is stepped.
  trophies.AddAchieve(TrophySystem::AchieveType::Login, goal);
  EXPECT_TRUE(trophies.IsAchieve(1));
  PopupToastmessageTrophy* toast = play.UntilShown<PopupToastmessageTrophy>();
  ASSERT_NE(toast, nullptr);
  // Already set while the toast shows, before its button is tapped.
  EXPECT_TRUE(login.Ischecked);
  const Trophy_InfoData* row = root.Tables().GetTable<Trophy_Info>()->GetData(1);
  EXPECT_EQ(toast->nameText->text(), LocalizeExtension::GetString(Config::Localize(), row->name()));

  ASSERT_TRUE(play.Tap(toast->shortcutBtn.Get()));
  PageMagicStoneUse* page = play.UntilShown<PageMagicStoneUse>();
  ASSERT_NE(page, nullptr);
  play.StepSeconds(1);
  // An assert, since the next line indexes entry 1 and needs at least two toggles.
  ASSERT_GT(page->tabToggleList.size(), 1u);
  EXPECT_TRUE(page->tabToggleList[1]->isOn()) << "the trophy tab";
  // The flag must drop within the limit of 600, before the save is written.
  ASSERT_TRUE(play.StepUntil([&] { return !trophies.isPlayingAchievePopup; }, 600)) << "the toast hid";

  root.UserData().Save(true);
  std::vector<uint8_t> bytes;
  auto read = play.ReadSave(bytes);
  ASSERT_TRUE(read && read->root->trophydatas());
  // Stays false when the save has no entry for trophy 1, so a missing record fails like an
  // unchecked one.
  bool seen = false;
  for (const auto* saved : *read->root->trophydatas())
    if (saved->idx() == 1) seen = saved->ischecked();
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace Kestrune
