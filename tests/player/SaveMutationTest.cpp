#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <vector>

#include "engine/base/Log.h"
#include "player/NestedRecordFixtures.h"
#include "player/PlayerDataWorld.h"
#include "player/RootRecordFixtures.h"
#include "player/SaveDamage.h"
#include "player/SaveFolder.h"
#include "savedata/SaveBuffer.h"

namespace Kestrune {
namespace {

using playertest::SaveFolder;

// Damaged saves go through the whole Load as the save file, the backup (with no save file) and the cloud
// staging copy (alone). Nothing crashes; a file that is refused leaves every holder as it was and tells no
// subscriber; one that passes can be saved again.
TEST(SaveMutation, DamagedFilesThroughTheWholeLoad) {
  engine::Log::SetConsoleEnabled(false);
  playertest::FixedClock clock;
  SaveFolder folder;
  playertest::PlayerDataWorld world;

  UserDataSystem source;
  playertest::PopulateRoot(source);
  playertest::PopulateNested(source, world.tables, engine::DateTime(2025, 3, 10, 11, 0, 0));
  const std::vector<uint8_t> good = source.BuildSaveBuffer();
  const std::vector<uint8_t> untouched = UserDataSystem().BuildSaveBuffer();

  std::mt19937 rng(20240611);
  int refused = 0, accepted = 0;
  const int rounds = 3000;
  for (int i = 0; i < rounds; ++i) {
    for (const auto& entry : std::filesystem::directory_iterator(folder.dir())) std::filesystem::remove_all(entry);
    const auto bytes = playertest::DamageSave(good, rng);
    const int place = i % 3;
    SaveFolder::Write(place == 0 ? folder.Master() : place == 1 ? folder.Backup() : folder.Staging(), bytes);

    UserDataSystem u;
    auto hud = std::make_shared<engine::ObservableValue<engine::BigInteger>>(engine::BigInteger(0));
    u.HUDCurrency[Config::CurrencyID::Cash] = hud;
    int told = 0;
    std::vector<engine::Subscription> subs;
    subs.push_back(u.Cash.Subscribe([&](int) { ++told; }));
    subs.push_back(u.Potion.Subscribe([&](int) { ++told; }));
    subs.push_back(u.Trophymat.Subscribe([&](int) { ++told; }));
    subs.push_back(u.Tutorial.ObserveReset().Subscribe([&](engine::Unit) { ++told; }));
    subs.push_back(u.ItemData.ObserveReset().Subscribe([&](engine::Unit) { ++told; }));
    subs.push_back(u.mainData->PiggyBankData->levelProp.Subscribe([&](int) { ++told; }));
    subs.push_back(u.Minigamedata->Ticket.Subscribe([&](int) { ++told; }));
    subs.push_back(u.Minigamedata->Playcount.Subscribe([&](int) { ++told; }));
    told = 0;

    const LoadResult result = u.Load();
    const bool loaded = result == LoadResult::SaveFile || result == LoadResult::Backup || result == LoadResult::Staging;
    if (!loaded) {
      ++refused;
      ASSERT_EQ(result, place == 2 ? LoadResult::NoFile : LoadResult::AllFailed) << "round " << i;
      ASSERT_EQ(told, 0) << "round " << i;
      ASSERT_EQ(u.HUDCurrency.size(), 1u) << "round " << i;
      ASSERT_EQ(u.BuildSaveBuffer(), untouched) << "round " << i;
      // The damaged save or backup is kept aside, and the new game may be saved.
      ASSERT_TRUE(u.isSafeData) << "round " << i;
      if (place != 2) {
        ASSERT_FALSE(SaveFolder::Exists(place == 0 ? folder.Master() : folder.Backup())) << "round " << i;
      }
    } else {
      ++accepted;
      ASSERT_TRUE(Data::ReadUserData(u.BuildSaveBuffer())) << "round " << i;
    }
  }
  engine::Log::SetConsoleEnabled(true);
  std::printf("[ mutation ] %d damaged files: %d refused, %d still passed the rules\n", rounds, refused, accepted);
  RecordProperty("refused", refused);
  RecordProperty("accepted", accepted);
  EXPECT_GT(refused, rounds / 2);
}

}  // namespace
}  // namespace Kestrune
