// Room decorations: the open levels read from names, and a control showing what a level reaches, with the
// opening effect only for a decoration reached after the first check.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "academy/world/InGameRoomDeco.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"

namespace Kestrune {
namespace {

using engine::GameObject;

// The digits are joined across the whole name, so Shelf2_10 reads as 2, 1, 0 and gives 210. A name
// without digits gives 0 quietly. 99999999999 does not fit an int, whose largest value is
// 2147483647, so it gives 0 with a warning.
TEST(RoomDecoName, TheDigitsOfTheNameReadAsOneNumber) {
  engine::HeadlessHost host;
  std::vector<std::string> warnings;
  const int logId = engine::Log::Subscribe([&](engine::LogType type, const std::string& text) {
    if (type == engine::LogType::Warning) warnings.push_back(text);
  });
  const std::vector<std::pair<std::string, int>> cases{
      {"Shelf_03", 3}, {"Shelf2_10", 210}, {"Lamp", 0}, {"Desk_99999999999", 0}};
  for (const auto& [name, level] : cases) {
    // The level is already there when AddComponent returns; no frame has to be stepped.
    auto* deco = GameObject::Create(name)->AddComponent<InGameRoomDeco>();
    EXPECT_EQ(deco->OpenLevel, level) << name;
  }
  auto* set = GameObject::Create("Shelf_07")->AddComponent<InGameRoomDeco>();
  // Calling the method directly replaces a level set by hand: 4 becomes 7.
  set->OpenLevel = 4;
  set->SetOpenLevelFromName();
  EXPECT_EQ(set->OpenLevel, 7);
  // The listener refers to locals of this test, so it has to be removed before they go out of
  // scope.
  engine::Log::Unsubscribe(logId);
  ASSERT_EQ(warnings.size(), 1u) << "only the name too long for a level";
  EXPECT_NE(warnings[0].find("Desk_99999999999"), std::string::npos);
}

// A control with decorations opening at 1, 2 and 3 (read from their names) and an opening effect each.
class RoomDecoControlTest : public ::testing::Test {
 protected:
  void Build(bool inactiveBefore, bool withEffects = true, bool collect = true) {
    GameObject* root = GameObject::Create("Control");
    // The root stays inactive while it is put together, so the control comes to life only at the
    // end, with its children, delay and lists in place.
    root->SetActive(false);
    for (int i = 1; i <= 3; ++i) {
      GameObject* go = GameObject::Create("Deco_" + std::to_string(i), root->transform());
      go->AddComponent<InGameRoomDeco>();
      decos.push_back(go);
      GameObject* fx = GameObject::Create("Fx_" + std::to_string(i), root->transform());
      fx->SetActive(false);
      effects.push_back(fx);
    }
    // A decoration that is switched off itself, which sets it apart from the three that are
    // inactive only through their parent. Collecting must leave it out.
    GameObject::Create("Hidden_9", root->transform())->AddComponent<InGameRoomDeco>()->gameObject()->SetActive(false);
    control = root->AddComponent<InGameRoomDecoControl>();
    control->inactiveBefore = inactiveBefore;
    control->openDelay = 0.5f;
    if (withEffects)
      for (GameObject* fx : effects) control->decoOpenList.emplace_back(fx);
    if (!collect)
      for (GameObject* go : decos) control->decoList.emplace_back(go->GetComponent<InGameRoomDeco>());
    root->SetActive(true);
  }
  // Which of the three decorations show.
  std::vector<bool> Shown() const {
    // activeSelf reads the object's own flag, so a decoration can count as shown even while the
    // control above it is inactive.
    std::vector<bool> shown;
    for (GameObject* go : decos) shown.push_back(go->activeSelf());
    return shown;
  }

  engine::HeadlessHost host;
  std::vector<GameObject*> decos;
  std::vector<GameObject*> effects;
  InGameRoomDecoControl* control = nullptr;
};

TEST_F(RoomDecoControlTest, TheControlCollectsItsActiveDecorationsInOrderWithTheirLevels) {
  Build(false);
  ASSERT_EQ(control->decoList.size(), 3u) << "the inactive decoration is left out";
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(control->decoList[i].Get()->gameObject(), decos[i]);
    EXPECT_EQ(control->decoList[i].Get()->OpenLevel, i + 1);
  }
  // Collecting is not a check: the flag stays clear until CheckDecoObj has run on a list with
  // entries.
  EXPECT_FALSE(control->firstCheck);
}

TEST_F(RoomDecoControlTest, TheFirstCheckShowsQuietlyAndALaterRiseOpensWithTheEffect) {
  struct Case {
    bool inactiveBefore;
    std::vector<bool> afterFirst, duringEffect, afterEffect;
  };
  // The first check is at level 2. With inactiveBefore only decoration 2 shows, otherwise 1 and 2
  // do. At level 3 nothing changes until the delay is over; then decoration 3 appears and, with
  // inactiveBefore, 2 goes.
  for (const Case& c : {Case{false, {true, true, false}, {true, true, false}, {true, true, true}},
                        Case{true, {false, true, false}, {false, true, false}, {false, false, true}}}) {
    SCOPED_TRACE(c.inactiveBefore ? "inactiveBefore" : "every reached one stays");
    // Build appends to both lists, so without clearing them Shown() would report six decorations
    // in the second case.
    decos.clear(), effects.clear();
    Build(c.inactiveBefore);
    EXPECT_EQ(control->CheckDecoObj(2), -1);
    EXPECT_EQ(Shown(), c.afterFirst);
    EXPECT_TRUE(control->firstCheck);
    EXPECT_EQ(control->lastOpenObj.Get(), decos[1]);

    // The result is the index in decoList, so level 3 gives 2. The first check gave -1 because it
    // shows what is reached without a reveal.
    EXPECT_EQ(control->CheckDecoObj(3), 2);
    EXPECT_EQ(Shown(), c.duringEffect);
    EXPECT_TRUE(effects[2]->activeSelf()) << "the effect restarted";
    host.StepSeconds(0.3);
    EXPECT_EQ(Shown(), c.duringEffect) << "before openDelay";
    // 0.3 + 0.4 = 0.7 s have now passed, beyond the 0.5 s of openDelay.
    host.StepSeconds(0.4);
    EXPECT_EQ(Shown(), c.afterEffect);

    EXPECT_EQ(control->CheckDecoObj(3), -1) << "the same level again reveals nothing";
    EXPECT_EQ(Shown(), c.afterEffect);
  }
}

// What counts is that the level reaches a different decoration, not that it rises. Going from 3 to
// 1 reveals index 0, and after the delay 2 and 3 are hidden.
TEST_F(RoomDecoControlTest, ALowerLevelAfterTheFirstCheckIsARevealToo) {
  Build(false);
  control->CheckDecoObj(3);
  EXPECT_EQ(control->CheckDecoObj(1), 0);
  host.StepSeconds(0.6);
  EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
}

TEST_F(RoomDecoControlTest, WithoutAnEffectOrOnAnInactiveControlTheDecorationShowsAtOnce) {
  Build(false, /*withEffects=*/false, /*collect=*/false);
  control->CheckDecoObj(1);
  // No frame is stepped before the next check: without an effect there is nothing to wait for, so
  // the delay is skipped.
  EXPECT_EQ(control->CheckDecoObj(2), 1) << "no effect entry: still a reveal the room can focus on";
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, false}));

  control->gameObject()->SetActive(false);
  // The decoration still shows, but the result is -1, unlike the missing effect above, which still
  // gives the index.
  EXPECT_EQ(control->CheckDecoObj(3), -1) << "no routine on an inactive control, no camera move";
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true}));
}

// The flag stays clear too, so a check with nothing in the list is not taken for the first one.
TEST(RoomDecoControlEmpty, AnEmptyListRevealsNothingAndTouchesNothing) {
  engine::HeadlessHost host;
  auto* control = GameObject::Create("Control")->AddComponent<InGameRoomDecoControl>();
  EXPECT_EQ(control->CheckDecoObj(5), -1);
  EXPECT_FALSE(control->firstCheck);
}

}  // namespace
}  // namespace Kestrune
