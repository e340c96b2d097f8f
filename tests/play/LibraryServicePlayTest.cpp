// A returning player on stage 1 with classes up to 104 and the library open: students walk their route into the
// library, sit, and each one finishing there is paid the library's income once, as its income text shows and it
// walks on; a save and a second boot put a seated student back in its seat with its progress.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "academy/economy/StageSupportManager.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomLibrary.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "engine/reactive/Subscription.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/ClassData.h"
#include "player/LibraryData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;
using engine::BigInteger;

InGameRoomLibrary* LibraryOf(const GameRoot& root) {
  const InGameAcademyStage* stage = root.InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  for (const auto& ref : stage->roomList)
    if (auto* room = dynamic_cast<InGameRoomLibrary*>(ref.Get())) return room;
  return nullptr;
}

InGameStudent* Seated(const InGameRoomLibrary& library) {
  const InGameSlot* seat = library.slotList[0].Get();
  return seat->WorkingStudent.empty() ? nullptr : seat->WorkingStudent[0].Get();
}

// Every change of the stage's money, one per grant, with the frame it came in.
struct MoneyLog {
  struct Grant {
    int frame;
    BigInteger amount;
  };
  std::vector<Grant> grants;
  engine::SubscriptionGroup subs;
  BigInteger last{0};
  void Watch(GameRoot& root, const GameBoot& game) {
    auto& money = root.UserData().mainData->StageData->Money;
    last = money.Value();
    money
        .Subscribe([this, &game](const BigInteger& now) {
          // Heard during a step: the count the host shows once that step is done.
          if (now != last) grants.push_back({game.host.framesStepped() + 1, now - last});
          last = now;
        })
        .AddTo(subs);
  }
  int Count(const BigInteger& amount, int fromFrame = 0) const {
    return static_cast<int>(std::count_if(grants.begin(), grants.end(), [&](const Grant& g) {
      return g.frame >= fromFrame && g.amount == amount;
    }));
  }
  bool In(int frame, const BigInteger& amount) const {
    return std::any_of(grants.begin(), grants.end(),
                       [&](const Grant& g) { return g.frame == frame && g.amount == amount; });
  }
};

TEST(LibraryServicePlay, StudentsWalkInSitAndArePaidOnceAndASeatedOneComesBackAfterAReboot) {
  boottest::TempFolder folder{"kr_library_service_play"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  {
    // The save: tutorials 1, 2, 4 and 10 cleared, classes 101 to 104 and the library open, its first object raised
    // so its income stands apart from the other rooms' pay.
    GameBoot first(settings);
    ASSERT_TRUE(first.Boot());
    GameRoot& root = *first.root();
    ASSERT_TRUE(first.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
    root.UserData().Tutorial.Add(1);
    root.UserData().Tutorial.Add(2);
    root.UserData().Tutorial.Add(4);
    // Past the exam tutorial: the exams run on without stopping the academy while a popup waits.
    root.UserData().Tutorial.Add(10);
    const auto& stage = root.UserData().mainData->StageData;
    for (const auto& c : stage->ClassDataList)
      if (c && c->idx >= 101 && c->idx <= 104) c->isOpen.SetValue(true);
    std::shared_ptr<LibraryData> library = stage->GetLibraryData(1);
    ASSERT_TRUE(library);
    library->Open();
    library->objDatas[0]->Level.SetValue(7);
    root.UserData().Save(true);
  }

  float savedProgress = 0;
  {
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot());
    GameRoot& root = *game.root();
    ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 900));
    InGameRoomLibrary* library = LibraryOf(root);
    ASSERT_NE(library, nullptr);
    ASSERT_TRUE(library->IsOpenRoom());
    ASSERT_TRUE(library->gameObject()->activeInHierarchy()) << "its map area is open";
    const BigInteger income = root.StageSupportManager().GetLibraryTotalReward(1);
    ASSERT_GT(income, 0);
    MoneyLog log;
    log.Watch(root, game);

    // Three students from the gate, sent the way their route takes them to the library (order 10). Recruiting
    // is held so that the gate sends no others.
    TutorialSystem::tutorialSpawnStop = true;
    InGameAcademyStage* stage = root.InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
    const auto before = stage->studentPool.GetActiveList();
    stage->CreateStudent(3);
    std::vector<InGameStudent*> fresh;
    ASSERT_TRUE(game.host.StepUntil(
        [&] {
          fresh.clear();
          for (InGameStudent* s : stage->studentPool.GetActiveList())
            if (std::find(before.begin(), before.end(), s) == before.end() && s->charLoadDone) fresh.push_back(s);
          return fresh.size() == 3;
        },
        300));
    for (InGameStudent* s : fresh) s->SetTargetRoom(10, 0);
    ASSERT_TRUE(game.host.StepUntil([&] { return library->GetWaitLine(0)->Count() + (Seated(*library) ? 1 : 0) == 3; },
                                    60 * 60))
        << "they walk in: one sits, two wait";

    // Watch the single seat: who leaves it, and the frame each one starts walking on.
    struct Leaver {
      InGameStudent* student;
      int walkFrame = -1;
    };
    std::vector<Leaver> leavers;
    InGameStudent* sitting = nullptr;
    const int start = game.host.framesStepped();
    while (game.host.framesStepped() - start < 2 * 60 * 60 && leavers.size() < 3) {
      game.host.Step();
      InGameStudent* now = Seated(*library);
      if (sitting && now != sitting) leavers.push_back({sitting});
      sitting = now;
      for (Leaver& l : leavers)
        if (l.walkFrame < 0 && l.student->state == InGameUnit::UnitState::Move) l.walkFrame = game.host.framesStepped();
    }
    game.host.StepSeconds(1);
    ASSERT_EQ(leavers.size(), 3u) << "three students served in the library";
    for (const Leaver& l : leavers) {
      ASSERT_GE(l.walkFrame, 0) << "each walks on";
      EXPECT_TRUE(log.In(l.walkFrame, income)) << "paid in the frame it walks on";
    }
    EXPECT_EQ(log.Count(income, start), 3) << "once each";
    std::printf("[ library ] 3 served in %.0f s, %s each\n", (leavers.back().walkFrame - start) / 60.0,
                income.ToString().c_str());

    // Saved while a fourth student sits with some of its work done.
    const auto served = stage->studentPool.GetActiveList();
    stage->CreateStudent(1);
    InGameStudent* fourth = nullptr;
    ASSERT_TRUE(game.host.StepUntil(
        [&] {
          for (InGameStudent* s : stage->studentPool.GetActiveList())
            if (std::find(served.begin(), served.end(), s) == served.end() && s->charLoadDone) fourth = s;
          return fourth != nullptr;
        },
        300));
    fourth->SetTargetRoom(10, 0);
    ASSERT_TRUE(game.host.StepUntil(
        [&] {
          const InGameStudent* s = Seated(*library);
          return s && library->slotList[0]->IsSlotRunning && s->progressTime > 2;
        },
        4 * 60 * 60));
    savedProgress = Seated(*library)->progressTime;
    root.UserData().Save(true);
    TutorialSystem::tutorialSpawnStop = false;
  }
  {
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot());
    GameRoot& root = *game.root();
    ASSERT_TRUE(game.host.StepUntil(
        [&] {
          const InGameAcademy* academy = root.InGameSystem().GetInGame<InGameAcademy>();
          return academy && academy->stage && academy->stage->isStudentLoadDone;
        },
        900));
    InGameRoomLibrary* library = LibraryOf(root);
    ASSERT_NE(library, nullptr);
    InGameSlot* seat = library->slotList[0].Get();
    InGameStudent* back = Seated(*library);
    ASSERT_NE(back, nullptr) << "back in its seat";
    EXPECT_EQ(back->saveState, InGameStudent::SaveState::OnSlot);
    const BigInteger income = root.StageSupportManager().GetLibraryTotalReward(1);
    MoneyLog log;
    log.Watch(root, game);
    ASSERT_TRUE(game.host.StepUntil([&] { return seat->IsSlotRunning; }, 300));
    EXPECT_NEAR(back->progressTime, savedProgress, 0.5f) << "it goes on from its progress";
    const float left = seat->GetWorkingTime() - savedProgress;
    ASSERT_TRUE(game.host.StepUntil([&] { return Seated(*library) != back; }, static_cast<int>((left + 2) * 60)));
    game.host.StepSeconds(1);
    EXPECT_EQ(log.Count(income), 1) << "paid once when it ends";
    EXPECT_EQ(back->state, InGameUnit::UnitState::Move);
  }
}

}  // namespace
}  // namespace Kestrune
