/*
 * Exercises SpriteAnimation by filling animations on an inactive object, activating it, and
 * reading back the sprite shown, the running time and the reported changes. Most tests build the
 * object through Figure and check it through Shown, which reads the renderer that Figure stored.
 * Tests that need exact timing disable the component and call PlayFrame themselves, so no engine
 * update adds time in between. The tests of the enabled component and of the coroutine step the
 * headless host with a fixed delta instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "academy/world/SpriteAnimation.h"
#include "engine/base/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteRenderer.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Kestrune {
namespace {

using Frames = std::vector<float>;

// Builds named sprites and animations and records what the component shows. The sprites, the
// renderer pointer and the change list are shared state, and gtest makes a new fixture for each
// test, so none of it carries over.
class SpriteAnimationTest : public ::testing::Test {
 protected:
  // The 40 by 80 rectangle and the pivot (0.5, 0.25) are read back in the UI mode test. The vector
  // holds a reference to the sprite, so it lives as long as the fixture.
  std::shared_ptr<engine::Sprite> MakeSprite(const std::string& name) {
    auto s = std::make_shared<engine::Sprite>(name, engine::SpriteRect{0, 0, 40, 80}, engine::Vector2{0.5f, 0.25f});
    sprites.push_back(s);
    return s;
  }
  // Frame names are the animation name plus the index, so "idle" gives idle0, idle1 and so on, and
  // the second frame of "Idle_1" is "Idle_11". The values are frame durations; their running
  // totals are left to the component.
  SpriteAnimation::AnimationInfo Animation(const std::string& name, const Frames& times, bool loop = true,
                                           const std::string& next = "") {
    SpriteAnimation::AnimationInfo info;
    info.aniName = name;
    info.loop = loop;
    info.nextAniName = next;
    for (size_t i = 0; i < times.size(); ++i) {
      SpriteAnimation::AniSpriteInfo frame;
      frame.frameTime = times[i];
      frame.sprite = MakeSprite(name + std::to_string(i));
      info.list.push_back(frame);
    }
    return info;
  }
  // An inactive figure: the test fills its animations, then activates it (creation and enabling run then).
  SpriteAnimation* Figure(std::vector<SpriteAnimation::AnimationInfo> infos, const std::string& first = "idle") {
    engine::GameObject* go = engine::GameObject::Create("Figure");
    go->SetActive(false);
    renderer = go->AddComponent<engine::SpriteRenderer>();
    auto* ani = go->AddComponent<SpriteAnimation>();
    ani->srenderer = renderer;
    ani->infos = std::move(infos);
    ani->OnAwakePlayAniName = first;
    // Off by default here so that a loop end makes no random switch; the test that wants the
    // switch turns it on after seeding the generator.
    ani->IsRandomPlayer = false;
    ani->OnChangeSprite = [this](engine::Sprite* s) { changes.push_back(s ? s->name() : "none"); };
    go->SetActive(true);
    return ani;
  }
  // Needs Figure to have run first, because renderer is null until then.
  std::string Shown() const { return renderer->sprite() ? renderer->sprite()->name() : "none"; }

  engine::HeadlessHost host;
  std::vector<std::shared_ptr<engine::Sprite>> sprites;
  engine::SpriteRenderer* renderer = nullptr;
  std::vector<std::string> changes;
};

TEST_F(SpriteAnimationTest, CreationSumsTheFrameTimesAndEnablingPlaysTheFirstFrame) {
  SpriteAnimation* ani = Figure({Animation("idle", {0.1f, 0.2f, 0.1f}), Animation("walk", {0.5f})});
  const auto& idle = ani->infos[0];
  // Section times are running totals: 0.1, then 0.1 + 0.2 = 0.3, then 0.3 + 0.1 = 0.4. The last
  // one equals the animation's whole play time.
  EXPECT_FLOAT_EQ(idle.list[0].sectionTime, 0.1f);
  EXPECT_FLOAT_EQ(idle.list[1].sectionTime, 0.3f);
  EXPECT_FLOAT_EQ(idle.list[2].sectionTime, 0.4f);
  EXPECT_FLOAT_EQ(idle.TotalPlayTime, 0.4f);
  EXPECT_FLOAT_EQ(ani->GetAniPlayTime("idle"), 0.4f);
  EXPECT_FLOAT_EQ(ani->GetAniPlayTime("walk"), 0.5f);
  EXPECT_FLOAT_EQ(ani->GetAniPlayTime("jump"), 0) << "a name no animation has";
  EXPECT_EQ(ani->GetFirstAniName(), "idle");
  EXPECT_EQ(ani->CurAniName(), "idle");
  EXPECT_TRUE(ani->isPlay);
  EXPECT_EQ(Shown(), "idle0");
  EXPECT_TRUE(changes.empty()) << "the first frame of a Play is not a change";
}

TEST_F(SpriteAnimationTest, FramesAdvanceByTheirEndTimesOneAtMostPerCallAndLoopWithTheOvershoot) {
  // Times that add up exactly in floats: frame ends at 0.125, 0.375 and 0.5.
  SpriteAnimation* ani = Figure({Animation("idle", {0.125f, 0.25f, 0.125f})});
  ani->SetEnabled(false);  // driven by hand below
  struct Step {
    const char* shown;
    float deltaAfter;
  };
  // 0.0625 a call; a frame end is compared before the call's time is added.
  const std::vector<Step> steps = {
      {"idle0", 0.0625f}, {"idle0", 0.125f}, {"idle0", 0.1875f}, {"idle1", 0.25f}, {"idle1", 0.3125f},
      {"idle1", 0.375f},  {"idle1", 0.4375f}, {"idle2", 0.5f},   {"idle2", 0.5625f},
      // Past the end: the first frame again, the overshoot kept, this call's time not added.
      {"idle0", 0.0625f},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    // A frame changes when the time is past its end, not at it. The third call starts at exactly
    // 0.125 and still shows idle0; the fourth starts at 0.1875 and moves to idle1. The last call
    // starts at 0.5625, past 0.5, and keeps 0.5625 - 0.5 = 0.0625.
    ani->PlayFrame(0.0625f);
    EXPECT_EQ(Shown(), steps[i].shown) << "call " << i;
    EXPECT_FLOAT_EQ(ani->deltaTime, steps[i].deltaAfter) << "call " << i;
  }
  EXPECT_EQ(changes, (std::vector<std::string>{"idle1", "idle2", "idle0"}));

  // A frame time longer than the whole animation still moves one frame a call.
  ani->Play("idle");
  // Drops the three changes of the first run, so that the comparison below sees the long calls
  // alone.
  changes.clear();
  // Play has set the time to 0, so the first call just adds 1. The second finds 1 past the end at
  // 0.5 and restarts with 0.5 left. The third finds 0.5 past 0.125 and moves to idle1, adding 1.
  // The fourth restarts with 1.5 - 0.5 = 1. The restart in the second call is reported as a change
  // although idle0 was already showing.
  const std::vector<Step> longSteps = {{"idle0", 1}, {"idle0", 0.5f}, {"idle1", 1.5f}, {"idle0", 1}};
  for (size_t i = 0; i < longSteps.size(); ++i) {
    ani->PlayFrame(1);
    EXPECT_EQ(Shown(), longSteps[i].shown) << "long call " << i;
    EXPECT_FLOAT_EQ(ani->deltaTime, longSteps[i].deltaAfter) << "long call " << i;
  }
  EXPECT_EQ(changes, (std::vector<std::string>{"idle0", "idle1", "idle0"}));
}

TEST_F(SpriteAnimationTest, TheEndOfAnAnimationChainsHoldsOrCallsBack) {
  SpriteAnimation* ani = Figure({Animation("idle", {0.1f, 0.1f}), Animation("once", {0.1f, 0.1f}, false, "idle"),
                                 Animation("hold", {0.1f, 0.1f}, false)},
                                "once");
  ani->SetEnabled(false);
  // The time runs 0.08, 0.16, then 0.24 as the third call moves to the second frame. The fourth
  // call starts past the total of 0.2 and plays "idle".
  for (int i = 0; i < 4; ++i) ani->PlayFrame(0.08f);
  EXPECT_EQ(ani->CurAniName(), "idle") << "a non-looping animation plays its next one";
  EXPECT_EQ(Shown(), "idle0");

  ani->Play("hold");
  // After three calls the time is 0.24. The seven calls after that find it past 0.2 with no next
  // animation, so it stays at 0.24, which the bounds below enclose.
  for (int i = 0; i < 10; ++i) ani->PlayFrame(0.08f);
  EXPECT_EQ(ani->CurAniName(), "hold");
  EXPECT_EQ(Shown(), "hold1") << "the last frame stays";
  EXPECT_TRUE(ani->isPlay);
  EXPECT_GT(ani->deltaTime, 0.2f);
  EXPECT_LT(ani->deltaTime, 0.3f) << "no time is added at the end";

  ani->Play("idle");
  int completions = 0;
  // The fourth call reaches the end and runs the callback. The six calls after it must not run it
  // again, as the count of 1 checks.
  for (int i = 0; i < 10; ++i) ani->PlayFrame(0.08f, [&] { ++completions; });
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(ani->isPlay) << "the callback replaces the loop";
  EXPECT_EQ(Shown(), "idle1");
}

TEST_F(SpriteAnimationTest, ALoopBreaksIntoTheSecondIdleAtRandomOnlyWhenAllowed) {
  SpriteAnimation* ani = Figure({Animation("idle", {0.1f}), Animation("Idle_2", {0.1f}, false, "idle")});
  ani->SetEnabled(false);
  // A loop end uses up a call without adding time, so 0.06 a call over 0.1 seconds gives about 150
  // loop ends here, plenty of chances for an unwanted switch.
  for (int i = 0; i < 400; ++i) ani->PlayFrame(0.06f);
  EXPECT_EQ(ani->CurAniName(), "idle") << "IsRandomPlayer false never switches";

  // The draws the loop ends make, replayed from the same seed: the first one below 15 switches.
  engine::Random::SetDefaultSeed(99);
  // Nothing else may draw from the default generator between the seeding and the loop below, or
  // the two sequences would no longer line up.
  engine::Random replay(99);
  int loopsBeforeSwitch = 0;
  while (replay.Range(0, 100) >= 15) ++loopsBeforeSwitch;
  ani->IsRandomPlayer = true;
  ani->Play("idle");
  int loops = 0;
  // The limit of 10000 calls ends the test with a failure, not a hang, if the switch does not
  // come.
  for (int i = 0; i < 10000 && ani->CurAniName() == "idle"; ++i) {
    const float before = ani->deltaTime;
    ani->PlayFrame(0.06f);
    // An ordinary call raises the time by 0.06, so a lower time means that the total was
    // subtracted. The name check leaves out the call that switches, just as the replay leaves out
    // the draw below 15.
    if (ani->CurAniName() == "idle" && ani->deltaTime < before) ++loops;  // a loop end that stayed
  }
  EXPECT_EQ(ani->CurAniName(), "Idle_2");
  EXPECT_EQ(loops, loopsBeforeSwitch);
  EXPECT_FLOAT_EQ(ani->deltaTime, 0) << "the switch starts Idle_2 from its start";
}

TEST_F(SpriteAnimationTest, UnknownNamesStoppedFirstFramesAndAddedSprites) {
  SpriteAnimation* ani = Figure({Animation("idle", {0.1f, 0.1f}), Animation("walk", {0.1f, 0.1f})});
  ani->SetEnabled(false);
  ani->PlayFrame(0.15f);
  ani->PlayFrame(0.15f);
  EXPECT_EQ(Shown(), "idle1");
  // The second call above left the time at 0.3 on idle1. An unknown name still resets the index
  // and the time to 0, while the name and the visible sprite stay, so the index and the picture
  // differ until a frame is set again.
  ani->Play("jump");
  EXPECT_EQ(ani->CurAniName(), "idle") << "an unknown name keeps the animation";
  EXPECT_EQ(ani->playListSpriteIdx, 0);
  EXPECT_FLOAT_EQ(ani->deltaTime, 0);
  EXPECT_EQ(Shown(), "idle1") << "and the frame it showed";

  // This clears the current name and points curSpriteInfo at walk0, but the renderer keeps idle1.
  // With no current name the next PlayFrame adds its 0.5 and changes no frame.
  ani->StopFirstSprite("walk");
  EXPECT_EQ(ani->CurAniName(), "");
  EXPECT_EQ(ani->curSpriteInfo, &ani->infos[1].list[0]);
  ani->PlayFrame(0.5f);
  EXPECT_FLOAT_EQ(ani->deltaTime, 0.5f) << "without an animation only the time runs";
  EXPECT_EQ(Shown(), "idle1");

  ani->Play("walk");
  auto extra = MakeSprite("extra");
  // The sprites are appended to the two existing frames at 0.1 each, so the total grows from 0.2
  // to 0.4. Growing can move the frames in memory, so curSpriteInfo is compared with the address
  // of the first frame as it is afterwards.
  ani->SetSprite("walk", {extra, extra});
  EXPECT_EQ(ani->infos[1].list.size(), 4u);
  EXPECT_FLOAT_EQ(ani->infos[1].list[3].frameTime, 0.1f);
  EXPECT_FLOAT_EQ(ani->infos[1].TotalPlayTime, 0.4f);
  EXPECT_EQ(ani->curSpriteInfo, &ani->infos[1].list[0]) << "the shown frame survives the list growing";

  ani->SetForceAniName("walk");
  EXPECT_FALSE(ani->IsRandomPlayer);
  ani->gameObject()->SetActive(false);
  ani->gameObject()->SetActive(true);
  EXPECT_EQ(ani->CurAniName(), "walk") << "enabling plays the forced name";
}

TEST_F(SpriteAnimationTest, EnabledItAdvancesEveryFrameAndFeverSwitchesTheIdle) {
  SpriteAnimation* ani = Figure({Animation("Idle_1", {0.1f, 0.1f}), Animation("Idle_2", {0.1f, 0.1f})}, "Idle_1");
  host.SetFixedDelta(0.06);
  // The steps bring the time to 0.06 and 0.12, and the third finds 0.12 past 0.1 and moves on to
  // frame 1 of Idle_1.
  host.Step(3);
  EXPECT_EQ(Shown(), "Idle_11");
  ani->SetFever(true);
  EXPECT_EQ(ani->CurAniName(), "Idle_2");
  EXPECT_FALSE(ani->IsRandomPlayer);
  // Random switching comes on here although Figure had turned it off, so ending the fever sets the
  // flag outright and does not bring back its earlier value.
  ani->SetFever(false);
  EXPECT_EQ(ani->OnAwakePlayAniName, "Idle_1");
  EXPECT_TRUE(ani->IsRandomPlayer);
}

TEST_F(SpriteAnimationTest, InUIModeTheImageTakesTheSpriteItsSizeAndPivot) {
  engine::GameObject* go = engine::GameObject::Create("Badge");
  go->SetActive(false);
  engine::GameObject* imageObject = engine::GameObject::CreateWith<engine::RectTransform>("Img", go->transform());
  auto* img = imageObject->AddComponent<engine::Image>();
  auto* rt = imageObject->GetComponent<engine::RectTransform>();
  // A position other than zero, so that the check for (0, 0) below proves that showing the sprite
  // resets it.
  rt->SetAnchoredPosition({30, 40});
  auto* ani = go->AddComponent<SpriteAnimation>();
  ani->uiImg = img;
  ani->infos = {Animation("idle", {0.1f, 0.1f})};
  ani->OnAwakePlayAniName = "idle";
  // Set before the activation, because enabling already plays the first frame and has to send it
  // to the image. No sprite renderer is assigned in this test.
  ani->UIMode = true;
  go->SetActive(true);
  ASSERT_NE(img->sprite(), nullptr);
  EXPECT_EQ(img->sprite()->name(), "idle0");
  EXPECT_EQ(rt->rect().width, 40);
  EXPECT_EQ(rt->rect().height, 80);
  EXPECT_FLOAT_EQ(rt->pivot().x, 0.5f);
  EXPECT_FLOAT_EQ(rt->pivot().y, 0.25f);
  EXPECT_FLOAT_EQ(rt->anchoredPosition().x, 0);
  EXPECT_FLOAT_EQ(rt->anchoredPosition().y, 0);
  EXPECT_TRUE(imageObject->activeSelf());

  ani->SetUIMode(false, nullptr);
  EXPECT_FALSE(imageObject->activeSelf()) << "the image shows only in UI mode";
}

TEST_F(SpriteAnimationTest, WaitOneFrameWaitsHalfASecondOfRealTime) {
  SpriteAnimation* ani = Figure({Animation("idle", {0.1f})});
  int called = 0;
  ani->StartCoroutine(ani->WaitOneFrame([&] { ++called; }));
  host.SetFixedDelta(0.1);
  // Four steps make 0.4 seconds, short of the half second, and two more make 0.6. The test makes
  // no check at 0.5 itself, where rounding could decide the result.
  host.Step(4);
  EXPECT_EQ(called, 0);
  host.Step(2);
  EXPECT_EQ(called, 1);
}

}  // namespace
}  // namespace Kestrune
