// The game root's flow with the shipped data, as a player meets it: a save that pairs one stage's index with
// another stage's rooms, a save whose stage names no stage, a save that cannot be read at all, the end of a run,
// entering the running mode again, and the loading screens' covers, bars and tips.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "core/tables/StudentTables.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/GameStart.h"
#include "game/InGameSystem.h"
#include "game/Loading.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "savedata/SaveBuffer.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainMode;

std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// What "Master.dat" holds, read the way an inspector would.
struct Saved {
  int curStageIdx = 0;
  int recordStageIdx = -100;
  std::string money;
  int cash = 0;
};

std::optional<Saved> ReadSaved(const std::filesystem::path& file) {
  const std::vector<uint8_t> bytes = ReadBytes(file);
  const Data::SaveReadResult read = Data::ReadUserData(bytes);
  if (!read) return std::nullopt;
  Saved saved;
  saved.curStageIdx = read.root->curstageidx();
  saved.cash = read.root->cash();
  if (const Data::StageData* record = read.root->stagedatalist()) {
    saved.recordStageIdx = record->stageidx();
    if (record->money()) saved.money = record->money()->str();
  }
  return saved;
}

// The warning lines of the log, while alive.
class Warnings {
 public:
  Warnings() {
    id_ = engine::Log::Subscribe([this](engine::LogType type, const std::string& text) {
      if (type == engine::LogType::Warning) lines.push_back(text);
    });
  }
  ~Warnings() { engine::Log::Unsubscribe(id_); }
  Warnings(const Warnings&) = delete;
  Warnings& operator=(const Warnings&) = delete;
  int Count(const std::string& part) const {
    int n = 0;
    for (const auto& line : lines) n += line.find(part) != std::string::npos;
    return n;
  }
  std::vector<std::string> lines;

 private:
  int id_;
};

class GameFlowPlay : public ::testing::Test {
 protected:
  BootSettings Settings() const {
    BootSettings settings;
    settings.player = player;
    return settings;
  }
  // A player who cleared the first tutorial and played on, saved by the game; `edit` changes the data first.
  template <class Edit>
  void SaveReturningPlayer(Edit edit) {
    GameBoot game(Settings());
    ASSERT_TRUE(game.Boot()) << game.root()->StartUpError();
    UserDataSystem& user = game.root()->UserData();
    user.Tutorial.Add(1);
    edit(user);
    ASSERT_EQ(user.SaveFile(), SaveResult::Written);
  }
  // Boots the folder's player into the main mode.
  void BootToMain(GameBoot& game) {
    ASSERT_TRUE(game.Boot()) << game.root()->StartUpError();
    ASSERT_TRUE(game.host.StepUntil([&] { return InMainMode(*game.root()); }, 900));
  }
  std::filesystem::path Master() const { return player / "Master.dat"; }
  std::filesystem::path Backup() const { return player / "Master.dat.savebackup"; }
  std::vector<std::filesystem::path> DamagedCopies() const {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(player))
      if (entry.path().filename().string().rfind("Master.dat.damaged-", 0) == 0) found.push_back(entry.path());
    return found;
  }

  boottest::TempFolder folder{"kr_game_flow_play"};
  std::filesystem::path player = folder.path() / "player";
};

// ---- The stage record at start-up

TEST_F(GameFlowPlay, AStageIndexWithAnotherStagesRoomsIsRepairedAtStartUp) {
  // What an older build left when it was killed inside an advance: stage 2 with the rooms of stage 1.
  SaveReturningPlayer([](UserDataSystem& user) {
    user.mainData->StageData->Money.SetValue(engine::BigInteger(777));
    user.mainData->CurStageIdx = 2;
  });
  std::filesystem::remove(Backup());
  {
    const std::optional<Saved> mixed = ReadSaved(Master());
    ASSERT_TRUE(mixed);
    ASSERT_EQ(mixed->curStageIdx, 2);
    ASSERT_EQ(mixed->recordStageIdx, 1);
  }

  Warnings warnings;
  GameBoot game(Settings());
  BootToMain(game);
  GameRoot& root = *game.root();
  EXPECT_EQ(warnings.Count("the saved stage record is of stage 1 but the current stage is 2"), 1)
      << ::testing::PrintToString(warnings.lines);
  const StageData& record = *root.UserData().mainData->StageData;
  EXPECT_EQ(record.StageIdx, 2);
  const Stage_InfoData* row = root.Tables().GetTable<Stage_Info>()->GetData(2);
  ASSERT_TRUE(row);
  EXPECT_EQ(record.Money.Value(), engine::BigInteger(row->start_gold())) << "stage 2 starts afresh";
  EXPECT_EQ(root.InGameSystem().GetInGame<InGameAcademy>()->stage->gameObject()->name(), "Stage_002(Clone)");
  const std::optional<Saved> saved = ReadSaved(Master());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->curStageIdx, 2);
  EXPECT_EQ(saved->recordStageIdx, 2) << "the repair is saved";
}

TEST_F(GameFlowPlay, AMatchingStageRecordKeepsItsMoneyAndRooms) {
  size_t rooms = 0;
  SaveReturningPlayer([&](UserDataSystem& user) {
    user.mainData->StageData->Money.SetValue(engine::BigInteger(123456));
    user.Tutorial.Add(4);  // past the second class's tutorial, which that money would bring
    rooms = user.mainData->StageData->ClassDataList.size();
  });
  Warnings warnings;
  GameBoot game(Settings());
  BootToMain(game);
  const StageData& record = *game.root()->UserData().mainData->StageData;
  EXPECT_EQ(record.StageIdx, 1);
  EXPECT_EQ(record.Money.Value(), engine::BigInteger(123456));
  EXPECT_EQ(record.ClassDataList.size(), rooms);
  EXPECT_EQ(warnings.Count("saved stage record"), 0);
}

// A stage index no stage has on a returning player is damage (a stage the tables lack stops start-up instead,
// SaveFaultsPlayTest).
TEST_F(GameFlowPlay, ADamagedStageIndexFallsBackToTheBackup) {
  SaveReturningPlayer([](UserDataSystem& user) { user.Cash.SetValue(55); });
  const std::vector<uint8_t> good = ReadBytes(Master());
  for (int damaged : {0, -1, -5, INT_MIN}) {
    SCOPED_TRACE(damaged);
    // A damaged "Master.dat" beside the good backup.
    std::unique_ptr<Data::UserDataT> object(Data::GetUserData(good.data())->UnPack());
    object->curstageidx = damaged;
    auto fbb = Data::NewSaveBuilder();
    WriteBytes(Master(), Data::FinishSave(fbb, Data::UserData::Pack(fbb, object.get())));
    WriteBytes(Backup(), good);

    GameBoot game(Settings());
    BootToMain(game);
    GameRoot& root = *game.root();
    EXPECT_EQ(root.UserData().mainData->CurStageIdx, 1);
    EXPECT_EQ(root.UserData().Cash.Value(), 55) << "the backup's player";
    const std::optional<Saved> saved = ReadSaved(Master());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->curStageIdx, 1) << "rewritten from the backup";
  }
}

TEST_F(GameFlowPlay, ASaveThatCannotBeReadIsKeptAsideAndTheNewGameIsSaved) {
  SaveReturningPlayer([](UserDataSystem& user) {
    user.Cash.SetValue(55);
    user.mainData->CurStageIdx = 2;
    user.mainData->StageData->StageIdx = 2;
  });
  std::filesystem::remove(Backup());
  // The stage index is 0 on a returning player: the file verifies but breaks a load rule.
  const std::vector<uint8_t> good = ReadBytes(Master());
  std::unique_ptr<Data::UserDataT> object(Data::GetUserData(good.data())->UnPack());
  object->curstageidx = 0;
  auto fbb = Data::NewSaveBuilder();
  const std::vector<uint8_t> damaged = Data::FinishSave(fbb, Data::UserData::Pack(fbb, object.get()));
  WriteBytes(Master(), damaged);

  {
    Warnings warnings;
    GameBoot game(Settings());
    BootToMain(game);
    GameRoot& root = *game.root();
    EXPECT_EQ(root.UserData().mainData->CurStageIdx, 1) << "a new game";
    EXPECT_EQ(root.UserData().Cash.Value(), 0);
    const auto copies = DamagedCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadBytes(copies[0]), damaged) << "kept as it was";
    EXPECT_EQ(warnings.Count(copies[0].filename().string()), 1) << ::testing::PrintToString(warnings.lines);
    const std::optional<Saved> saved = ReadSaved(Master());
    ASSERT_TRUE(saved) << "the new game is saved";
    EXPECT_EQ(saved->curStageIdx, 1);
    EXPECT_EQ(saved->recordStageIdx, 1);
  }

  // The next start is the new game, with the damaged copy left alone.
  GameBoot again(Settings());
  BootToMain(again);
  EXPECT_EQ(DamagedCopies().size(), 1u);
  EXPECT_EQ(again.root()->UserData().mainData->CurStageIdx, 1);
}

// ---- The end of a run

TEST_F(GameFlowPlay, EndingTheRunSavesWhatWasPlayed) {
  SaveReturningPlayer([](UserDataSystem&) {});
  {
    GameBoot game(Settings());
    ASSERT_TRUE(game.Boot()) << game.root()->StartUpError();
    // In the first second of the run, something changed since the last save; then the run ends (SIGTERM, the
    // window closed or the end of --seconds).
    game.host.Step();
    game.root()->UserData().Cash.SetValue(4321);
    game.host.Step();
    GameStart::EndRun();
    EXPECT_TRUE(engine::Application::IsPaused());
  }
  const std::optional<Saved> saved = ReadSaved(Master());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->cash, 4321);
  GameBoot next(Settings());
  ASSERT_TRUE(next.Boot());
  EXPECT_EQ(next.root()->UserData().Cash.Value(), 4321);
}

// ---- Modes

TEST_F(GameFlowPlay, ChangingToTheRunningModeEntersItAgain) {
  GameBoot game(Settings());
  BootToMain(game);
  GameRoot& root = *game.root();
  InGameAcademy* before = root.InGameSystem().GetInGame<InGameAcademy>();
  int called = 0;
  root.ChangeScene(GameType::Main, [&] { ++called; });
  ASSERT_TRUE(game.host.StepUntil(
      [&] { return InMainMode(root) && root.InGameSystem().GetInGame<InGameAcademy>() != before; }, 900))
      << root.ModeSummary();
  EXPECT_EQ(called, 1);
  EXPECT_EQ(root.CurGameType, GameType::Main);
  EXPECT_EQ(root.InGameSystem().GetInGame<InGameAcademy>()->stage->gameObject()->name(), "Stage_001(Clone)");
  EXPECT_FALSE(root.IsAnyLoadingActive()) << "the cover went";
  game.host.Step(60);
  EXPECT_EQ(called, 1);
}

// ---- The loading screens as shipped

TEST_F(GameFlowPlay, AShowDuringAFadeKeepsTheCoverAndDropsThatHidesCallback) {
  GameBoot game(Settings());
  BootToMain(game);
  GameRoot& root = *game.root();
  for (LoadingType type : {LoadingType::Basic, LoadingType::Stage}) {
    Loading& screen = *root.GetLoadingObj(type);
    SCOPED_TRACE(screen.gameObject()->name());
    const float frame = 1.0f / 60.0f;
    const int holdFrames = static_cast<int>(screen.hideHoldTime / frame);
    // Once in the hold (the third frame), once in the fade.
    for (int at : {3, holdFrames + 6}) {
      std::vector<std::string> calls;
      screen.Show(true);
      screen.Hide(false, [&] { calls.push_back("interrupted"); });
      game.host.Step(at);
      screen.Show(true);
      EXPECT_FALSE(screen.hideAni);
      EXPECT_EQ(screen.group->alpha(), 1.0f);
      game.host.Step(static_cast<int>(screen.hideTime / frame) + 30);
      EXPECT_TRUE(screen.gameObject()->activeInHierarchy()) << "the cover stays";
      EXPECT_EQ(screen.group->alpha(), 1.0f);
      EXPECT_TRUE(calls.empty());

      screen.Hide(false, [&] { calls.push_back("later"); });
      game.host.Step(static_cast<int>(screen.hideTime / frame) + 30);
      EXPECT_FALSE(screen.gameObject()->activeInHierarchy());
      EXPECT_EQ(calls, std::vector<std::string>{"later"});
    }
  }
}

TEST_F(GameFlowPlay, TheProgressBarTheTipAndTheStageTexts) {
  GameBoot game(Settings());
  BootToMain(game);
  GameRoot& root = *game.root();

  Loading& basic = *root.GetLoadingObj(LoadingType::Basic);
  basic.Show(true);
  ASSERT_TRUE(basic.progressRoot && basic.progressSlider && basic.progressText);
  EXPECT_FALSE(basic.progressRoot->activeSelf()) << "hidden on every activation";
  basic.ShowProgress(true);
  EXPECT_TRUE(basic.progressRoot->activeSelf());
  EXPECT_EQ(basic.progressSlider->maxValue(), 1.0f);
  EXPECT_EQ(basic.progressSlider->value(), 0.0f);
  basic.SetProgressMax(200);
  basic.SetProgressValue(50);
  EXPECT_FLOAT_EQ(basic.progressSlider->value(), 0.25f);
  EXPECT_EQ(basic.progressText->text(), "Loading... 25%");
  basic.SetProgressValue(999);  // the slider keeps to its range
  EXPECT_EQ(basic.progressSlider->value(), 1.0f);
  EXPECT_EQ(basic.progressText->text(), "Loading... 100%");

  ASSERT_TRUE(basic.TipText);
  EXPECT_FALSE(basic.TipText->gameObject()->activeSelf()) << "a show hides the tip";
  basic.ShowTip("str_stage_loading");
  EXPECT_TRUE(basic.TipText->gameObject()->activeSelf());
  EXPECT_EQ(basic.TipText->text(), "Welcome to {0}");
  basic.Show(true);
  EXPECT_FALSE(basic.TipText->gameObject()->activeSelf());
  basic.Hide(true, {});

  auto& stage = static_cast<LoadingNextStage&>(*root.GetLoadingObj(LoadingType::Stage));
  ASSERT_TRUE(stage.stageText && stage.descText);
  UserDataMain& main = *root.UserData().mainData;
  // A stage without a Stage_Info row keeps the template's texts.
  stage.stageText->SetText("template stage");
  stage.descText->SetText("template desc");
  main.CurStageIdx = 99;
  stage.Show(true);
  EXPECT_EQ(stage.stageText->text(), "template stage");
  EXPECT_EQ(stage.descText->text(), "template desc");
  main.CurStageIdx = 1;
  stage.Show(true);
  EXPECT_EQ(stage.stageText->text().rfind("Welcome to ", 0), 0u) << stage.stageText->text();
  EXPECT_NE(stage.descText->text(), "template desc");
  stage.Hide(true, {});
}

}  // namespace
}  // namespace Kestrune
