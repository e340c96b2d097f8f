// The academy's floating world widgets on the shipped templates, in a booted game: placement and tracking, the
// animated hide and its state hook, the progress bars, the catnap bar's wake-up, the cooldown label and the
// manager badge against the real manager, potion and class records.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "academy/economy/ManagerSystem.h"
#include "academy/screens/PopupManagerInfo.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameCatnapProgressUI.h"
#include "academy/world/InGameCooldownUI.h"
#include "academy/world/InGameManagerInfo.h"
#include "academy/world/InGameRoomWorkTimeUI.h"
#include "academy/world/InGameTextUI.h"
#include "core/config/Config.h"
#include "core/tables/ManagerTables.h"
#include "core/ui/UISystem.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/ClassData.h"
#include "player/ManagerData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;

// The boot counts as finished only when all of this holds together: an academy with a live stage,
// the in-game part ready, its opening popups done and no loading on show. The academy is tested
// first because the stage is read through it.
bool InMainMode(const GameRoot& root) {
  const InGameSystem& inGame = root.InGameSystem();
  const auto* academy = inGame.GetInGame<InGameAcademy>();
  return academy && academy->stage.Get() && inGame.ReadyInGame() && !inGame.inInitPopups && inGame.InitPopupDone &&
         !root.IsAnyLoadingActive();
}

class FloatingWidgets : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.player = folder.path() / "player";
    game = std::make_unique<GameBoot>(settings);
    ASSERT_TRUE(game->Boot()) << (game->root() ? game->root()->StartUpError() : "no root");
    root = game->root();
    // Steps frames until the academy is playable, and fails the set-up if that takes more than
    // 900.
    ASSERT_TRUE(game->host.StepUntil([&] { return InMainMode(*root); }, 900));
    anchor = GameObject::Create("Anchor");
    anchor->transform()->SetPosition({2, 3, 0});
  }

  template <class T>
  T* Load(float scale = 1.0f) {
    // Stays null if the widget has not arrived within 30 steps, so callers assert the result
    // before using it. The callback may come during the call or in a later frame; both end up
    // here.
    T* got = nullptr;
    root->UISystem().LoadFloatingUI<T>([&got](T* widget) { got = widget; }, false, scale);
    game->host.StepUntil([&] { return got != nullptr; }, 30);
    return got;
  }
  // Looks an object up by name. The tests use it for the group that holds all widgets of one kind,
  // which carries the name of the widget's type.
  Transform* Group(const char* name) const {
    GameObject* found = GameObject::Find(name);
    return found ? found->transform() : nullptr;
  }
  void Step(int frames = 1) { game->host.Step(frames); }

  // Members are destroyed in reverse order, so the game goes down before the folder that holds its
  // player data. Keep the folder declared ahead of the game.
  boottest::TempFolder folder{"kr_floating_widgets"};
  BootSettings settings;
  std::unique_ptr<GameBoot> game;
  GameRoot* root = nullptr;
  GameObject* anchor = nullptr;
};

TEST_F(FloatingWidgets, EveryKindComesFromItsTemplateUnderItsLayerInDepthOrder) {
  engine::Canvas* world = root->UISystem().WorldCanvas();
  ASSERT_TRUE(world);
  // Made lowest last: the depth order still puts the work-time bars (20) over the catnap bars (2).
  auto* work = Load<InGameRoomWorkTimeUI>();
  auto* focus = Load<InGameFocusProgressUI>();
  auto* catnap = Load<InGameCatnapProgressUI>();
  auto* cooldown = Load<InGameCooldownUI>();
  auto* label = Load<InGameTextUI>();
  auto* badge = Load<InGameManagerInfo>();
  ASSERT_TRUE(work && focus && catnap && cooldown && label && badge);

  EXPECT_TRUE(work->progressImg && focus->progressImg && catnap->progressImg && catnap->wakeUpBtn && catnap->Ani);
  EXPECT_TRUE(cooldown->text && cooldown->rootObj && label->text);
  EXPECT_TRUE(badge->btn && badge->silhouetteObj && badge->bubbleRoot && badge->levelUpArrowObj && badge->potionObj &&
              badge->percentRoot && badge->percentText && badge->percentImage && badge->Ani);

  // Three levels: the widget sits in the group of its kind, and the groups of the progress bars
  // share the WorldProgress parent, while the other kinds' groups hang directly from the world
  // canvas.
  Transform* progress = Group("InGameRoomWorkTimeUI")->parent();
  ASSERT_TRUE(progress);
  EXPECT_EQ(progress->gameObject()->name(), "WorldProgress");
  EXPECT_EQ(Group("InGameCatnapProgressUI")->parent(), progress);
  EXPECT_EQ(Group("InGameFocusProgressUI")->parent(), progress);
  // A lower sibling index lies underneath. The catnap bar was loaded after both other bars, so
  // load order alone would have put it on top.
  EXPECT_LT(Group("InGameCatnapProgressUI")->GetSiblingIndex(), Group("InGameRoomWorkTimeUI")->GetSiblingIndex());
  EXPECT_LT(Group("InGameCatnapProgressUI")->GetSiblingIndex(), Group("InGameFocusProgressUI")->GetSiblingIndex());
  for (const char* name : {"InGameCooldownUI", "InGameTextUI", "InGameManagerInfo"})
    EXPECT_EQ(Group(name)->parent(), world->transform()) << name;
  EXPECT_LT(Group("InGameCooldownUI")->GetSiblingIndex(), Group("InGameManagerInfo")->GetSiblingIndex());
  EXPECT_EQ(work->transform()->parent(), Group("InGameRoomWorkTimeUI"));

  // The world canvas: at the anchor plus the template's offset.
  work->Init(anchor->transform());
  EXPECT_TRUE(work->isWorld);
  EXPECT_TRUE(engine::Approximately(work->transform()->position(), Vector3(2, 3, 0) + work->TrackingOffset));
  EXPECT_GT(work->TrackingOffset.y, 0) << "the bar sits over its anchor";
}

TEST_F(FloatingWidgets, OnlyATrackingWidgetFollowsItsAnchorEveryFrame) {
  // Two widgets of one kind on one anchor, differing only in SetTracking, so that any difference
  // in position comes from tracking.
  auto* still = Load<InGameRoomWorkTimeUI>();
  auto* moving = Load<InGameRoomWorkTimeUI>();
  ASSERT_TRUE(still && moving);
  still->Init(anchor->transform());
  moving->Init(anchor->transform());
  moving->SetTracking(true);
  const Vector3 offset = still->TrackingOffset;

  anchor->transform()->SetPosition({-4, 1, 0});
  Step();
  EXPECT_TRUE(engine::Approximately(moving->transform()->position(), Vector3(-4, 1, 0) + offset));
  EXPECT_TRUE(engine::Approximately(still->transform()->position(), Vector3(2, 3, 0) + offset)) << "stays put";
  // A direct call reads the anchor's present position once, with tracking still off.
  still->UpdatePos();
  EXPECT_TRUE(engine::Approximately(still->transform()->position(), Vector3(-4, 1, 0) + offset));

  // Its anchor gone, a tracking widget stays where it was.
  engine::Destroy(anchor);
  // Frames must run for the destroy to take effect and for the tracking widget to update without
  // its anchor.
  Step(2);
  EXPECT_TRUE(engine::Approximately(moving->transform()->position(), Vector3(-4, 1, 0) + offset));
  moving->SetTracking(false);
  EXPECT_FALSE(moving->TrackingPos);
}

TEST_F(FloatingWidgets, AnAnimatedHidePlaysOutOnceAndPutsTheWidgetAwayUnlessAShowInterruptsIt) {
  auto* badge = Load<InGameManagerInfo>();
  ASSERT_TRUE(badge);
  badge->Init(anchor->transform(), nullptr, nullptr);
  badge->Show();
  // Lets the show animation play before the hide is asked for.
  Step(30);
  int hides = 0;
  // Counts entries into the animator's Hide state rather than calls to Hide(), which is how a
  // repeated call is told from a repeated animation.
  badge->Ani->AddStateEnterListener("Hide", [&](engine::Animator&, const engine::AnimatorStateInfo&) { ++hides; });

  badge->Hide();
  Step();
  // Asked again while the first hide is still playing: it must not restart the animation, so the
  // count below stays at one.
  badge->Hide();
  EXPECT_TRUE(badge->gameObject()->activeSelf()) << "the hide plays first";
  game->host.StepSeconds(1.0);
  EXPECT_EQ(hides, 1);
  EXPECT_FALSE(badge->gameObject()->activeSelf()) << "the state hook put it away when the hide ended";

  // A show during the hide keeps it.
  badge->Show();
  Step(30);
  badge->Hide();
  Step();
  badge->Show();
  EXPECT_FALSE(badge->isHide);
  // The same second that was enough for the first hide to put the badge away. A hide still pending
  // after the Show would have switched the object off by now.
  game->host.StepSeconds(1.0);
  // The second hide did begin, so the Show interrupted a running animation and not one that had
  // yet to start.
  EXPECT_EQ(hides, 2);
  EXPECT_TRUE(badge->gameObject()->activeSelf());
  EXPECT_TRUE(badge->Ani->IsCurrentState(0, "Idle"));

  // The end of the frame, then the call.
  bool called = false;
  // Starting the coroutine must not run the callback itself; it runs within the next step.
  badge->StartCoroutine(badge->WaitOneFrame([&] { called = true; }));
  EXPECT_FALSE(called);
  Step();
  EXPECT_TRUE(called);

  // A loaded widget is released; an object of the scene is destroyed.
  engine::Ref<GameObject> loaded(badge->gameObject());
  // The references turn empty once their objects are gone, which shows that both ways of Destroy
  // end the object after a frame.
  badge->Destroy();
  GameObject* plain = GameObject::Create("PlainWidget");
  auto* bare = plain->AddComponent<InGameTextUI>();
  engine::Ref<GameObject> plainRef(plain);
  bare->Destroy();
  Step();
  EXPECT_FALSE(loaded);
  EXPECT_FALSE(plainRef);
}

TEST_F(FloatingWidgets, BarsFillTheirShareAndShowNothingForABrokenMaximum) {
  auto* work = Load<InGameRoomWorkTimeUI>();
  auto* catnap = Load<InGameCatnapProgressUI>();
  ASSERT_TRUE(work && catnap);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float cur, max, fill;
  };
  // The fill is cur / max held between 0 and 1: 2.5 of 10 gives 0.25, and 12 of 10 gives 1. A
  // maximum that is zero, negative or not finite gives 0, and so does a current value that is not
  // finite: infinity of 10 is 0, not a full bar. The {3, 0} case follows a full bar, so the zero
  // has to be written and not merely left in place.
  for (const Case& c : {Case{0, 10, 0}, Case{2.5f, 10, 0.25f}, Case{10, 10, 1}, Case{12, 10, 1}, Case{3, 0, 0},
                        Case{3, -5, 0}, Case{nan, 10, 0}, Case{3, nan, 0}, Case{inf, 10, 0}, Case{1, inf, 0}}) {
    work->SetProgress(c.cur, c.max);
    catnap->SetProgress(c.cur, c.max);
    EXPECT_FLOAT_EQ(work->progressImg->fillAmount(), c.fill) << c.cur << " of " << c.max;
    EXPECT_FLOAT_EQ(catnap->progressImg->fillAmount(), c.fill) << c.cur << " of " << c.max;
  }
}

TEST_F(FloatingWidgets, TheWakeUpTapPlaysTheHideAndItsEndWakesTheStudentOnce) {
  auto* catnap = Load<InGameCatnapProgressUI>();
  ASSERT_TRUE(catnap);
  catnap->Init(anchor->transform());
  catnap->Show();
  Step(30);
  int woken = 0;
  catnap->OnWakeUp = [&] { ++woken; };
  ASSERT_EQ(catnap->GetButtonRt(), catnap->wakeUpBtn->transform());

  // Two taps within one frame: the student must still be woken only once, when the animation ends.
  catnap->wakeUpBtn->onClick().Invoke();
  catnap->wakeUpBtn->onClick().Invoke();
  EXPECT_TRUE(catnap->Ani->IsCurrentState(0, "Hide"));
  EXPECT_EQ(woken, 0) << "not before the hide has played";
  // The end of the Hide state both calls OnWakeUp and switches the object off.
  game->host.StepSeconds(1.0);
  EXPECT_EQ(woken, 1);
  EXPECT_FALSE(catnap->gameObject()->activeSelf());

  // Shown again, a tap without an animator wakes at once.
  catnap->Show();
  // With no animator there is no end of a state to wait for, so OnClickHide wakes and hides within
  // the call. The count goes from 1 to 2, so OnWakeUp is still set after its first use.
  catnap->Ani = nullptr;
  catnap->OnClickHide();
  EXPECT_EQ(woken, 2);
  EXPECT_FALSE(catnap->gameObject()->activeSelf());
}

TEST_F(FloatingWidgets, TheCooldownLabelStepsAsideForEveryTutorialAndTakesItsTexts) {
  auto* cooldown = Load<InGameCooldownUI>();
  auto* label = Load<InGameTextUI>();
  ASSERT_TRUE(cooldown && label);
  TutorialSystem& tutorial = root->TutorialSystem();
  EXPECT_TRUE(cooldown->rootObj->activeSelf());
  // No frame is stepped between the change and the check: the label reacts inside SetValue.
  tutorial.isRunTutorial.SetValue(true);
  EXPECT_FALSE(cooldown->rootObj->activeSelf());
  tutorial.isRunTutorial.SetValue(false);
  EXPECT_TRUE(cooldown->rootObj->activeSelf());
  // One made during a tutorial starts hidden.
  tutorial.isRunTutorial.SetValue(true);
  // The label has to read the flag's present value when it is made. Listening for changes alone
  // would leave it visible until the next one.
  auto* late = Load<InGameCooldownUI>();
  ASSERT_TRUE(late);
  EXPECT_FALSE(late->rootObj->activeSelf());
  tutorial.isRunTutorial.SetValue(false);
  EXPECT_TRUE(late->rootObj->activeSelf());

  const Config* config = Config::Instance();
  ASSERT_TRUE(config);
  cooldown->SetText("12:34");
  label->SetText("hello");
  EXPECT_EQ(cooldown->text->text(), "12:34");
  EXPECT_EQ(label->text->text(), "hello");
  // The key resolves to the shipped English text, so rewording that entry means changing the
  // expected string below.
  cooldown->SetTextKey("str_next_update");
  label->SetTextKey("str_next_update");
  EXPECT_EQ(cooldown->text->text(), "Coming in a future update!");
  EXPECT_EQ(label->text->text(), cooldown->text->text());
  // The cooldown label takes the name of a configured colour, the plain label a colour value.
  cooldown->SetTextColor("TextColor_Red");
  label->SetTextColor(engine::Color(0, 0, 1, 1));
  EXPECT_EQ(cooldown->text->color(), config->GetTextColor("TextColor_Red"));
  EXPECT_EQ(label->text->color(), engine::Color(0, 0, 1, 1));

  // Only x and y take the scale; z stays 1.
  cooldown->seasonalSupplyScale = 1.5f;
  cooldown->InitSeasonalSupply();
  EXPECT_EQ(cooldown->transform()->localScale(), Vector3(1.5f, 1.5f, 1));
}

// ---- The manager badge

class ManagerBadge : public FloatingWidgets {
 protected:
  void SetUp() override {
    FloatingWidgets::SetUp();
    // A failed assertion in the base SetUp returns from that function only, so without this check
    // the lines below would go on with a root that may be null.
    if (HasFatalFailure()) return;
    user = &root->UserData();
    // Managers are opened before the badge is loaded, so each test begins with them open and one
    // that needs them closed says so.
    managerFlag = root->ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::Manager);
    manager = root->ManagerSystem().GetManagerData(101);
    room = user->mainData->StageData->GetClassData(101);
    ASSERT_TRUE(manager && room && managerFlag);
    managerFlag->SetValue(true);
    badge = Load<InGameManagerInfo>();
    ASSERT_TRUE(badge);
  }

  // Parts() fills this by position, and so do the expected values in the tests. Reordering the
  // fields means reordering all of them.
  struct Seen {
    bool silhouette, bubble, arrow, potion, percent;
    bool operator==(const Seen&) const = default;
  };
  Seen Parts() const {
    return {badge->silhouetteObj->activeSelf(), badge->bubbleRoot->activeSelf(), badge->levelUpArrowObj->activeSelf(),
            badge->potionObj->activeSelf(), badge->percentRoot->activeSelf()};
  }
  // Sets the records without the badge hearing of it.
  void Set(int level, int cards, int potions, int rate) {
    // These are the same values that an initialised badge listens to, so it can pass through mixed
    // states between the four calls. Read its parts only after the last one.
    manager->level.SetValue(level);
    manager->count.SetValue(cards);
    user->Potion.SetValue(potions);
    room->successProp.SetValue(rate);
  }

  UserDataSystem* user = nullptr;
  ContentsOpenSystem::OpenFlag managerFlag;
  std::shared_ptr<ManagerData> manager;
  std::shared_ptr<ClassData> room;
  InGameManagerInfo* badge = nullptr;
};

TEST_F(ManagerBadge, TellsWhatTheManagerNeedsOrTheRateWorthWatching) {
  const ManagerSystem& managers = root->ManagerSystem();
  // Costs are read from the table, so the cases below hold for other card and potion prices as
  // long as level 1 asks for some of both.
  const Manager_UpgradeData* first = managers.GetManagerUpTd(101, 1);
  ASSERT_TRUE(first && first->need_card() > 0 && first->need_potion() > 0) << "level 1 needs cards and potions";
  const int cards = first->need_card();
  const int potions = first->need_potion();
  int last = 1;
  // Climbs from level 1 to the row whose need_card is -1, the mark of the last level. If the rows
  // run out first, the loop ends on a level without a row and the assertion after it fails.
  while (const Manager_UpgradeData* row = managers.GetManagerUpTd(101, last)) {
    if (row->need_card() == -1) break;
    ++last;
  }
  ASSERT_TRUE(managers.GetManagerUpTd(101, last)) << "a last level with need_card -1";

  Set(1, 0, 0, 50);
  badge->Init(anchor->transform(), manager, room);
  // Replaces the shipped cuts and notify value, so the cases do not move with the balance data.
  badge->colorCut = {60, 40, 30};
  badge->manager_successrate_notify = 50;
  struct Case {
    const char* what;
    int level, cards, potions, rate;
    Seen seen;
  };
  // The flags read silhouette, bubble, arrow, potion, percent. Enough cards decide first: the
  // arrow if the potions suffice, the potion icon if not, and the rate stays hidden even at 50.
  // With cards short, the percent shows from 0 up to and including the notify value, so 50 shows
  // and 51 does not. Level 0 adds the silhouette. The last level and a level without a row show
  // nothing, even at a rate of 10.
  const Case cases[] = {
      {"can level up", 1, cards, potions, 50, {false, true, true, false, false}},
      {"cards but no potions", 1, cards, potions - 1, 50, {false, true, false, true, false}},
      {"cards short, rate at the notify value", 1, cards - 1, potions, 50, {false, true, false, false, true}},
      {"cards short, rate above it", 1, cards - 1, potions, 51, {false, false, false, false, false}},
      {"rate not worked out", 1, 0, 0, -1, {false, false, false, false, false}},
      {"not recruited", 0, 0, 0, 30, {true, true, false, false, true}},
      {"last level, everything in hand", last, 999, 9999, 10, {false, false, false, false, false}},
      {"a level with no row", last + 5, 999, 9999, 10, {false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    Set(c.level, c.cards, c.potions, c.rate);
    // Evaluates explicitly, so the result does not depend on which of the values changed since the
    // case before.
    badge->CheckState();
    EXPECT_EQ(Parts(), c.seen) << c.what;
  }

  // The rate's tier colour from the first and third cuts.
  const Config* config = Config::Instance();
  ASSERT_TRUE(config);
  struct Tier {
    int rate;
    const char* color;
  };
  // Raised to 100 so that each rate below is shown; with no cards in hand no upgrade hint takes
  // its place.
  badge->manager_successrate_notify = 100;
  // With cuts {60, 40, 30}, 60 itself is already Positive and 30 itself is Nagative. 45 and 31 are
  // both Middle although the second cut, 40, lies between them, so that cut does not affect the
  // colour.
  for (const Tier& t : {Tier{45, "SolidColor_Rate_Middle"}, Tier{60, "TextColor_Rate_Positive"},
                        Tier{90, "TextColor_Rate_Positive"}, Tier{30, "SolidColor_Rate_Nagative"},
                        Tier{31, "SolidColor_Rate_Middle"}, Tier{0, "SolidColor_Rate_Nagative"}}) {
    Set(1, 0, 0, t.rate);
    badge->CheckState();
    EXPECT_EQ(badge->percentText->text(), std::to_string(t.rate) + "%");
    EXPECT_EQ(badge->percentImage->color(), config->GetImageColor(t.color)) << t.rate;
  }
  // If both names resolved to one colour, the tier checks above would pass without telling these
  // two apart.
  EXPECT_NE(config->GetImageColor("TextColor_Rate_Positive"), config->GetImageColor("SolidColor_Rate_Middle"))
      << "the tiers are told apart";
}

TEST_F(ManagerBadge, FollowsItsRecordsAndTheOpeningOfManagersAndOpensThePopupOnlyThen) {
  // The shipped cuts and notify value, as the economy and the table hold them.
  EXPECT_EQ(badge->manager_successrate_notify, 70);
  EXPECT_EQ(badge->colorCut, (std::array<int, 3>{80, 60, 40}));

  managerFlag->SetValue(false);
  // No cards and a rate of 50, under the shipped notify value of 70: the badge would show the
  // percent if managers were open, so the empty result comes from the closed flag alone.
  Set(1, 0, 0, 50);
  badge->Init(anchor->transform(), manager, room);
  EXPECT_FALSE(badge->isContentOpen);
  EXPECT_EQ(Parts(), (Seen{false, false, false, false, false})) << "managers closed";
  badge->OnClick();
  // Gives a popup some frames to appear before its absence is checked.
  Step(5);
  EXPECT_EQ(root->UISystem().GetUI<PopupManagerInfo>(), nullptr);

  // Managers open: the badge looks again by itself.
  managerFlag->SetValue(true);
  EXPECT_TRUE(badge->isContentOpen);
  EXPECT_EQ(Parts(), (Seen{false, true, false, false, true}));
  EXPECT_EQ(badge->percentText->text(), "50%");

  // Each watched value re-evaluates it.
  const Manager_UpgradeData* first = root->ManagerSystem().GetManagerUpTd(101, 1);
  // Enough cards now but still no potions, so the potion icon replaces the percent. No CheckState
  // call is made here or below: each change has to reach the badge by itself.
  manager->count.SetValue(first->need_card());
  EXPECT_EQ(Parts(), (Seen{false, true, false, true, false}));
  user->Potion.SetValue(first->need_potion());
  EXPECT_EQ(Parts(), (Seen{false, true, true, false, false}));
  // Short of cards again, the badge falls back to the rate, and 75 is above the notify value of
  // 70, so nothing is left to show.
  manager->count.SetValue(0);
  room->successProp.SetValue(75);
  EXPECT_EQ(Parts(), (Seen{false, false, false, false, false}));
  manager->level.SetValue(0);
  EXPECT_TRUE(badge->silhouetteObj->activeSelf());

  // A tap opens the manager's popup for this manager.
  badge->btn->onClick().Invoke();
  // The popup may take several frames to load, so its arrival is awaited, for at most 60 steps.
  ASSERT_TRUE(game->host.StepUntil([&] { return root->UISystem().GetUI<PopupManagerInfo>() != nullptr; }, 60));
  EXPECT_EQ(root->UISystem().GetUI<PopupManagerInfo>()->Index, 101);

  // Gone, it hears nothing more.
  engine::Ref<GameObject> ref(badge->gameObject());
  badge->Destroy();
  Step();
  ASSERT_FALSE(ref);
  // The records outlive the badge. A listener still attached would run on a destroyed object here,
  // so getting through these three changes is itself the check.
  manager->count.SetValue(5);
  user->Potion.SetValue(3);
  room->successProp.SetValue(10);
}

}  // namespace
}  // namespace Kestrune
