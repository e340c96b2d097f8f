// The exam hall as a returning stage-1 player meets it on the shipped data: with class 103 open, students sent to
// the exams queue, sit the shared exam and walk on promoted (the grade's model on, its experience saved) or
// failed; before the exam tutorial is cleared, the first exam stops the academy until that tutorial ends, and the
// exam goes on to its end.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomPromote.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/ClassData.h"
#include "player/StageData.h"
#include "player/StudentLevelData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialMap.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;

constexpr int kGrade = 10;

class PromoteRoomPlay : public ::testing::Test {
 protected:
  void TearDown() override {
    InGameRoomPromote::draw = nullptr;
    TutorialSystem::tutorialSpawnStop = false;
    TutorialSystem::tutorialStop = TutorialSystem::tutorialNoPopup = false;
  }

  // The first run: classes 101 to 103 opened, the start tutorials (and, when asked, the exam one) cleared, saved.
  void FirstRun(bool examTutorialCleared) {
    settings.player = folder.path() / "player";
    GameBoot first(settings);
    ASSERT_TRUE(first.Boot());
    GameRoot& root = *first.root();
    ASSERT_TRUE(first.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
    for (int key : {1, 2, 3, 4}) root.TutorialSystem().TutoClear(key);
    if (examTutorialCleared) root.TutorialSystem().TutoClear(InGameRoomPromote::TutoKey);
    for (const auto& c : root.UserData().mainData->StageData->ClassDataList)
      if (c && c->idx <= 103) c->isOpen.SetValue(true);
    root.UserData().Save(true);
  }
  // The return: the room is open from the start; recruiting is held so the students sent are the only ones.
  void Return() {
    game = std::make_unique<GameBoot>(settings);
    ASSERT_TRUE(game->Boot());
    root = game->root();
    ASSERT_TRUE(game->host.StepUntil([&] { return InMainModeAt(*root, 1); }, 600));
    TutorialSystem::tutorialSpawnStop = true;
    stage = root->InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
    room = stage->GetPromoteRoom(1);
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(room->IsOpenRoom());
    // Every second roll passes.
    InGameRoomPromote::draw = [this](int min, int maxExclusive) {
      if (maxExclusive != 100) return min;
      return (rollCount++ % 2 == 0) ? 0 : 99;
    };
  }
  // `n` newcomers, sent from where they stand to the exams (route order 8).
  std::vector<InGameStudent*> SendToExams(int n) {
    const auto before = stage->studentPool.GetActiveList();
    stage->CreateStudent(n);
    std::vector<InGameStudent*> fresh;
    game->host.StepUntil(
        [&] {
          fresh.clear();
          for (InGameStudent* s : stage->studentPool.GetActiveList())
            if (std::find(before.begin(), before.end(), s) == before.end() && s->charLoadDone && s->targetRoom)
              fresh.push_back(s);
          return static_cast<int>(fresh.size()) == n;
        },
        600);
    for (InGameStudent* s : fresh) {
      s->SetTargetRoom(8, 0);
      EXPECT_EQ(s->targetRoom.Get(), room);
    }
    return fresh;
  }
  bool InRoom(const InGameStudent* s) const {
    const auto& seated = room->slotList[0]->WorkingStudent;
    const bool sits = std::any_of(seated.begin(), seated.end(),
                                  [s](const engine::Ref<InGameStudent>& r) { return r.Get() == s; });
    const InGameRoomBase::WaitLine* line = room->GetWaitLine(0);
    bool waits = false;
    for (int i = 0; line && i < line->Count(); ++i) waits = waits || (*line)[i].Get() == s;
    return sits || waits;
  }
  int Exp(GameRoot& r, int grade) const {
    const auto* record = r.UserData().mainData->StageData->StudentDataDict.TryGetValue(grade);
    return record && *record ? (*record)->exp.Value() : 0;
  }

  boottest::TempFolder folder{"kr_promote_room_play"};
  BootSettings settings;
  std::unique_ptr<GameBoot> game;
  GameRoot* root = nullptr;
  InGameAcademyStage* stage = nullptr;
  InGameRoomPromote* room = nullptr;
  int rollCount = 0;
};

TEST_F(PromoteRoomPlay, StudentsSitTheSharedExamAndWalkOnPromotedOrFailed) {
  FirstRun(true);
  Return();
  const int expBefore = Exp(*root, kGrade);
  const std::vector<InGameStudent*> sent = SendToExams(3);
  ASSERT_EQ(sent.size(), 3u);
  // Two seats at the first seat level: the third waits in the line.
  ASSERT_TRUE(game->host.StepUntil(
      [&] { return room->GetWaitLine(0)->Count() == 1 && room->slotList[0]->IsSlotRunning; }, 60 * 60));
  EXPECT_EQ(room->slotList[0]->WorkingStudent.size(), 2u);

  // Each is seen walking out of the room with its result: the grade reached (its model on) or failed.
  std::vector<InGameStudent*> done;
  std::vector<int> results;
  std::vector<InGameStudent*> dressed;
  ASSERT_TRUE(game->host.StepUntil(
      [&] {
        for (InGameStudent* s : sent) {
          const engine::GameObject* model = s->charInst.Get();
          if (s->Grade == kGrade && model && model->name().find("Student_10") != std::string::npos &&
              std::find(dressed.begin(), dressed.end(), s) == dressed.end())
            dressed.push_back(s);
          if (std::find(done.begin(), done.end(), s) != done.end() || s->IsChecked || InRoom(s)) continue;
          if (s->Grade == kGrade || s->IsStudyFail) {
            done.push_back(s);
            results.push_back(s->Grade == kGrade ? kGrade : -1);
          }
        }
        return done.size() == sent.size() && dressed.size() == 2;
      },
      60 * 120));
  const int passed = static_cast<int>(std::count(results.begin(), results.end(), kGrade));
  EXPECT_EQ(passed, 2) << "every second roll passes";
  EXPECT_EQ(Exp(*root, kGrade), expBefore + passed * room->exp);
  root->UserData().Save(true);
  game.reset();

  // "Master.dat" holds the promoted grade's experience.
  GameBoot again(settings);
  ASSERT_TRUE(again.Boot());
  EXPECT_EQ(Exp(*again.root(), kGrade), expBefore + passed * 5) << "exp_base_value 5 a pass";
}

TEST_F(PromoteRoomPlay, BeforeTheExamTutorialTheFirstExamStopsTheAcademyUntilTheTutorialEnds) {
  FirstRun(false);
  Return();
  TutorialSystem& tutorial = root->TutorialSystem();
  ASSERT_FALSE(tutorial.IsClearTuto(InGameRoomPromote::TutoKey));
  const std::vector<InGameStudent*> sent = SendToExams(1);
  ASSERT_EQ(sent.size(), 1u);
  InGameStudent* s = sent[0];
  bool stopped = false;
  ASSERT_TRUE(game->host.StepUntil(
      [&] {
        stopped = stopped || TutorialSystem::tutorialStop;
        return s->IsChecked;
      },
      60 * 60));
  EXPECT_TRUE(stopped) << "the first exam stops the academy";
  // The tutorial comes and holds the academy while it runs; the player skips it.
  TutorialMap* map = nullptr;
  ASSERT_TRUE(game->host.StepUntil(
      [&] {
        if (!tutorial.IsActive(InGameRoomPromote::TutoKey) || tutorial.Active_ScenarioMap.empty()) return false;
        engine::GameObject* head = tutorial.Active_ScenarioMap.front().object.Get();
        map = head ? head->GetComponent<TutorialMap>() : nullptr;
        return map && map->skipBtn && map->skipBtn->gameObject()->activeInHierarchy();
      },
      600))
      << "the exam tutorial did not start";
  game->host.Step(60);
  EXPECT_TRUE(TutorialSystem::tutorialStop) << "the academy goes on during the tutorial";
  EXPECT_TRUE(InRoom(s));
  engine::Vector3 c[4];
  static_cast<engine::RectTransform*>(map->skipBtn->transform())->GetWorldCorners(c);
  const engine::Vector2 skip{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  engine::Input::InjectPointerDown(skip);
  game->host.Step(1);
  engine::Input::InjectPointerUp(skip);
  ASSERT_TRUE(game->host.StepUntil([&] { return tutorial.IsClearTuto(InGameRoomPromote::TutoKey); }, 120));
  EXPECT_FALSE(TutorialSystem::tutorialStop);
  // The exam runs to its end and the student walks on.
  ASSERT_TRUE(game->host.StepUntil([&] { return !InRoom(s); }, 60 * 60));
  EXPECT_TRUE(s->Grade == kGrade || s->IsStudyFail || !s->gameObject()->activeInHierarchy());
  EXPECT_FALSE(TutorialSystem::tutorialStop);
  EXPECT_EQ(std::count(tutorial.startedTutorials.begin(), tutorial.startedTutorials.end(), InGameRoomPromote::TutoKey),
            1);
}

}  // namespace
}  // namespace Kestrune
