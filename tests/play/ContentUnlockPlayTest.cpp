// Content unlocks as a player meets them, on the shipped data: the piggy bank opens at 100 fame on stage 1, a
// locked manager shows its toast, and after a move to stage 2 the managers are open and stage 1's old record
// moves no flag.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "academy/world/InGameAcademy.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/ui/UISystem.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "savedata/SaveBuffer.h"
#include "ui/PopupToastmessageSimple.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;

// The stage and fame of the stage record "Master.dat" holds; -1 each when it cannot be read.
struct SavedStage {
  int stage = -1, fame = -1;
};
SavedStage ReadSavedStage(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Data::SaveReadResult read = Data::ReadUserData(bytes);
  const Data::StageData* record = read ? read.root->stagedatalist() : nullptr;
  return record ? SavedStage{record->stageidx(), record->fame()} : SavedStage{};
}

TEST(ContentUnlockPlay, FameOpensThePiggyBankAndAStageMoveOpensManagers) {
  boottest::TempFolder folder{"kr_content_unlock_play"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  GameBoot game(settings);
  ASSERT_TRUE(game.Boot()) << (game.root() ? game.root()->StartUpError() : "no root");
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
  ContentsOpenSystem& contents = root.ContentsOpenSystem();
  UserDataSystem& user = root.UserData();

  // The piggy bank waits for 100 fame on stage 1.
  ASSERT_FALSE(contents.IsOpen(ContentsOpenIndex::PiggyBank));
  engine::SubscriptionGroup set;
  int opened = 0;
  contents.Subscribe(ContentsOpenIndex::PiggyBank, [&] { ++opened; }, &set);
  const int fame = user.mainData->StageData->FamePoint.Value();
  ASSERT_LT(fame, 100);
  user.SetReward(static_cast<int>(Config::RewardType::Currency), static_cast<int>(Config::CurrencyID::FamePoint),
                 engine::BigInteger(99 - fame), false);
  EXPECT_FALSE(contents.IsOpen(ContentsOpenIndex::PiggyBank));
  user.SetReward(static_cast<int>(Config::RewardType::Currency), static_cast<int>(Config::CurrencyID::FamePoint),
                 engine::BigInteger(1), false);
  EXPECT_TRUE(contents.IsOpen(ContentsOpenIndex::PiggyBank));
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(set.Count(), 0u);

  // Managers come with the second academy: the toast says so in the player's language.
  ASSERT_FALSE(contents.IsOpen(ContentsOpenIndex::Manager));
  contents.ShowToastOnContentLock(ContentsOpenIndex::Manager);
  PopupToastmessageSimple* toast = nullptr;
  ASSERT_TRUE(game.host.StepUntil(
      [&] {
        toast = root.UISystem().GetUI<PopupToastmessageSimple>();
        return toast && root.UISystem().isOpenUI<PopupToastmessageSimple>();
      },
      120));
  const std::string expected = LocalizeExtension::GetString(Config::Localize(), "str_stage2_unlock_toast");
  EXPECT_EQ(toast->Line(), expected);
  EXPECT_EQ(expected, "Unlocks at the second academy!");
  // The toast goes away by itself.
  EXPECT_TRUE(game.host.StepUntil([&] { return !root.UISystem().isOpenUI<PopupToastmessageSimple>(); }, 240));

  // Stage 2: managers are open; a class opened in stage 1's old record changes no flag.
  std::shared_ptr<StageData> oldStage = user.mainData->StageData;
  root.InGameSystem().MoveGameStage(2);
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 2); }, 600));
  // Leaving stage 1 saved it with the fame that opened the piggy bank.
  const SavedStage saved = ReadSavedStage(settings.player / "Master.dat");
  EXPECT_EQ(saved.stage, 1);
  EXPECT_EQ(saved.fame, 100);
  EXPECT_TRUE(contents.IsOpen(ContentsOpenIndex::Manager));
  std::map<int, bool> flags;
  for (const auto& e : EnumNames<ContentsOpenIndex>::entries)
    flags[static_cast<int>(e.value)] = contents.IsOpen(e.value);
  int reopened = 0;
  for (const auto& record : oldStage->ClassDataList)
    if (record && !record->isOpen.Value()) {
      record->isOpen = true;
      ++reopened;
    }
  oldStage->FamePoint = 9999;
  EXPECT_GT(reopened, 0) << "stage 1 still had closed classes";
  for (const auto& e : EnumNames<ContentsOpenIndex>::entries)
    EXPECT_EQ(contents.IsOpen(e.value), flags[static_cast<int>(e.value)]) << EnumToString(e.value);
}

}  // namespace
}  // namespace Kestrune
