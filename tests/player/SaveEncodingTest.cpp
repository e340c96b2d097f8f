#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "player/LargePlayer.h"
#include "player/PlayerDataWorld.h"
#include "player/RootRecord.h"
#include "player/SaveFolder.h"
#include "player/SaveRecordRules.h"
#include "player/StageRecordFixtures.h"
#include "savedata/SaveBuffer.h"
#include "savedata/SaveIntegrity.h"

namespace Kestrune {
namespace {

using playertest::SaveFolder;

// The buffer of a file written by the game, without the integrity check kept after it.
std::vector<uint8_t> BufferOf(const std::vector<uint8_t>& file) {
  const Data::IntegrityResult result = Data::CheckIntegrity(file);
  EXPECT_EQ(result.state, Data::IntegrityState::Passed);
  return {result.buffer.begin(), result.buffer.end()};
}

// A second player loaded from the folder's "Master.dat".
struct Reloaded {
  Reloaded() : loaded(user.Load() == LoadResult::SaveFile) {}
  UserDataSystem user;
  bool loaded;
};

// The saves of one game in a row, each made by the builder kept from the save before: a first launch, the
// large player, then one room changed. Every file verifies, loads back to the same holders, and is byte for
// byte what a player loaded from it saves.
TEST(SaveEncoding, SavesInARowWriteWhatAFreshBuilderWritesAndLoadBack) {
  engine::Log::SetConsoleEnabled(false);
  playertest::PlayerDataWorld world;
  playertest::FeedbackCount feedbackCount(playertest::kLargePlayerFeedback);
  SaveFolder folder;
  UserDataSystem u;

  auto check = [](const std::vector<uint8_t>& bytes, const UserDataSystem& from, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(Data::ReadUserData(bytes));
    Reloaded back;
    ASSERT_TRUE(back.loaded);
    EXPECT_EQ(playertest::LargePlayerShape(back.user), playertest::LargePlayerShape(from));
    EXPECT_EQ(back.user.BuildSaveBuffer(), bytes);
  };

  ASSERT_EQ(u.SaveFile(), SaveResult::Written);
  const std::vector<uint8_t> firstLaunch = BufferOf(SaveFolder::Read(folder.Master()));
  check(firstLaunch, u, "first launch");

  playertest::PopulateLargePlayer(u, world.tables);
  ASSERT_EQ(u.SaveFile(), SaveResult::Written);
  const std::vector<uint8_t> large = BufferOf(SaveFolder::Read(folder.Master()));
  EXPECT_GT(large.size(), firstLaunch.size());
  check(large, u, "large player");

  // One room's level changes: only that value differs in what loads back.
  ClassData& room = *u.mainData->StageData->ClassDataList[4];
  room.levelProp[1]->SetValue(room.levelProp[1]->Value() + 5);
  ASSERT_EQ(u.SaveFile(), SaveResult::Written);
  const std::vector<uint8_t> oneRoom = BufferOf(SaveFolder::Read(folder.Master()));
  EXPECT_EQ(oneRoom.size(), large.size());
  EXPECT_NE(oneRoom, large);
  {
    SCOPED_TRACE("one room changed");
    Reloaded back;
    ASSERT_TRUE(back.loaded);
    const auto& rooms = back.user.mainData->StageData->ClassDataList;
    ASSERT_EQ(rooms.size(), u.mainData->StageData->ClassDataList.size());
    for (size_t i = 0; i < rooms.size(); ++i)
      EXPECT_EQ(playertest::ValuesOf(rooms[i]->levelProp),
                playertest::ValuesOf(u.mainData->StageData->ClassDataList[i]->levelProp))
          << "room " << i;
    EXPECT_EQ(back.user.BuildSaveBuffer(), oneRoom);
  }

  // Back to the large player's values: the same bytes as its first save.
  room.levelProp[1]->SetValue(room.levelProp[1]->Value() - 5);
  EXPECT_EQ(u.BuildSaveBuffer(), large);
}

// The parts of a save kept from the saves before make, after a change in any one of them, byte for byte the save
// that nothing kept makes (a thread of its own has a new builder and new parts): the change is seen, and what did
// not change is the same.
TEST(SaveEncoding, KeptPartsSaveWhatNothingKeptSaves) {
  engine::Log::SetConsoleEnabled(false);
  playertest::PlayerDataWorld world;
  playertest::FeedbackCount feedbackCount(playertest::kLargePlayerFeedback);
  UserDataSystem u;
  playertest::PopulateLargePlayer(u, world.tables);
  StageData& stage = *u.mainData->StageData;
  auto madeAfresh = [&u] {
    std::vector<uint8_t> bytes;
    std::thread([&] { bytes = u.BuildSaveBuffer(); }).join();
    return bytes;
  };
  const engine::BigInteger amount = *engine::BigInteger::TryParse("98765432109876543210");
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"a room's level", [&] { stage.ClassDataList[4]->levelProp[1]->SetValue(42); }},
      {"a student's position", [&] { stage.SaveStudentList[17].position.x += 1.0f; }},
      {"a student fewer", [&] { stage.SaveStudentList.pop_back(); }},
      {"a record count more", [&] { u.RecordCount["ZNewRecord"] = 3; }},
      {"a record time", [&] { u.RecordTime.begin()->second = engine::DateTime(2026, 1, 2, 3, 4, 5); }},
      {"a trophy's amount", [&] { u.Trophydatas.begin()->second->Achievevalue.SetValue(amount); }},
      {"a store's takings", [&] { stage.StoreDataList[0]->money.SetValue(amount); }},
      {"the stage's money", [&] { stage.Money.SetValue(amount); }},
      {"a house's bed", [&] { stage.HouseDataList[1]->vacancy[2]->SetValue(!stage.HouseDataList[1]->vacancy[2]->Value()); }},
      {"a minigame cell", [&] { (*u.Minigamedata->Digdata->Map[3].Value)[5] = 999; }},
      {"a seasonal amount", [&] { u.seasonalData->StageData->material.SetValue(amount); }},
      {"a purchase", [&] { u.ShopData->PurchasePackages.Add(74); }},
      {"an option", [&] { u.Bgm = !u.Bgm; }},
  };
  u.BuildSaveBuffer();
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    const std::vector<uint8_t> before = u.BuildSaveBuffer();
    change();
    const std::vector<uint8_t> after = u.BuildSaveBuffer();
    EXPECT_NE(after, before);
    EXPECT_EQ(after, madeAfresh());
    ASSERT_TRUE(Data::ReadUserData(after));
  }
}

// Levels, slots and flags go straight into the builder: the same bytes as a list handed to CreateVector, after
// whatever the builder held before (so at every alignment).
TEST(SaveEncoding, ScalarListsWrittenInPlaceMatchCreateVector) {
  for (size_t before = 0; before < 8; ++before) {
    for (size_t count : {0u, 1u, 3u, 9u}) {
      std::vector<int32_t> levels;
      std::vector<uint8_t> flags;
      for (size_t i = 0; i < count; ++i) {
        levels.push_back(static_cast<int32_t>(i * 7) - 3);
        flags.push_back(i % 3 == 0 ? 1 : 0);
      }
      auto build = [&](bool inPlace) {
        flatbuffers::FlatBufferBuilder fbb = Data::NewSaveBuilder();
        for (size_t b = 0; b < before; ++b) fbb.PushElement<uint8_t>(0xAB);
        const auto a = inPlace ? SaveRecordRules::ScalarVector<int32_t>(fbb, count, [&](size_t i) { return levels[i]; })
                               : fbb.CreateVector(levels);
        const auto f = inPlace ? SaveRecordRules::ScalarVector<uint8_t>(fbb, count, [&](size_t i) { return flags[i]; })
                               : fbb.CreateVector(flags);
        Data::CreatePiggyBankData(fbb, 1, 0, a);
        Data::CreateHouseData(fbb, 0, 0, 0, 0, false, f);
        return std::vector<uint8_t>(fbb.GetCurrentBufferPointer(), fbb.GetCurrentBufferPointer() + fbb.GetSize());
      };
      EXPECT_EQ(build(true), build(false)) << before << " bytes before, " << count << " elements";
    }
  }
}

// An amount's text reads to the value the big integer's own parse gives, on both sides of the length that fits an
// int64 (18 digits), into a new holder or over a value, and what that parse refuses is refused.
TEST(SaveEncoding, AmountTextsReadAsTheBigIntegerParseReadsThem) {
  const std::string digits18(18, '9'), digits19(19, '9');
  for (const std::string& text :
       {std::string("0"), std::string("-0"), std::string("007"), std::string("42"), std::string("-42"), digits18,
        "-" + digits18, digits19, "-" + digits19, "1" + std::string(17, '0'), "1" + std::string(18, '0'),
        std::string("123456789012345678901234567890"), std::string(""), std::string("-"), std::string("+1"),
        std::string(" 1"), std::string("1 "), std::string("12x3"), std::string("--1"), std::string("1-"),
        std::string("9/"), std::string(":1"), std::string(19, 'a')}) {
    SCOPED_TRACE(text);
    const std::optional<engine::BigInteger> expected = engine::BigInteger::TryParse(text);
    const std::optional<engine::BigInteger> read = SaveRecordRules::ParseAmount(text);
    ASSERT_EQ(read.has_value(), expected.has_value());
    if (expected) {
      EXPECT_EQ(read->ToString(), expected->ToString());
    }
    // Into a holder that already has a value, of either sign: the amount replaces it, and a refused text leaves
    // it as it was.
    for (const engine::BigInteger& held : {engine::BigInteger(-5), engine::BigInteger(123),
                                           *engine::BigInteger::TryParse("98765432109876543210")}) {
      engine::BigInteger holder = held;
      ASSERT_EQ(SaveRecordRules::ParseAmountInto(text, holder), expected.has_value());
      EXPECT_EQ(holder.ToString(), (expected ? *expected : held).ToString());
    }
  }
  EXPECT_EQ(SaveRecordRules::ParseAmount("-" + digits18)->ToString(), "-" + digits18);
  EXPECT_EQ(SaveRecordRules::ParseAmount("007")->ToString(), "7");
}

}  // namespace
}  // namespace Kestrune
