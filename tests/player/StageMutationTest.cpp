/*
 * Puts random damage into one good save 2500 times, writes it as the master file and loads it into
 * a new UserDataSystem. A round has to end in one of two ways: a refusal that leaves the old
 * holder and its bytes as they were, or a stage that keeps the size and finiteness rules and can
 * be built into a readable save again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "engine/base/Log.h"
#include "player/PlayerDataWorld.h"
#include "player/SaveDamage.h"
#include "player/SaveFolder.h"
#include "player/StageRecordFixtures.h"
#include "savedata/SaveBuffer.h"

namespace Kestrune {
namespace {

using playertest::SaveFolder;

// Damaged saves of a full stage through the whole Load. A refused file changes no holder; an accepted one gives
// a stage the world can use (finite student floats, level lists as long as the rooms index) that saves again.
TEST(StageMutation, DamagedStagesThroughTheWholeLoad) {
  engine::Log::SetConsoleEnabled(false);
  playertest::FixedClock clock;
  SaveFolder folder;
  playertest::PlayerDataWorld world;
  playertest::FeedbackCount feedback(10);

  UserDataSystem source;
  playertest::PopulateRoot(source);
  playertest::PopulateStage(*source.mainData->StageData);
  const std::vector<uint8_t> good = source.BuildSaveBuffer();
  const std::vector<uint8_t> untouched = UserDataSystem().BuildSaveBuffer();

  // The fixed seed gives the same number sequence on each run, so a failing round can be found
  // again by its number.
  std::mt19937 rng(20250601);
  int refused = 0, accepted = 0;
  const int rounds = 2500;
  for (int i = 0; i < rounds; ++i) {
    SaveFolder::Write(folder.Master(), playertest::DamageSave(good, rng));
    std::filesystem::remove(folder.Backup());
    UserDataSystem u;
    // This copy keeps the old holder alive, so the comparison below can't match a new holder
    // placed at a freed address.
    const auto held = u.mainData->StageData;
    const LoadResult result = u.Load();
    if (result != LoadResult::SaveFile) {
      ++refused;
      ASSERT_EQ(result, LoadResult::AllFailed) << "round " << i;
      ASSERT_EQ(u.mainData->StageData, held) << "round " << i;
      ASSERT_EQ(u.BuildSaveBuffer(), untouched) << "round " << i;
      continue;
    }
    ++accepted;
    const StageData& s = *u.mainData->StageData;
    ASSERT_LE(s.SaveStudentList.size(), 200u);
    for (const SaveStudentData& d : s.SaveStudentList)
      ASSERT_TRUE(std::isfinite(d.position.x) && std::isfinite(d.position.y) && std::isfinite(d.progress))
          << "round " << i;
    for (const auto& room : s.ClassDataList) ASSERT_GE(room->levelProp.size(), 3u) << "round " << i;
    for (const auto& room : s.PromoteDataList) ASSERT_GE(room->levelProp.size(), 2u) << "round " << i;
    ASSERT_GE(s.MarketingData->countList.size(), 2u) << "round " << i;
    ASSERT_LE(s.FeedBackData->saveFeedList.Count(), 10) << "round " << i;
    ASSERT_TRUE(Data::ReadUserData(u.BuildSaveBuffer())) << "round " << i;
  }
  engine::Log::SetConsoleEnabled(true);
  std::printf("[ mutation ] %d damaged stages: %d refused, %d still passed the rules\n", rounds, refused, accepted);
  // Integer division makes the bound 833, so at least 834 rounds must be refused; the accepted
  // count shows that the stage checks were reached at all.
  EXPECT_GT(refused, rounds / 3);
  EXPECT_GT(accepted, 0);
}

}  // namespace
}  // namespace Kestrune
