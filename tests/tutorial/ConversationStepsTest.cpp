// The conversation steps over the shipped tutorial frame: lines moved on by injected releases on the game clock
// (fixed 1/60 s frames), the speaker picture, seasonal lines, the told tap, and the bubble over a followed student.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/SeasonalTables.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "seasonal/SeasonalSystem.h"
#include "tutorial/TutorialConversation.h"
#include "tutorial/TutorialEntityConversation.h"
#include "tutorial/TutorialFixture.h"
#include "tutorial/TutorialObjectBubbleScript.h"
#include "tutorial/TutorialRegister.h"

namespace Kestrune {
namespace {

namespace fs = std::filesystem;

// Waits are written in terms of it, for example kSecond + 2 = 62 frames, a little over one second.
constexpr int kSecond = 60;  // frames

// A tutorial of the shipped frame and one step (the component given), with a step that holds the map after it.
// With `holdFirst` the holding step comes first and the other waits untouched.
std::string WithFrame(const std::string& component, bool holdFirst = false) {
  // Both step objects start inactive. The one in second place stays so until the map reaches it,
  // which lets a test start it by hand.
  const std::string talk = R"({"name": "Talk", "active": false, "components": [)" + component + "]}";
  const std::string hold = R"({"name": "Hold", "active": false, "components": [{"type": "TestStep"}]})";
  // The child's name "Frame" is part of the contract: the "$ref" paths in the steps and the Find
  // calls in the tests all begin with it.
  return R"({"type": "Template", "root": {"layer": 5, "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    "components": [{"type": "TutorialMap", "fields": {"tutoNum": 1}}],
    "children": [{"template": "Tutorial/TutorialFrame", "name": "Frame"}, )" +
         (holdFirst ? hold + ", " + talk : talk + ", " + hold) + "]}}";
}

// Gives one JSON object without a trailing comma, so callers join several lines with ", ".
std::string Line(const std::string& key, bool showImg) {
  return R"({"Script": ")" + key + R"(", "isShowImg": )" + (showImg ? "true" : "false") + "}";
}

// `lines` goes between the brackets as it is, so an empty string gives an empty array, a step with
// nothing to say. `kind` swaps only the type; the fields stay the same.
std::string Talk(const std::string& lines, const std::string& kind = "TutorialEntityConversation") {
  return R"({"type": ")" + kind + R"(", "fields": {"TutoConversation": {"$ref": "Frame/Conversation"},
    "Conversations": [)" + lines + "]}}";
}

// Expected text comes from the localize table by key, so the tests compare against whatever the
// table holds instead of fixed wording.
std::string Text(const std::string& key) { return LocalizeExtension::GetString(Config::Localize(), key); }

// The helpers look the box up from the current map at each call, so they stay right when a test
// begins a second tutorial and the first map is gone.
class ConversationSteps : public tutorialtest::TutorialFixture {
 protected:
  // WithFrame refers to the frame as a child template, so the shipped file has to be in the test's
  // own data directory before anything is loaded. copy_file throws if the source is missing or the
  // copy already exists.
  void PrepareData() override {
    fs::copy_file(boottest::ShippedData() / "Tutorial" / "TutorialFrame.json", data / "Tutorial" / "TutorialFrame.json");
  }
  // The time scale is global. A test that stops at a failed ASSERT while the clock is at 0 never
  // reaches its own reset, and later tests would then wait on a clock that does not move.
  void TearDown() override {
    engine::Time::SetTimeScale(1);
    TutorialFixture::TearDown();
  }
  // Null when there is no map, no such object or no component on it, so callers can test the
  // result in place of each stage.
  TutorialConversation* Box() {
    TutorialMap* map = Head();
    engine::Transform* box = map ? map->transform()->Find("Frame/Conversation") : nullptr;
    return box ? box->gameObject()->GetComponent<TutorialConversation>() : nullptr;
  }
  std::string Shown() {
    TutorialConversation* box = Box();
    return box && box->scriptText ? box->scriptText->text() : "(no box)";
  }
  // Reads the box's own active flag only; an inactive parent does not count.
  bool BoxShown() {
    TutorialConversation* box = Box();
    return box && box->gameObject()->activeSelf();
  }
  // The step finished (the map destroys it once it has).
  static bool Finished(const engine::Ref<TutorialEntity>& step) { return !step || step->Complete; }
  // A press and its release at `at` (the release one frame after the press).
  void Tap(engine::Vector2 at = {540, 300}) {
    // A tap therefore takes two frames of the clock, which the frame counts in the timed tests
    // include.
    engine::Input::InjectPointerDown(at);
    game->host.Step();
    engine::Input::InjectPointerUp(at);
    game->host.Step();
  }
};

// The empty step is second in the map and is started by hand. That way Complete can be read
// straight after StartEntity, with no frame in between in which the map could move on.
TEST_F(ConversationSteps, AStepWithoutLinesHidesTheBoxAndCompletesInsideItsStart) {
  for (const char* kind : {"TutorialEntityConversation", "TutorialEntityConversationTarget"}) {
    SCOPED_TRACE(kind);
    TutorialEntity* hold = Begin(WithFrame(Talk("", kind), true));
    ASSERT_NE(hold, nullptr);
    engine::Transform* talkObject = Head()->transform()->Find("Talk");
    ASSERT_NE(talkObject, nullptr);
    auto* talk = talkObject->gameObject()->GetComponent<TutorialEntity>();
    // The template leaves the object inactive, so it is woken before the step starts.
    talk->gameObject()->SetActive(true);
    talk->StartEntity();
    EXPECT_TRUE(talk->Complete);
    EXPECT_FALSE(BoxShown());
    // Ending the holding step lets the tutorial run out; it must be over before the loop begins
    // the next kind.
    hold->Done();
    ASSERT_TRUE(Step([&] { return !tutorial().IsActive(-1); }));
  }
  EXPECT_TRUE(warnings.empty());
}

TEST_F(ConversationSteps, EachLineNeedsOneReleaseAtLeastASecondAfterItShowed) {
  const std::vector<std::string> keys{"str_tuto_ok", "str_tuto_skip", "str_tuto_start_01"};
  TutorialEntity* talk = Begin(WithFrame(Talk(Line(keys[0], true) + ", " + Line(keys[1], true) + ", " + Line(keys[2], true))));
  ASSERT_NE(talk, nullptr);
  // The map destroys a finished step, so the raw pointer may dangle after the last tap. The Ref
  // turns false instead.
  engine::Ref<TutorialEntity> alive(talk);
  EXPECT_TRUE(BoxShown());
  for (size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(alive && !alive->Complete);
    EXPECT_EQ(Shown(), Text(keys[i]));
    const double shownAt = engine::Time::time();
    // Early releases, one at once and one just before the second is out, do not count.
    Tap();
    // In frames since the line showed: the first tap ends at 2, this wait at 2 + 52 = 54 and the
    // second tap at 56, about 0.93 s, still too early. The 5 frames after that reach 61, about
    // 1.02 s, so the next release counts.
    game->host.Step(kSecond - 8);
    Tap();
    EXPECT_EQ(Shown(), Text(keys[i])) << "an early release moved on";
    game->host.Step(5);
    ASSERT_GT(engine::Time::time() - shownAt, 1.0);
    EXPECT_EQ(Shown(), Text(keys[i])) << "moved on without a release";
    Tap();
    // The last line has no successor to compare with; the checks after the loop cover its end.
    if (i + 1 < keys.size()) {
      ASSERT_TRUE(alive);
      EXPECT_EQ(Shown(), Text(keys[i + 1])) << "one release after the second did not move on";
    }
  }
  EXPECT_TRUE(Finished(alive));
  EXPECT_FALSE(BoxShown()) << "the box stays after the last line";
  // The map must move on to the holding step. If the finished step is already destroyed,
  // alive.Get() is null and any current step satisfies the comparison.
  ASSERT_TRUE(Step([&] { return Head() && Head()->curEntity && Head()->curEntity.Get() != alive.Get(); }));
  EXPECT_TRUE(warnings.empty());
}

// With the scale at 0, 182 frames pass, tap included, without adding game time. Once the clock
// runs again the line still needs its own second, hence 62 more frames before the tap that counts.
TEST_F(ConversationSteps, AStoppedClockHoldsALine) {
  engine::Ref<TutorialEntity> talk(Begin(WithFrame(Talk(Line("str_tuto_ok", true)))));
  ASSERT_TRUE(talk);
  engine::Time::SetTimeScale(0);
  game->host.Step(3 * kSecond);
  Tap();
  EXPECT_FALSE(Finished(talk)) << "the line's second passed with the game stopped";
  engine::Time::SetTimeScale(1);
  game->host.Step(kSecond + 2);
  Tap();
  EXPECT_TRUE(Finished(talk));
}

TEST_F(ConversationSteps, TheSpeakerAndTailFollowEachLine) {
  TutorialEntity* talk = Begin(WithFrame(Talk(Line("str_tuto_ok", false) + ", " + Line("str_tuto_skip", true))));
  ASSERT_NE(talk, nullptr);
  // The box belongs to the frame and not to the step, so one pointer serves both lines.
  TutorialConversation* box = Box();
  ASSERT_TRUE(box && box->imgObj && box->scriptTailObj);
  // isShowImg switches the picture and the bubble's tail together: both are off for the first line
  // and both on for the second.
  EXPECT_FALSE(box->imgObj->activeSelf());
  EXPECT_FALSE(box->scriptTailObj->activeSelf());
  game->host.Step(kSecond + 2);
  Tap();
  EXPECT_EQ(Shown(), Text("str_tuto_skip"));
  EXPECT_TRUE(box->imgObj->activeSelf());
  EXPECT_TRUE(box->scriptTailObj->activeSelf());
}

TEST_F(ConversationSteps, SeasonalLinesNameTheRunningThemeAndAreEmptyWithoutOne) {
  const auto* themes = root->Tables().GetTable<Seasonal_Theme>();
  ASSERT_TRUE(themes && !themes->DataList().empty());
  // Any row will do. The test sets ThemeTd by hand, so it does not matter which theme is running
  // by the calendar.
  const Seasonal_ThemeData* theme = themes->DataList().front().get();
  using Line = TutorialEntityConversationTarget::Conversation;
  struct Case {
    ScriptTarget target;
    bool running;
    std::string expected;
  };
  const std::string format = Text("str_stage_loading");  // "Welcome to {0}"
  // Without the placeholder, find would return npos and the replace below would throw instead of
  // failing the test cleanly.
  ASSERT_NE(format.find("{0}"), std::string::npos);
  std::string named = format;
  named.replace(named.find("{0}"), 3, Text(theme->name()));
  // SeasonalName puts the theme's name into the format, SeasonalDesc ignores the line's own text
  // and gives the theme's description, and both are empty without a theme. None and an unknown
  // value, here 7, give the text with its "{0}" untouched, whether or not a theme is running.
  for (const Case& c : {Case{ScriptTarget::SeasonalName, true, named}, Case{ScriptTarget::SeasonalName, false, ""},
                        Case{ScriptTarget::SeasonalDesc, true, Text(theme->tutorial_desc())},
                        Case{ScriptTarget::SeasonalDesc, false, ""}, Case{ScriptTarget::None, false, format},
                        Case{static_cast<ScriptTarget>(7), true, format}}) {
    // Packs both inputs into one number: target 7 with a running theme reads 71.
    SCOPED_TRACE(static_cast<int>(c.target) * 10 + c.running);
    root->SeasonalSystem().ThemeTd = c.running ? theme : nullptr;
    Line line;
    line.Script = "str_stage_loading";
    line.target = c.target;
    EXPECT_EQ(line.GetScript(), c.expected);
  }
  // Through the step, read from the template; the empty line still waits for its release.
  root->SeasonalSystem().ThemeTd = nullptr;
  engine::Ref<TutorialEntity> talk(Begin(WithFrame(Talk(
      R"({"Script": "str_stage_loading", "isShowImg": true, "target": "SeasonalName"})", "TutorialEntityConversationTarget"))));
  ASSERT_TRUE(talk);
  EXPECT_EQ(Shown(), "");
  game->host.Step(kSecond + 2);
  EXPECT_FALSE(Finished(talk));
  Tap();
  EXPECT_TRUE(Finished(talk));
}

// A target that is not registered is no error for a highlight: the mask stays off, hTarget stays
// empty, no warning is given and the line runs as usual.
TEST_F(ConversationSteps, AHighlightIsPlacedOnItsTargetOrLeftOut) {
  struct Case {
    int highlightID;
    bool placed;
  };
  for (const Case c : {Case{3, true}, Case{23, false}}) {  // the office; an unregistered one
    SCOPED_TRACE(c.highlightID);
    TutorialEntity* talk = Begin(WithFrame(R"({"type": "TutorialEntityConversation", "fields": {
        "TutoConversation": {"$ref": "Frame/Conversation"}, "highlightMask": {"$ref": "Frame/Highlight"},
        "highlightID": )" + std::to_string(c.highlightID) + R"(, "Conversations": [)" + Line("str_tuto_ok", true) + "]}}"));
    ASSERT_NE(talk, nullptr);
    auto* step = static_cast<TutorialEntityConversation*>(talk);
    ASSERT_TRUE(step->highlightMask);
    EXPECT_EQ(step->highlightMask->gameObject()->activeSelf(), c.placed);
    EXPECT_EQ(static_cast<bool>(step->hTarget), c.placed);
    EXPECT_EQ(Shown(), Text("str_tuto_ok")) << "the line does not run";
    // Two steps have to end, first the talk and then the one that holds the map, before the next
    // case can begin its own tutorial.
    FinishStep();
    Head()->curEntity->Done();
    ASSERT_TRUE(Step([&] { return !tutorial().IsActive(-1); }));
  }
  EXPECT_TRUE(warnings.empty());
}

// A told tap: a button registered on a screen of the test's own.
class ConversationClick : public ConversationSteps {
 protected:
  void SetUp() override {
    ConversationSteps::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so the check keeps this
    // one from building on a half-made fixture.
    if (HasFatalFailure()) return;
    engine::GameObject* screen = engine::GameObject::CreateWith<engine::RectTransform>("Screen");
    // On an overlay canvas positions are screen pixels, so buttonAt serves both to place the
    // button and to tap it.
    screen->AddComponent<engine::Canvas>()->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
    engine::GameObject* go = engine::GameObject::CreateWith<engine::RectTransform>("Button", screen->transform());
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    rt->SetSizeDelta({100, 100});
    rt->SetPosition({buttonAt.x, buttonAt.y, 0});
    go->AddComponent<engine::Image>();
    go->AddComponent<engine::Button>()->onClick().AddListener([this] { ++clicks; });
    // This registration is what the step with id 40 finds as its target.
    go->AddComponent<TutorialRegister>()->AddData(TutorialIdent::StudentInfoExp);
  }
  // Unlike in Talk, Conversations is a single object here and not an array: this kind of step has
  // one line. An id of 0 means no target.
  std::string Click(int id) {
    return R"({"type": "TutorialEntityConversationClick", "fields": {"TutoConversation": {"$ref": "Frame/Conversation"},
      "Conversations": )" + Line("str_tuto_ok", true) + R"(, "mask": true, "maskTrans": {"$ref": "Frame/Mask"},
      "clickobj": {"$ref": "Frame/Marker"}, "id": )" + std::to_string(id) + "}}";
  }
  engine::Vector2 buttonAt{300, 400};
  int clicks = 0;
};

// The tap follows the start directly: this step does not ask for the second that ordinary lines
// need. It also leaves the box up, where the ordinary step hides it after its last line.
TEST_F(ConversationClick, ATapOnTheTargetCompletesAndIsPassedOnWhileTheBoxStays) {
  struct Case {
    int id;
    int clicks;  // without a target any tap completes, and nothing takes it
  };
  for (const Case c : {Case{40, 1}, Case{0, 0}}) {
    SCOPED_TRACE(c.id);
    // The same button serves both cases, so the count starts again for each.
    clicks = 0;
    engine::Ref<TutorialEntity> talk(Begin(WithFrame(Click(c.id))));
    ASSERT_TRUE(talk);
    EXPECT_TRUE(BoxShown());
    EXPECT_EQ(Shown(), Text("str_tuto_ok"));
    if (c.id != 0) {
      Tap({900, 1500});
      EXPECT_FALSE(Finished(talk)) << "a tap beside the target counted";
    }
    Tap(c.id != 0 ? buttonAt : engine::Vector2{900, 1500});
    EXPECT_TRUE(Finished(talk));
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_TRUE(BoxShown()) << "the box went with the tap";
    EXPECT_FALSE(Head()->transform()->Find("Frame/Mask")->gameObject()->activeSelf());
    // The step that holds the map is current by now; ending it closes the tutorial before the next
    // case.
    Head()->curEntity->Done();
    ASSERT_TRUE(Step([&] { return !tutorial().IsActive(-1); }));
  }
  EXPECT_TRUE(warnings.empty());
}

// Nothing is tapped, so reaching "Hold" shows that the step completed by itself. A target that
// cannot be found must not leave the player stuck.
TEST_F(ConversationClick, AnUnregisteredTargetCompletesAtOnceSayingSo) {
  user().Tutorial.Remove(1);
  ServeText(WithFrame(Click(23)), 1);
  tutorial().StartTutorial(1, false);
  ASSERT_TRUE(Step([&] { return Head() && Head()->curEntity && Head()->curEntity->gameObject()->name() == "Hold"; }));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("not registered"), std::string::npos) << warnings[0];
}

// A holding step follows in the template and would keep a loaded map active. That no tutorial is
// active therefore shows that the template was turned down, not that the step was skipped.
TEST_F(ConversationSteps, AStepWithoutABoxIsRefused) {
  user().Tutorial.Remove(1);
  ServeText(WithFrame(R"({"type": "TutorialEntityConversation", "fields": {"Conversations": [)" + Line("str_tuto_ok", true) + "]}}"), 1);
  tutorial().StartTutorial(1, false);
  game->host.Step(5);
  EXPECT_FALSE(tutorial().IsActive(-1));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("TutoConversation"), std::string::npos) << warnings[0];
}

// ---- The bubble over a followed student

class FollowBubble : public ConversationSteps {
 protected:
  // The frame's bubble, following the first tutorial student, already heading for order 2.
  TutorialObjectBubbleScript* Follow() {
    // Students are made on the first call in a test only. Each later call takes the next one,
    // because a case may have sent the previous student back to its pool.
    if (next == 0) MakeTutorialStudents();
    if (HasFatalFailure() || next >= Stage()->tutorialStudent.size()) return nullptr;
    // The holding step comes first and keeps the frame up; the empty talk after it is never
    // reached while the bubble is watched.
    if (!Begin(WithFrame(Talk(""), true))) return nullptr;
    engine::Transform* t = Head()->transform()->Find("Frame/FollowBubble");
    auto* bubble = t ? t->gameObject()->GetComponent<TutorialObjectBubbleScript>() : nullptr;
    if (!bubble || !bubble->bubbleObj) return nullptr;
    student = Stage()->tutorialStudent[next++].Get();
    // Order 2 is past the first room, so the bubble's delay runs from StartFollow on.
    student->CurTargetOrder = 2;
    bubble->StartFollow(student, student->GetResultTrans(), nullptr);
    return bubble;
  }
  // Frames until `done` holds, at most `frames`; -1 when it did not.
  int FramesUntil(const std::function<bool()>& done, int frames) {
    // The condition is checked before any frame runs, so 0 means it held already. With frames = 2
    // it is checked at the start, after one frame and after two.
    for (int i = 0; i <= frames; ++i) {
      if (done()) return i;
      game->host.Step();
    }
    return -1;
  }
  InGameStudent* student = nullptr;
  // Index of the next student not yet followed in this test.
  size_t next = 0;
};

TEST_F(FollowBubble, ShowsOverTheStudentAfterAMomentAndGoesAFewSecondsLater) {
  TutorialObjectBubbleScript* bubble = Follow();
  ASSERT_NE(bubble, nullptr);
  EXPECT_TRUE(bubble->gameObject()->activeSelf());
  EXPECT_FALSE(bubble->bubbleObj->activeSelf());
  const int shown = FramesUntil([&] { return bubble->bubbleObj->activeSelf(); }, 3 * kSecond);
  // 1.2 s is 72 frames, give or take 2. A bubble that never shows gives -1, which is far outside
  // the range.
  EXPECT_NEAR(shown, 1.2 * kSecond, 2);
  engine::Camera* camera = TutorialEntity::MainCamera();
  ASSERT_NE(camera, nullptr);
  game->host.Step(30);
  // The student's position is read after the 30 frames, so the bubble has to keep up with it and
  // not merely start in the right place.
  const engine::Vector3 at = camera->WorldToScreenPoint(student->GetResultTrans()->position());
  EXPECT_NEAR(bubble->transform()->position().x, at.x, 0.5);
  EXPECT_NEAR(bubble->transform()->position().y, at.y, 0.5);
  // Counted from the frame the bubble showed: the 30 frames above plus the rest, expected near 2.5
  // * 60 + 1 = 151. If it never goes, the sum is 29 and the check fails.
  const int gone = 30 + FramesUntil([&] { return !bubble->gameObject()->activeSelf(); }, 4 * kSecond);
  EXPECT_NEAR(gone, 2.5 * kSecond + 1, 2);
}

// The delay does not run while the order is 1. After 180 idle frames, more than twice the delay,
// the full 72 frames still have to pass once the order becomes 2.
TEST_F(FollowBubble, WaitsWhileTheStudentIsStillAtTheFirstRoom) {
  TutorialObjectBubbleScript* bubble = Follow();
  ASSERT_NE(bubble, nullptr);
  student->CurTargetOrder = 1;
  game->host.Step(3 * kSecond);
  EXPECT_FALSE(bubble->bubbleObj->activeSelf());
  EXPECT_TRUE(bubble->gameObject()->activeSelf());
  student->CurTargetOrder = 2;
  EXPECT_NEAR(FramesUntil([&] { return bubble->bubbleObj->activeSelf(); }, 3 * kSecond), 1.2 * kSecond, 2);
}

TEST_F(FollowBubble, AStudentBackInItsPoolEndsTheFollow) {
  struct Case {
    int framesBefore;  // from StartFollow to the student leaving
    int framesAfter;   // until the bubble must be off
  };
  // Before the bubble shows, it never shows; while it shows, it goes at once.
  for (const Case c : {Case{10, 70}, Case{2 * kSecond, 2}}) {
    SCOPED_TRACE(c.framesBefore);
    TutorialObjectBubbleScript* bubble = Follow();
    ASSERT_NE(bubble, nullptr);
    game->host.Step(c.framesBefore);
    const bool wasShown = bubble->bubbleObj->activeSelf();
    // Destroy sends the student back to the pool: its object is switched off but still exists, so
    // the pointer can be used in the next line.
    student->Destroy();
    ASSERT_FALSE(student->gameObject()->activeInHierarchy());
    for (int i = 0; i < c.framesAfter; ++i) {
      game->host.Step();
      // Only a bubble that had not shown yet must stay hidden throughout; one already showing may
      // still be up in the first frame.
      if (!wasShown) {
        ASSERT_FALSE(bubble->bubbleObj->activeSelf()) << "shown over a student who left";
      }
    }
    EXPECT_FALSE(bubble->gameObject()->activeSelf()) << "the bubble stays over a student who left";
    Head()->curEntity->Done();
    ASSERT_TRUE(Step([&] { return !tutorial().IsActive(-1); }));
  }
  EXPECT_TRUE(warnings.empty());
}

}  // namespace
}  // namespace Kestrune
