// Saved students of the shipped stage 1 that cannot all come back: a save holding one student whose grade the
// tables no longer know among three sound ones. After a reboot the academy still serves: a new student takes the
// admission desk or its line and is paid.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomAdmission.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "core/config/Config.h"
#include "engine/base/Log.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/ClassData.h"
#include "player/SaveStudentData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;

InGameAcademyStage* StageOf(const GameRoot& root) {
  const InGameAcademy* academy = root.InGameSystem().GetInGame<InGameAcademy>();
  return academy ? academy->stage.Get() : nullptr;
}

engine::BigInteger Money(const GameRoot& root) { return root.UserData().GetCurrency(Config::IdMoney); }

TEST(SavedStudentsPlay, AStudentThatCannotComeBackLeavesTheAcademyServingAfterTheReboot) {
  boottest::TempFolder folder{"kr_saved_students_play"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  {
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot());
    GameRoot& root = *game.root();
    ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
    for (int tutorial : {1, 2, 3, 4}) root.UserData().Tutorial.Add(tutorial);
    root.UserData().mainData->StageData->GetClassData(101)->isOpen.SetValue(true);
    InGameAcademyStage* stage = StageOf(root);
    ASSERT_TRUE(stage->isStudentLoadDone);
    const size_t before = stage->studentPool.GetActiveList().size();
    stage->CreateStudent(4);
    ASSERT_TRUE(game.host.StepUntil(
        [&] {
          size_t dressed = 0;
          for (const InGameStudent* s : stage->studentPool.GetActiveList()) dressed += s->charLoadDone ? 1 : 0;
          return dressed >= before + 4;
        },
        120));
    // One of them is of a grade an update took out of the tables.
    stage->studentPool.GetActiveList().back()->Grade = 99;
    root.UserData().Save(true);
  }
  GameBoot game(settings);
  std::vector<std::string> warnings;
  const int logId = engine::Log::Subscribe([&](engine::LogType t, const std::string& m) {
    if (t != engine::LogType::Info) warnings.push_back(m);
  });
  ASSERT_TRUE(game.Boot());
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 900));
  InGameAcademyStage* stage = StageOf(root);
  ASSERT_TRUE(stage->isStudentLoadDone);
  const auto& saved = root.UserData().mainData->StageData->SaveStudentList;
  ASSERT_TRUE(std::any_of(saved.begin(), saved.end(), [](const SaveStudentData& d) { return d.grade == 99; }))
      << "the save holds the student that cannot come back";
  // Past the restore's limit, whatever it ended with.
  game.host.StepSeconds(11);
  bool lateStart = false;
  for (const std::string& w : warnings) lateStart = lateStart || w.find("were not all back") != std::string::npos;
  EXPECT_FALSE(lateStart) << "the student that could not come back was counted";
  auto* office = dynamic_cast<InGameRoomAdmission*>(stage->GetRoomByOrder(1, true, -1, {}));
  ASSERT_NE(office, nullptr);
  for (const auto& place : *office->GetWaitLine(0)) EXPECT_TRUE(place) << "no place is kept for anyone";

  // A new student is taken in at the office and paid for.
  const engine::BigInteger before = Money(root);
  const auto old = stage->studentPool.GetActiveList();
  stage->CreateStudent(1);
  game.host.Step(2);
  InGameStudent* newcomer = nullptr;
  for (InGameStudent* s : stage->studentPool.GetActiveList())
    if (std::find(old.begin(), old.end(), s) == old.end()) newcomer = s;
  ASSERT_NE(newcomer, nullptr);
  ASSERT_TRUE(game.host.StepUntil(
      [&] {
        return newcomer->CurTargetOrder == 1 && (newcomer->saveState == InGameStudent::SaveState::OnSlot ||
                                                 newcomer->saveState == InGameStudent::SaveState::OnWaitLine);
      },
      1800))
      << "the office takes it in";
  EXPECT_TRUE(game.host.StepUntil([&] { return Money(root) > before; }, 60 * 40)) << "and someone is paid";
  engine::Log::Unsubscribe(logId);
}

}  // namespace
}  // namespace Kestrune
