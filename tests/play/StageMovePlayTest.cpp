// The main mode headless with the shipped data: boot to the end of the first start-of-stage chain, move to
// stage 2, advance to stage 3, and read the save file back after every frame.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "core/ui/UISystem.h"
#include "engine/Engine.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "savedata/SaveBuffer.h"
#include "ui/HUDTotal.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;

// What "Master.dat" says of the stage: the current stage index, and the stage index of its stage record when
// the file holds one.
struct SavedStage {
  int curStageIdx = 0;
  std::optional<int> recordStageIdx;
};

std::optional<SavedStage> ReadSavedStage(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Data::SaveReadResult read = Data::ReadUserData(bytes);
  if (!read) return std::nullopt;
  SavedStage saved;
  saved.curStageIdx = read.root->curstageidx();
  if (const Data::StageData* record = read.root->stagedatalist()) saved.recordStageIdx = record->stageidx();
  return saved;
}

// The main mode is in, its stage is up, and its start-of-stage chain has run out with no loading screen left.
using boottest::InMainMode;

class StageMovePlay : public ::testing::Test {
 protected:
  // Steps one frame at a time until the main mode is up at `stage`, checking the save file after each frame.
  // The frames stepped, or -1 when the budget ran out.
  int StepToStage(GameBoot& game, int stage, int maxFrames = 600) {
    for (int frame = 1; frame <= maxFrames; ++frame) {
      game.host.Step();
      CheckSaveFile(frame);
      GameRoot& root = *game.root();
      if (InMainMode(root) && root.UserData().mainData->CurStageIdx == stage) return frame;
    }
    return -1;
  }
  void CheckSaveFile(int frame) {
    const std::optional<SavedStage> saved = ReadSavedStage(saveFile);
    ASSERT_TRUE(saved) << "frame " << frame << ": Master.dat is missing or does not verify";
    if (!saved->recordStageIdx) {
      ++framesWithoutRecord;
      return;
    }
    EXPECT_EQ(*saved->recordStageIdx, saved->curStageIdx)
        << "frame " << frame << ": the save pairs stage " << saved->curStageIdx << " with the record of stage "
        << *saved->recordStageIdx;
  }

  boottest::TempFolder folder{"kr_stage_move_play"};
  std::filesystem::path saveFile = folder.path() / "player" / "Master.dat";
  int framesWithoutRecord = 0;
};

TEST_F(StageMovePlay, MoveAndAdvanceKeepTheSavedStagePaired) {
  BootSettings settings;
  settings.player = folder.path() / "player";
  GameBoot game(settings);
  ASSERT_TRUE(game.Boot()) << (game.root() ? game.root()->StartUpError() : "no root");
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainMode(root); }, 600));

  // The run command's end state: the main scene, its HUD and the stage, and no loading screen.
  EXPECT_EQ(engine::Engine::Current()->scenes().GetActiveScene()->name(), "InGameTycoon");
  ASSERT_NE(root.UISystem().GetUI<HUDTotal>(), nullptr);
  EXPECT_EQ(root.InGameSystem().GetInGame<InGameAcademy>()->stage->gameObject()->name(), "Stage_001(Clone)");
  EXPECT_EQ(root.CurGameType, GameType::Main);
  CheckSaveFile(0);

  UserDataSystem& user = root.UserData();
  using Clock = std::chrono::steady_clock;
  const auto moveStart = Clock::now();
  root.InGameSystem().MoveGameStage(2);
  const int moveFrames = StepToStage(game, 2);
  const double moveMs = std::chrono::duration<double, std::milli>(Clock::now() - moveStart).count();
  ASSERT_GT(moveFrames, 0) << "the move to stage 2 did not finish";
  EXPECT_EQ(user.mainData->StageData->StageIdx, 2);
  EXPECT_EQ(root.InGameSystem().GetInGame<InGameAcademy>()->stage->gameObject()->name(), "Stage_002(Clone)");

  // The advance: the caller sets the next stage first.
  user.mainData->CurStageIdx = 3;
  const auto advanceStart = Clock::now();
  root.InGameSystem().NextGameStage(false, true);
  // A kill right after the call returns, before any frame: the file holds the stage being left, whole.
  {
    const std::optional<SavedStage> cut = ReadSavedStage(saveFile);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->curStageIdx, 2);
    EXPECT_EQ(cut->recordStageIdx, std::optional<int>(2));
    EXPECT_EQ(user.mainData->CurStageIdx, 3) << "the caller's index stays set";
  }
  const int advanceFrames = StepToStage(game, 3);
  const double advanceMs = std::chrono::duration<double, std::milli>(Clock::now() - advanceStart).count();
  ASSERT_GT(advanceFrames, 0) << "the advance to stage 3 did not finish";
  EXPECT_EQ(user.mainData->StageData->StageIdx, 3);
  // The advance saved at once once the new record was built: the file is at stage 3 now.
  const std::optional<SavedStage> saved = ReadSavedStage(saveFile);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->curStageIdx, 3);

  std::printf("[ measure ] stage move (MoveGameStage 1 -> 2): %d frames, %.1f ms headless\n", moveFrames, moveMs);
  std::printf("[ measure ] stage advance (NextGameStage 2 -> 3): %d frames, %.1f ms headless\n", advanceFrames,
              advanceMs);
  if (framesWithoutRecord > 0)
    std::printf("[ note ] %d frames read a save without a stage record (this build writes none yet)\n",
                framesWithoutRecord);
}

}  // namespace
}  // namespace Kestrune
