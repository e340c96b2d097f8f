// A player's save that start-up must not give up: a damaged stage index falls back to the backup, and a save
// naming a stage the shipped tables lack stops start-up with the reason and leaves both files as they were.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/BigInteger.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/SaveFolder.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "savedata/SaveBuffer.h"
#include "savedata/SaveIntegrity.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using playertest::SaveFolder;

class SaveFaultsPlay : public ::testing::Test {
 protected:
  BootSettings Settings() const {
    BootSettings settings;
    settings.player = folder.path() / "player";
    return settings;
  }
  std::filesystem::path Master() const { return folder.path() / "player" / "Master.dat"; }
  std::filesystem::path Backup() const { return folder.path() / "player" / "Master.dat.savebackup"; }

  // A player who came back to `stage` with this much money; the backup holds the same save.
  void SavePlayer(int stage, const engine::BigInteger& money) {
    GameBoot game(Settings());
    ASSERT_TRUE(game.Boot()) << game.root()->StartUpError();
    UserDataSystem& user = game.root()->UserData();
    if (stage != 1) game.root()->InGameSystem().InitStageData(stage);
    user.mainData->CurStageIdx = stage;
    user.mainData->StageData->Money.SetValue(money);
    ASSERT_EQ(user.SaveFile(), SaveResult::Written);
    std::filesystem::copy_file(Master(), Backup(), std::filesystem::copy_options::overwrite_existing);
  }

  boottest::TempFolder folder{"kr_save_faults_play"};
};

// Where curstageidx lies in a save file.
size_t StageIndexOffset(const std::vector<uint8_t>& file) {
  const auto* root = reinterpret_cast<const flatbuffers::Table*>(Data::GetUserData(file.data()));
  return static_cast<size_t>(root->GetAddressOf(Data::UserData::VT_CURSTAGEIDX) - file.data());
}

TEST_F(SaveFaultsPlay, AStageIndexFlippedToZeroLoadsTheBackupsProgress) {
  const engine::BigInteger money(int64_t{123456789});
  for (bool check : {true, false}) {
    SCOPED_TRACE(check ? "a file with its check" : "a file from before the check");
    SavePlayer(1, money);
    std::vector<uint8_t> file = SaveFolder::Read(Master());
    if (!check) {
      file.resize(file.size() - Data::kIntegrityTrailerSize);
      SaveFolder::Write(Backup(), file);
    }
    const size_t at = StageIndexOffset(file);
    ASSERT_EQ(file[at], 1);
    file[at] ^= 1;  // one bit: stage 1 becomes 0
    SaveFolder::Write(Master(), file);

    GameBoot game(Settings());
    ASSERT_TRUE(game.Boot()) << game.root()->StartUpError();
    GameRoot& root = *game.root();
    ASSERT_TRUE(game.StepUntil([&] { return boottest::InMainModeAt(root, 1); }, 1200));
    EXPECT_TRUE(std::find(root.StartUpSteps().begin(), root.StartUpSteps().end(), "ReturningPlayer") !=
                root.StartUpSteps().end());
    EXPECT_EQ(root.UserData().mainData->StageData->Money.Value(), money) << "the backup's progress";
    // Master.dat holds the backup's data again; the next start loads it directly.
    UserDataSystem next;
    EXPECT_EQ(next.Load(), LoadResult::SaveFile);
    EXPECT_EQ(next.mainData->CurStageIdx, 1);
  }
}

TEST_F(SaveFaultsPlay, AStageTheTablesLackStopsStartUpAndKeepsBothFiles) {
  const engine::BigInteger money(int64_t{987654321});
  SavePlayer(2, money);
  const auto master = SaveFolder::Read(Master());
  const auto backup = SaveFolder::Read(Backup());

  // The shipped data with the stage-2 row taken out of Stage_Info.
  const auto data = folder.path() / "data";
  std::filesystem::copy(boottest::ShippedData(), data, std::filesystem::copy_options::recursive);
  const auto table = data / "tables" / "Stage_Info.json";
  nlohmann::json rows = nlohmann::json::parse(std::ifstream(table));
  auto& list = rows["rows"];
  list.erase(std::remove_if(list.begin(), list.end(), [](const nlohmann::json& row) { return row[0] == 2; }),
             list.end());
  std::ofstream(table, std::ios::trunc) << rows.dump();
  {
    BootSettings settings = Settings();
    settings.data = data;
    GameBoot game(settings);
    EXPECT_FALSE(game.Boot(600));
    ASSERT_TRUE(game.root());
    const std::string& why = game.root()->StartUpError();
    EXPECT_NE(why.find("Stage_Info has no row 2"), std::string::npos) << why;
    EXPECT_LT(game.framesToStart, 600) << "start-up ends instead of waiting";
    game.host.Step(120);
    EXPECT_EQ(SaveFolder::Read(Master()), master);
    EXPECT_EQ(SaveFolder::Read(Backup()), backup);
  }
  EXPECT_EQ(SaveFolder::Read(Master()), master) << "not even at the end of the run";
  EXPECT_EQ(SaveFolder::Read(Backup()), backup);

  // With the row back, the player is where they were.
  GameBoot game(Settings());
  ASSERT_TRUE(game.Boot()) << game.root()->StartUpError();
  EXPECT_EQ(game.root()->UserData().mainData->CurStageIdx, 2);
  EXPECT_EQ(game.root()->UserData().mainData->StageData->Money.Value(), money);
}

}  // namespace
}  // namespace Kestrune
