// The world set-up steps on the shipped first stage, whose admission office, sorting hat and first class room are
// the tutorial variants: the tutorial students and their pace, the rooms' tutorial timing, the office's speech
// bubble, the camera on a grade-4 student, the class panel, the house bubble and the manager's cards. Times are
// counted in frames of the fixed 1/60 s clock.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "academy/economy/ManagerSystem.h"
#include "academy/screens/PopupBottomClass.h"
#include "academy/world/InGameHouse.h"
#include "academy/world/InGameRoomAdmission.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameRoomPromote.h"
#include "academy/world/InGameRoomSortingHat.h"
#include "academy/world/InGameScriptBubble.h"
#include "academy/world/PanAndZoom.h"
#include "core/effects/EffectSystem.h"
#include "engine/ui/Text.h"
#include "game/InGameMode.h"
#include "player/ClassData.h"
#include "player/ManagerData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "tutorial/TutorialEntityWorld.h"
#include "tutorial/TutorialFixture.h"

namespace Kestrune {
namespace {

namespace fs = std::filesystem;

// The accessors look the rooms up afresh on each call instead of keeping pointers. The rooms with
// orders 1, 2 and 3 must be the tutorial variants: for another room type the dynamic_cast yields
// null, and the tests use the result unchecked.
class WorldSteps : public tutorialtest::TutorialFixture {
 protected:
  PanAndZoom* Camera() { return root->InGameSystem().CurInGame->IngameCamera(); }
  InGameRoomAdmissionTutorial* Office() {
    return dynamic_cast<InGameRoomAdmissionTutorial*>(Stage()->GetRoomByOrder(1, false, -1, {}));
  }
  InGameRoomSortingHatTutorial* Hat() { return dynamic_cast<InGameRoomSortingHatTutorial*>(Stage()->GetRoomByOrder(2, false, -1, {})); }
  InGameRoomClassTutorial* ClassRoom() { return dynamic_cast<InGameRoomClassTutorial*>(Stage()->GetRoomByOrder(3, false, -1, {})); }
  // Counts the whole active pool, whoever made the students, so a test takes the number before its
  // step and compares differences.
  size_t ActiveStudents() { return Stage()->studentPool.GetActiveList().size(); }
  // Runs a one-step tutorial whose step should complete at once.
  void RunAtOnce(const std::string& type, const std::string& fields) {
    // EXPECT lets the test run on after a failure. Where later lines need the result, the tests
    // call RunThrough inside an ASSERT instead.
    EXPECT_TRUE(RunThrough(SingleStep(type, fields))) << type << " did not complete at once";
  }
  std::shared_ptr<ClassData> Class(int idx) { return user().mainData->StageData->GetClassData(idx); }
  // Class 101 open (it stays closed until tutorial 2 has begun) and below 100 % success.
  void OpenWeakClass101() {
    // The tutorial record comes first because the class stays closed without it. Init runs once
    // the class is open, so the room is set up from that state, and 60 then puts the class under
    // the 100 % at which it stops counting as weak.
    user().Tutorial.Add(TutorialSystem::Tuto_ClassUpgrade);
    Class(101)->isOpen.SetValue(true);
    ClassRoom()->Init();
    Class(101)->successProp.SetValue(60);
  }
  // The pace a student has outside the tutorial; the tests expect it back once a tutorial walk is
  // over.
  static constexpr float kNormalSpeed = 1.5f;
  // The pace expected while the tutorial's row is in the Define table. Without that row the
  // students keep kNormalSpeed, as the last test of this file shows.
  static constexpr float kTutorialSpeed = 1.0f;
};

TEST_F(WorldSteps, CreatedStudentsComeIntervalApartAndTheStepEndsAnIntervalAfterTheLast) {
  InGameAcademyStage* stage = Stage();
  TutorialEntity* step = Begin(SingleStep("TutorialEntityCreateStudent", R"("count": 3, "interval": 0.5, "tutoNum": 1)"));
  ASSERT_NE(step, nullptr);
  // The sizes of the list over the frames: one at once, then one each 30 frames; done 30 frames after the last.
  std::vector<size_t> sizes;
  int frames = 0;
  // The Ref is asked again each frame before Complete is read, so the loop also ends when the step
  // object is gone. The limit of 200 frames stops a step that hangs.
  engine::Ref<TutorialEntity> alive(step);
  while (alive.Get() && !alive->Complete && frames < 200) {
    // Samples fall after 1, 31 and 61 steps of the clock, one frame past each expected arrival. A
    // step that ran on past frame 91 would add a fourth sample and fail the comparison.
    if (frames % 30 == 1) sizes.push_back(stage->tutorialStudent.size());
    game->host.Step();
    ++frames;
  }
  EXPECT_EQ(sizes, (std::vector<size_t>{1, 2, 3}));
  // Three students with 0.5 s after each make 3 * 30 = 90 frames, with one frame of tolerance for
  // the frame in which the step starts or ends.
  EXPECT_NEAR(frames, 90, 1);
  for (size_t i = 0; i < stage->tutorialStudent.size(); ++i) {
    InGameStudent* s = stage->tutorialStudent[i].Get();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->speed, 0) << "tutorial student " << i << " is not frozen";
    // Student i belongs on spot i: the student list and tutorialTransList are read by the same
    // index.
    const engine::Vector3 at = s->transform()->position(), spot = stage->tutorialTransList[i]->position();
    EXPECT_NEAR(at.x, spot.x, 0.1);
    EXPECT_NEAR(at.y, spot.y, 0.1);
  }
}

TEST_F(WorldSteps, TheSecondTutorialKeepsTheStudentsItFindsAndTheFirstStartsAFreshList) {
  MakeTutorialStudents();
  InGameAcademyStage* stage = Stage();
  // A copy of the references, so the comparison below is about the identity of the students and
  // not just their number.
  const std::vector<engine::Ref<InGameStudent>> before = stage->tutorialStudent;
  RunAtOnce("TutorialEntityCreateStudent", R"("count": 3, "interval": 0.5, "tutoNum": 2)");
  EXPECT_EQ(stage->tutorialStudent, before) << "tutorial 2 made students though it had them";

  // A fatal check, since the lines below call front(), which needs a list that is not empty.
  ASSERT_TRUE(RunThrough(SingleStep("TutorialEntityCreateStudent", R"("count": 1, "interval": 0, "tutoNum": 1)")));
  ASSERT_EQ(stage->tutorialStudent.size(), 1u);
  for (const auto& old : before) EXPECT_NE(stage->tutorialStudent.front(), old);

  // A tutorial student back in its pool is none any more: tutorial 2 makes fresh ones rather than taking it.
  InGameStudent* gone = stage->tutorialStudent.front().Get();
  // Returning the student by hand must also take it out of tutorialStudent, otherwise tutorial 2
  // would find a list with one entry and keep it.
  gone->onReturn();
  EXPECT_TRUE(stage->tutorialStudent.empty());
  ASSERT_TRUE(RunThrough(SingleStep("TutorialEntityCreateStudent", R"("count": 2, "interval": 0, "tutoNum": 2)")));
  EXPECT_EQ(stage->tutorialStudent.size(), 2u);
}

TEST_F(WorldSteps, AddedStudentsComeEvery0_8sAndTheFirstEndsTheStepAtItsWalksEnd) {
  const size_t before = ActiveStudents();
  TutorialEntity* step = Begin(SingleStep("TutorialEntityAddStudent", R"("spawnCount": 5)"));
  ASSERT_NE(step, nullptr);
  std::vector<size_t> counts;
  // 0.8 s are 48 frames, so the samples fall at frames 1, 49, 97, 145 and 193. The bound 4 * 48 +
  // 1 = 193 is inclusive to let the fifth one in.
  for (int frame = 0; frame <= 4 * 48 + 1; ++frame) {
    if (frame % 48 == 1) counts.push_back(ActiveStudents() - before);
    game->host.Step();
  }
  EXPECT_EQ(counts, (std::vector<size_t>{1, 2, 3, 4, 5}));
  const std::vector<InGameStudent*> all = Stage()->studentPool.GetActiveList();
  // Takes the last five of the active list as the new ones, which relies on the pool listing its
  // students in the order they became active.
  std::vector<InGameStudent*> added(all.end() - 5, all.end());
  for (InGameStudent* s : added) EXPECT_FLOAT_EQ(s->speed, 0.9f);
  EXPECT_TRUE(Camera()->follow);
  EXPECT_EQ(Camera()->followTrans.Get(), added.front()->transform()) << "the camera is not on the first";
  // The others' walks end first: only the first's ends the step.
  for (size_t i = 1; i < added.size(); ++i) {
    // The hook has to be set before it is called, because calling an empty std::function throws.
    ASSERT_TRUE(added[i]->tutorialWalkingDone);
    // std::exchange empties the field before the callback runs, so each hook fires once, and a new
    // hook set by the callback would not be wiped.
    std::exchange(added[i]->tutorialWalkingDone, nullptr)();
    EXPECT_NEAR(added[i]->speed, kNormalSpeed, 0.01);
  }
  // One more frame gives a completion that is merely delayed the chance to show up before the
  // check.
  game->host.Step();
  EXPECT_FALSE(step->Complete);
  // The first student's callback completes the step, frees the camera and restores the pace within
  // the call itself; no frame is stepped before the checks.
  std::exchange(added.front()->tutorialWalkingDone, nullptr)();
  EXPECT_TRUE(step->Complete);
  EXPECT_FALSE(Camera()->follow);
  EXPECT_NEAR(added.front()->speed, kNormalSpeed, 0.01);
}

TEST_F(WorldSteps, TheWalkTakesTheTutorialPaceUntilAStudentHeadsBeyondTheClassRoom) {
  MakeTutorialStudents();
  RunAtOnce("TutorialEntityStudentGo", "");
  InGameStudent* first = Stage()->tutorialStudent[0].Get();
  EXPECT_NEAR(first->speed, kTutorialSpeed, 0.01);
  InGameStudent* ahead = Stage()->tutorialStudent[1].Get();
  // Order 4 is the first one beyond the class room at order 3, and the watch notices it in the
  // next frame.
  ahead->CurTargetOrder = 4;
  game->host.Step();
  EXPECT_NEAR(ahead->speed, kNormalSpeed, 0.01) << "a student already heading beyond order 3 kept the slow pace";
  // Exactly order 3 is still inside the limit. The slow pace is set again by hand, so the two
  // frames start from a known value and show that the watch leaves it alone.
  first->CurTargetOrder = 3;
  first->SetSpeed(kTutorialSpeed);
  game->host.Step(2);
  EXPECT_NEAR(first->speed, kTutorialSpeed, 0.01);
  first->CurTargetOrder = 5;
  game->host.Step();
  EXPECT_NEAR(first->speed, kNormalSpeed, 0.01);
  // Back in the pool the watch lets go: whoever the student becomes keeps its own pace.
  first->onReturn();
  first->gameObject()->SetActive(true);
  first->CurTargetOrder = 2;
  game->host.Step();
  first->CurTargetOrder = 6;
  first->SetSpeed(3);
  game->host.Step();
  EXPECT_FLOAT_EQ(first->speed, 3);
  EXPECT_TRUE(warnings.empty());
}

TEST_F(WorldSteps, TheRoomSettingsSwitchTheTutorialRoomsTiming) {
  struct Case {
    const char* type;
    const char* fields;
    bool expected;
  };
  // Each room's false case follows its true case, so it proves that a set flag is cleared and not
  // merely that it was never set.
  for (const Case c : {Case{"TutorialEntityAdmissionSet", R"("isTutoMode": true)", true},
                       Case{"TutorialEntityAdmissionSet", R"("isTutoMode": false)", false},
                       Case{"TutorialEntityClassSet", R"("isTutoMode": true)", true},
                       Case{"TutorialEntityClassSet", R"("isTutoMode": false)", false},
                       // The hat's switch has no off.
                       Case{"TutorialEntitySortingHatSet", R"("tutoMode": false)", true}}) {
    SCOPED_TRACE(std::string(c.type) + " " + c.fields);
    RunAtOnce(c.type, c.fields);
    const std::string type = c.type;
    // The type is copied into a std::string first, so these comparisons look at the text and not
    // at the addresses of two literals.
    const bool on = type == "TutorialEntityAdmissionSet" ? Office()->tutorialTimeSet
                    : type == "TutorialEntityClassSet"  ? ClassRoom()->tutorialTimeSet
                                                        : Hat()->tutorialTimeSet;
    EXPECT_EQ(on, c.expected);
  }
}

TEST_F(WorldSteps, TheOfficeWaitEndsWhenTheOfficeNextStartsAWork) {
  TutorialEntity* step = Begin(SingleStep("TutorialEntityStudentOnAddmissSlot", ""));
  ASSERT_NE(step, nullptr);
  // A second without completion shows that the step waits for the office and not for time. The
  // hook must still be there afterwards, so no work may have started meanwhile.
  game->host.Step(60);
  EXPECT_FALSE(step->Complete);
  ASSERT_TRUE(Office()->onSlotAction);
  std::exchange(Office()->onSlotAction, nullptr)();
  EXPECT_TRUE(step->Complete);
}

TEST_F(WorldSteps, TheOfficesSpeechBubbleShowsAfterTheFocusAndGoesAfter3s) {
  TutorialEntity* step = Begin(SingleStep("TutorialEntityAdmissionBubble", ""));
  ASSERT_NE(step, nullptr);
  game->host.Step(10);
  EXPECT_FALSE(step->Complete) << "completed before the focus move ended";
  ASSERT_GE(FramesUntilDone(step, 400), 0);
  const engine::Vector3 point = Office()->bubbleTrans->position(), at = Camera()->transform()->position();
  EXPECT_NEAR(at.x, point.x, 0.01);
  EXPECT_NEAR(at.y, point.y, 0.01);
  EXPECT_NEAR(Camera()->ZoomSize(), Config::BasicZoom, 0.01);
  auto* bubble = root->EffectSystem().Get<InGameScriptBubble>();
  ASSERT_NE(bubble, nullptr);
  EXPECT_TRUE(bubble->gameObject()->activeInHierarchy());
  EXPECT_EQ(bubble->text->text(), "Welcome to the academy!");
  EXPECT_EQ(bubble->followTrans.Get(), Office()->bubbleTrans.Get());
  // 3.1 s is just past the bubble's 3 s, which leaves a little room for the frame in which it was
  // shown.
  game->host.StepSeconds(3.1);
  EXPECT_FALSE(bubble->gameObject()->activeInHierarchy()) << "the bubble stayed";
  EXPECT_TRUE(warnings.empty());
}

TEST_F(WorldSteps, AnOfficeBubbleThatCannotBeMadeCompletesSayingSo) {
  TutorialEntity* step = Begin(SingleStep("TutorialEntityAdmissionBubble", ""));
  ASSERT_NE(step, nullptr);
  // When the focus ends another play of the bubble is still loading: the step's own play is dropped.
  std::vector<std::function<void()>>& onEnd = Camera()->OnFocusEnd;
  ASSERT_EQ(onEnd.size(), 1u);
  onEnd.insert(onEnd.begin(), [this] {
    root->EffectSystem().Clear();
    root->EffectSystem().Play<InGameScriptBubble>({});
  });
  ASSERT_GE(FramesUntilDone(step, 400), 0);
  // The step still completes, with one warning, instead of waiting for a bubble that will not
  // come.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("speech bubble"), std::string::npos) << warnings[0];
}

TEST_F(WorldSteps, ThePromotionFocusTakesTheFirstGrade4StudentElseTheRoom) {
  MakeTutorialStudents();
  InGameRoomPromote* room = Stage()->GetPromoteRoom(1);
  ASSERT_NE(room, nullptr);
  std::vector<InGameStudent*> students = Stage()->studentPool.GetActiveList();
  ASSERT_GE(students.size(), 3u);
  struct Case {
    std::vector<int> grade4;  // which of the active students are grade 4
    engine::Vector3 expected;
  };
  // The second case marks students 2 and 1 and expects 1: the order of the active list decides,
  // not the order of marking. The expected position is read before the focus starts, so it holds
  // only while that student stands still.
  for (const Case& c : {Case{{}, room->transform()->position()}, Case{{2, 1}, students[1]->transform()->position()}}) {
    // Resets the grades set by the case before.
    for (InGameStudent* s : students) s->Grade = 2;
    for (int i : c.grade4) students[static_cast<size_t>(i)]->Grade = 4;
    TutorialEntity* step = Begin(SingleStep("TutorialEntityPromoteStudent", ""));
    ASSERT_NE(step, nullptr);
    // At least 10 frames, so a camera that jumps to its target at once fails.
    ASSERT_GE(FramesUntilDone(step, 400), 10);
    const engine::Vector3 at = Camera()->transform()->position();
    EXPECT_NEAR(at.x, c.expected.x, 0.01);
    EXPECT_NEAR(at.y, c.expected.y, 0.01);
    // The next case can begin its template only when the current tutorial has ended.
    ASSERT_TRUE(Step([&] { return !tutorial().IsActive(-1); }));
  }
  EXPECT_TRUE(warnings.empty());
}

TEST_F(WorldSteps, TheClassPanelStepTapsTheFirstWeakOpenClassAndWaitsForThePanel) {
  // No open class below 100 %: nothing to show.
  RunAtOnce("TutorialEntityCheckClassPopup", "");
  ASSERT_EQ(warnings.size(), 1u);
  // Drops the expected warning, so the check at the end speaks for the later runs alone.
  warnings.clear();

  OpenWeakClass101();
  TutorialEntity* step = Begin(SingleStep("TutorialEntityCheckClassPopup", ""));
  ASSERT_NE(step, nullptr);
  ASSERT_GE(FramesUntilDone(step, 600), 1);
  auto* panel = root->UISystem().GetUI<PopupBottomClass>();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->gameObject()->activeInHierarchy());
  ASSERT_TRUE(Step([&] { return !tutorial().IsActive(-1); }));
  // Already showing: done at once, no second tap.
  RunAtOnce("TutorialEntityCheckClassPopup", "");
  EXPECT_TRUE(warnings.empty());
}

TEST_F(WorldSteps, TheHouseBubbleAndTheManagersCardsAreSetAtOnce) {
  InGameHouse* house = Stage()->GetHouse(1001);
  ASSERT_NE(house, nullptr);
  ASSERT_TRUE(house->IsUnlockUILoaded());
  engine::GameObject* bubble = house->GetUnlockTrans()->gameObject();
  // Hidden first, so that finding it active afterwards can only be the step's doing.
  bubble->SetActive(false);
  RunAtOnce("TutorialEntityHouseOpenUI", "");
  EXPECT_TRUE(bubble->activeSelf()) << "the unlock bubble is not shown";

  // No weak class: nobody's cards change.
  RunAtOnce("TutorialEntitySetManagerCard", "");
  OpenWeakClass101();
  const std::shared_ptr<ManagerData> manager = root->ManagerSystem().GetManagerData(101);
  ASSERT_NE(manager, nullptr);
  // Starts from 0, so the expected 1 must come from the step and not from the manager's saved
  // cards.
  manager->count.SetValue(0);
  RunAtOnce("TutorialEntitySetManagerCard", "");
  EXPECT_EQ(manager->count.Value(), 1) << "not the cards of its first level";
  RunAtOnce("TutorialEntityHudManagerAnimation", "");
  EXPECT_TRUE(warnings.empty());
}

TEST_F(WorldSteps, ASkipDuringAWaitingStepLeavesItsHooksInert) {
  // No arrivals once the skip has cleared the start: every new student is a step's.
  TutorialSystem::tutorialSpawnStop = true;
  struct Case {
    const char* type;
    const char* fields;
  };
  for (const Case c : {Case{"TutorialEntityStudentOnAddmissSlot", ""}, Case{"TutorialEntityAdmissionBubble", ""},
                       Case{"TutorialEntityPromoteStudent", ""}, Case{"TutorialEntityAddStudent", R"("spawnCount": 3)"},
                       Case{"TutorialEntityCreateStudent", R"("count": 3, "interval": 0.5, "tutoNum": 1)"}}) {
    SCOPED_TRACE(c.type);
    const size_t before = ActiveStudents();
    TutorialEntity* step = Begin(SingleStep(c.type, c.fields));
    ASSERT_NE(step, nullptr);
    game->host.Step(2);
    // What the routine made before the skip; the number must stay the same from here on.
    const size_t made = ActiveStudents() - before;
    Head()->OnClickSkip();
    ASSERT_TRUE(Step([&] { return !tutorial().IsActive(-1); }));
    const auto events = StepEvents().size();
    // If the skipped step left its hook on the office, it is fired by hand: it may neither add a
    // step event nor make a student.
    if (auto hook = std::exchange(Office()->onSlotAction, nullptr)) {
      hook();
    }
    // 4 s outlasts both routines: three students 0.8 s apart need 1.6 s, three with 0.5 s after
    // each need 1.5 s.
    game->host.StepSeconds(4);
    EXPECT_EQ(ActiveStudents() - before, made) << "the routine made students after the skip";
    EXPECT_EQ(StepEvents().size(), events);
    if (std::string(c.type) == "TutorialEntityAdmissionBubble") {
      const auto* bubble = root->EffectSystem().Get<InGameScriptBubble>();
      EXPECT_TRUE(!bubble || !bubble->gameObject()->activeInHierarchy()) << "the skipped step's bubble showed";
    }
  }
  TutorialSystem::tutorialSpawnStop = false;
  EXPECT_TRUE(errors.empty());
}

TEST_F(WorldSteps, OutOfRangeCountsAndBadTimesRefuseTheTemplate) {
  struct Case {
    const char* type;
    const char* fields;
  };
  for (const Case c : {Case{"TutorialEntityAddStudent", R"("spawnCount": 11)"},
                       Case{"TutorialEntityAddStudent", R"("spawnCount": -1)"},
                       Case{"TutorialEntityCreateStudent", R"("count": 11)"},
                       Case{"TutorialEntityCreateStudent", R"("count": 1, "interval": -0.5)"},
                       Case{"TutorialEntityFocusZoom", R"("zoomedTime": -1)"},
                       Case{"TutorialEntityFocusZoom", R"("zoomInSize": -2)"},
                       Case{"TutorialEntityFollowCamera", R"("zoomSize": -3)"}}) {
    SCOPED_TRACE(std::string(c.type) + " " + c.fields);
    warnings.clear();
    // Tutorial 1 must not be on record when it starts, or the check below could not tell that a
    // refused template leaves no record.
    user().Tutorial.Remove(1);
    ServeText(SingleStep(c.type, c.fields), 1);
    tutorial().StartTutorial(1, false);
    ASSERT_TRUE(Step([&] { return !warnings.empty(); }));
    EXPECT_NE(warnings[0].find("refused"), std::string::npos) << warnings[0];
    EXPECT_FALSE(user().Tutorial.Contains(1));
    EXPECT_FALSE(tutorial().IsActive(-1));
  }
}

// Without the tutorial pace in the constants the students walk at the normal one, and the log names the row.
class WorldStepsWithoutTutorialPace : public WorldSteps {
 protected:
  void PrepareData() override {
    const fs::path tables = data / "tables";
    // fs::remove takes away the entry itself and does not follow a link, so the shipped tables
    // stay untouched. A real directory with files in it would make it throw.
    fs::remove(tables);
    fs::create_directory(tables);
    for (const auto& entry : fs::directory_iterator(boottest::ShippedData() / "tables")) {
      if (entry.path().filename() != "Define.json") {
        fs::create_symlink(entry.path(), tables / entry.path().filename());
        continue;
      }
      std::ifstream in(entry.path());
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // Indentation, comma and line break are part of the match, so erasing the row leaves valid
      // JSON. If the table's layout changes, the ASSERT below reports it instead of testing with
      // the row still in place.
      const std::string row = "    [\"tutorial_student_move_speed\", 100, 100],\n";
      const size_t at = text.find(row);
      ASSERT_NE(at, std::string::npos);
      text.erase(at, row.size());
      // The temporary stream closes at the end of the statement, so the file is complete before
      // anything reads it.
      std::ofstream(tables / "Define.json") << text;
    }
  }
};

TEST_F(WorldStepsWithoutTutorialPace, TheStudentsWalkAtTheNormalPace) {
  MakeTutorialStudents();
  RunAtOnce("TutorialEntityStudentGo", "");
  EXPECT_NEAR(Stage()->tutorialStudent.front()->speed, kNormalSpeed, 0.01);
  // One warning for the whole group, not one per student.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("tutorial_student_move_speed"), std::string::npos) << warnings[0];
}

}  // namespace
}  // namespace Kestrune
