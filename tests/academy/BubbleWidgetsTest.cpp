// The academy's bubbles and world icons, and the room unlock bubble, on the shipped templates in a booted
// game against the real player data: taps, icons and scales, the recruit point's campaign countdown and mood
// face, the tree box during tutorials, the head icon, and the unlock bubble's states, watches and open step.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "academy/economy/MarketingSystem.h"
#include "academy/economy/RecruitSystem.h"
#include "academy/screens/PopupHelpinfoFame.h"
#include "academy/screens/PopupMagicTree.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameBubbleBtn.h"
#include "academy/world/InGameBubbleNoBed.h"
#include "academy/world/InGameFingerUI.h"
#include "academy/world/InGameHeadFloatingIcon.h"
#include "academy/world/InGameImagineCatUI.h"
#include "academy/world/InGameLegendManagerBubbleBtn.h"
#include "academy/world/InGameMagicTreeBox.h"
#include "academy/world/InGameOpenClassUI.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/ClassData.h"
#include "player/HouseData.h"
#include "player/MarketingData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"
#include "ui/OpenEffect.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using engine::BigInteger;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;

// True once the academy has its stage, the start popups are through and no loading is active;
// before that, tests would act on a half-built scene. The academy pointer is tested first because
// the stage is read through it.
bool InMainMode(const GameRoot& root) {
  const InGameSystem& inGame = root.InGameSystem();
  const auto* academy = inGame.GetInGame<InGameAcademy>();
  return academy && academy->stage.Get() && inGame.ReadyInGame() && !inGame.inInitPopups && inGame.InitPopupDone &&
         !root.IsAnyLoadingActive();
}

// Gives a readable name even for a missing image or sprite, so a failed comparison prints "(none)"
// and the test goes on.
std::string SpriteName(const engine::Image* image) {
  return image && image->sprite() ? image->sprite()->name() : std::string("(none)");
}

class BubbleWidgets : public ::testing::Test {
 protected:
  // The player folder is set before the game is constructed from the settings. Booting and
  // reaching the main mode are fatal checks, because root, user and stage are taken from the
  // running game afterwards. The anchor at (2, 3, 0) stands in for the world object that the
  // widgets are attached to.
  void SetUp() override {
    settings.player = folder.path() / "player";
    game = std::make_unique<GameBoot>(settings);
    ASSERT_TRUE(game->Boot()) << (game->root() ? game->root()->StartUpError() : "no root");
    root = game->root();
    ASSERT_TRUE(game->host.StepUntil([&] { return InMainMode(*root); }, 900));
    user = &root->UserData();
    stage = user->mainData->StageData;
    ASSERT_TRUE(stage);
    anchor = GameObject::Create("Anchor");
    anchor->transform()->SetPosition({2, 3, 0});
  }

  // Requests the widget and steps up to 30 frames until the callback delivers it. If it has not
  // come by then the result is null, so the tests assert the pointer before using it.
  template <class T>
  T* Load(float scale = 1.0f) {
    T* got = nullptr;
    root->UISystem().LoadFloatingUI<T>([&got](T* widget) { got = widget; }, false, scale);
    game->host.StepUntil([&] { return got != nullptr; }, 30);
    return got;
  }
  // Looks a widget up by its object name, which equals its class name here, without the "(Clone)"
  // that the opening effect carries. Null when nothing of that name is found.
  Transform* Group(const char* name) const {
    GameObject* found = GameObject::Find(name);
    return found ? found->transform() : nullptr;
  }
  void Step(int frames = 1) { game->host.Step(frames); }

  // Declared before the game, so the folder outlives it: members are destroyed in reverse order
  // and the game goes first.
  boottest::TempFolder folder{"kr_bubble_widgets"};
  BootSettings settings;
  std::unique_ptr<GameBoot> game;
  GameRoot* root = nullptr;
  UserDataSystem* user = nullptr;
  std::shared_ptr<StageData> stage;
  GameObject* anchor = nullptr;
};

TEST_F(BubbleWidgets, EveryKindComesFromItsTemplateOnTheWorldCanvasInDepthOrder) {
  auto* bubble = Load<InGameBubbleBtn>();
  auto* noBed = Load<InGameBubbleNoBed>();
  auto* legend = Load<InGameLegendManagerBubbleBtn>();
  auto* tree = Load<InGameMagicTreeBox>();
  // The only widget loaded with a scale of its own; the scale check below expects LoadScale to
  // arrive as 60 on all three axes, against 1 for a plain load.
  auto* head = Load<InGameHeadFloatingIcon>(InGameHeadFloatingIcon::LoadScale);
  auto* finger = Load<InGameFingerUI>();
  auto* cat = Load<InGameImagineCatUI>();
  auto* open = Load<InGameOpenClassUI>();
  ASSERT_TRUE(bubble && noBed && legend && tree && head && finger && cat && open);
  EXPECT_TRUE(bubble->btn && bubble->icon && bubble->fillImage && bubble->minusIcon && bubble->specialStudentObj);
  EXPECT_TRUE(legend->btn && legend->amountText && tree->boxBtn && tree->rootObj && head->marketingIcon);
  EXPECT_TRUE(open->nameText && open->fameRoot && open->fameValueText && open->moneyRoot && open->moneyValueText &&
              open->moneyIconObj && open->openableObj && open->reddotObj && open->openBtn && open->Ani);
  EXPECT_EQ(open->activeObjs.size(), 1u);

  Transform* world = root->UISystem().WorldCanvas()->transform();
  for (const char* name : {"InGameBubbleBtn", "InGameBubbleNoBed", "InGameLegendManagerBubbleBtn", "InGameMagicTreeBox",
                           "InGameHeadFloatingIcon", "InGameFingerUI", "InGameImagineCatUI", "InGameOpenClassUI"})
    EXPECT_EQ(Group(name)->parent(), world) << name;
  EXPECT_EQ(Group("InGameHeadFloatingIcon")->localScale(), Vector3(60, 60, 60));
  EXPECT_EQ(Group("InGameBubbleBtn")->localScale(), Vector3(1, 1, 1));
  // Depth 1 (unlock bubble, finger) under 3 (tree box, cat) under 20 (the bubbles), whatever the order made.
  auto at = [&](const char* name) { return Group(name)->GetSiblingIndex(); };
  // A lower sibling index lies underneath. The bubble was loaded first and the unlock bubble last,
  // so sorting by load order would give the reverse of what is asked here; only ordering by depth
  // passes.
  EXPECT_LT(at("InGameOpenClassUI"), at("InGameMagicTreeBox"));
  EXPECT_LT(at("InGameFingerUI"), at("InGameImagineCatUI"));
  EXPECT_LT(at("InGameMagicTreeBox"), at("InGameBubbleBtn"));
  EXPECT_LT(at("InGameImagineCatUI"), at("InGameHeadFloatingIcon"));
}

TEST_F(BubbleWidgets, ABubbleTapRunsItsOwnersStepAndEachKindTakesItsIconAndScale) {
  auto* bubble = Load<InGameBubbleBtn>();
  ASSERT_TRUE(bubble);
  EXPECT_FLOAT_EQ(bubble->fillImage->fillAmount(), 0);
  bubble->btn->onClick().Invoke();  // no step yet: nothing
  int taps = 0;
  bubble->clickAction = [&] { ++taps; };
  bubble->btn->onClick().Invoke();
  EXPECT_EQ(taps, 1);

  // Both are switched on by hand first, so the checks after Init prove that it hides them and do
  // not just repeat the template's own state.
  bubble->minusIcon->gameObject()->SetActive(true);
  bubble->specialStudentObj->SetActive(true);
  bubble->Init(anchor->transform());
  EXPECT_FALSE(bubble->minusIcon->gameObject()->activeSelf());
  EXPECT_FALSE(bubble->specialStudentObj->activeSelf());
  EXPECT_TRUE(engine::Approximately(bubble->transform()->position(), Vector3(2, 3, 0) + bubble->TrackingOffset));

  // Three different values, so an Init that read the scale field of another kind would fail. Only
  // x and y are scaled; z is expected to stay 1.
  bubble->manageScale = 1.2f;
  bubble->promoteGuideScale = 0.8f;
  bubble->storeScale = 1.5f;
  struct Case {
    void (InGameBubbleBtn::*init)(Transform*);
    const char* sprite;
    float scale;
  };
  for (const Case& c : {Case{&InGameBubbleBtn::InitManage, "Dynamic_Icon_Manage", 1.2f},
                        Case{&InGameBubbleBtn::InitPromoteGuide, "Dynamic_Icon_ExclamationMark", 0.8f},
                        Case{&InGameBubbleBtn::InitStore, "Common_Icon_Tuition", 1.5f}}) {
    (bubble->*c.init)(anchor->transform());
    EXPECT_EQ(SpriteName(bubble->icon.Get()), c.sprite);
    EXPECT_EQ(bubble->transform()->localScale(), Vector3(c.scale, c.scale, 1)) << c.sprite;
  }

  // The legendary manager's bubble: its own tap step and the gem amount.
  auto* legend = Load<InGameLegendManagerBubbleBtn>();
  ASSERT_TRUE(legend);
  // Tapped before a step is set, which must do nothing: taps is still 1 from the first bubble, and
  // the one tap after the assignment brings it to 2.
  legend->btn->onClick().Invoke();
  legend->clickAction = [&] { ++taps; };
  legend->btn->onClick().Invoke();
  EXPECT_EQ(taps, 2);
  legend->SetGemText(5);
  EXPECT_EQ(legend->amountText->text(), LocalizeExtension::GetFormat(Config::Localize(), "str_multiple", 5));
  // The line above compares with the same formatting call and would also pass if the text held no
  // number at all, so the digit is looked for separately.
  EXPECT_NE(legend->amountText->text().find('5'), std::string::npos);
}

TEST_F(BubbleWidgets, TheRecruitBubbleCountsACampaignDownAndShowsTheStudentsMoodBetweenCampaigns) {
  MarketingSystem& marketing = root->MarketingSystem();
  RecruitSystem& recruit = root->RecruitSystem();
  auto* bubble = Load<InGameBubbleBtn>();
  ASSERT_TRUE(bubble);
  bubble->recruitScale = 1.3f;
  // Outside a campaign the bubble shows the recruit icon with an empty ring, and the mood face is
  // visible. The later part of the test returns to this same state when the campaign ends.
  bubble->InitRecruit(anchor->transform());
  EXPECT_EQ(SpriteName(bubble->icon.Get()), "Dynamic_Icon_Recruit");
  EXPECT_FLOAT_EQ(bubble->fillImage->fillAmount(), 0);
  EXPECT_TRUE(bubble->minusIcon->gameObject()->activeSelf());
  EXPECT_EQ(bubble->transform()->localScale(), Vector3(1.3f, 1.3f, 1));

  // The face by the added efficiency against the table's highest and lowest.
  int good = -1000000, bad = 1000000;
  for (const auto& row : root->Tables().GetTable<Student_Feedback_Efficiency>()->DataList()) {
    good = std::max(good, row->efficiency_value());
    bad = std::min(bad, row->efficiency_value());
  }
  // Makes sure the two half-step samples fall strictly between the extremes. With -10 and 10, for
  // example, they are -9.5 and 9.5, and both must show the dizzy face.
  ASSERT_LT(bad + 1, good);
  struct Face {
    float value;
    const char* sprite;
  };
  // The highest value and anything above it give the good face, and the lowest gives the angry
  // one. The samples half a step inside show that the outer faces start exactly at the extremes.
  for (const Face& f : {Face{static_cast<float>(good), "Common_Icon_Emoji_Good"},
                        Face{static_cast<float>(good + 5), "Common_Icon_Emoji_Good"},
                        Face{static_cast<float>(bad), "Common_Icon_Emoji_Angry"},
                        Face{static_cast<float>(bad) + 0.5f, "Common_Icon_Emoji_Dizzy"},
                        Face{static_cast<float>(good) - 0.5f, "Common_Icon_Emoji_Dizzy"}}) {
    recruit.recruitAddValue.SetValue(f.value);
    EXPECT_EQ(SpriteName(bubble->minusIcon.Get()), f.sprite) << f.value;
  }

  // Campaign 3 starts.
  const School_MarketingData* row = root->Tables().GetTable<School_Marketing>()->GetData(3);
  ASSERT_TRUE(row && row->time() > 0);
  // Index and remaining time are set before IsRun, because the bubble reacts to IsRun at once:
  // icon, duration and full ring are checked right after it with no frame in between. Campaign 3
  // shows the icon ending in 03.
  stage->MarketingData->applyIndex = 3;
  marketing.remainTime.SetValue(row->time());
  marketing.IsRun.SetValue(true);
  EXPECT_EQ(SpriteName(bubble->icon.Get()), "Dynamic_Icon_Marketing03");
  EXPECT_FLOAT_EQ(bubble->marketingDuration, static_cast<float>(row->time()));
  EXPECT_FLOAT_EQ(bubble->fillImage->fillAmount(), 1);
  EXPECT_FALSE(bubble->minusIcon->gameObject()->activeSelf()) << "no mood face during a campaign";
  marketing.remainTime.SetValue(row->time() - 1);
  EXPECT_LT(bubble->fillImage->fillAmount(), 1);
  // The ring shows the time left divided by the duration, so a campaign of 300 with 150 left gives
  // 0.5.
  marketing.remainTime.SetValue(row->time() / 2);
  EXPECT_FLOAT_EQ(bubble->fillImage->fillAmount(), 0.5f);
  // A campaign of no length shows an empty ring instead of dividing by zero.
  bubble->marketingDuration = 0;
  marketing.remainTime.SetValue(10);
  EXPECT_FLOAT_EQ(bubble->fillImage->fillAmount(), 0);

  // It ends.
  stage->MarketingData->applyIndex = -1;
  marketing.IsRun.SetValue(false);
  EXPECT_EQ(SpriteName(bubble->icon.Get()), "Dynamic_Icon_Recruit");
  EXPECT_FLOAT_EQ(bubble->fillImage->fillAmount(), 0);
  EXPECT_TRUE(bubble->minusIcon->gameObject()->activeSelf());
  marketing.remainTime.SetValue(5);
  EXPECT_FLOAT_EQ(bubble->fillImage->fillAmount(), 0) << "the countdown was let go";

  // Gone, the bubble hears nothing more.
  engine::Ref<GameObject> ref(bubble->gameObject());
  bubble->Destroy();
  Step();
  ASSERT_FALSE(ref);
  marketing.IsRun.SetValue(true);
  recruit.recruitAddValue.SetValue(1);
  marketing.IsRun.SetValue(false);
}

TEST_F(BubbleWidgets, TheTreeBoxStepsAsideForTutorialsAndTheHeadIconWaitsOutOfView) {
  auto* tree = Load<InGameMagicTreeBox>();
  ASSERT_TRUE(tree);
  TutorialSystem& tutorial = root->TutorialSystem();
  EXPECT_TRUE(tree->rootObj->activeSelf());
  // The box follows the tutorial flag at once, with no frame between. The checks look at rootObj,
  // the part that is hidden, and not at the widget's own object.
  tutorial.isRunTutorial.SetValue(true);
  EXPECT_FALSE(tree->rootObj->activeSelf());
  tutorial.isRunTutorial.SetValue(false);
  EXPECT_TRUE(tree->rootObj->activeSelf());
  tree->boxBtn->onClick().Invoke();
  EXPECT_TRUE(game->host.StepUntil([&] { return root->UISystem().GetUI<PopupMagicTree>() != nullptr; }, 60));

  // Set before Init, which picks the sprite from the campaign index: 2 gives the name ending in
  // Head02.
  stage->MarketingData->applyIndex = 2;
  auto* head = Load<InGameHeadFloatingIcon>(InGameHeadFloatingIcon::LoadScale);
  ASSERT_TRUE(head);
  // Until Init gives it a target, the icon is parked at -999 on both axes, so it does not show up
  // in the middle of the view.
  EXPECT_FLOAT_EQ(head->transform()->localPosition().x, -999);
  EXPECT_FLOAT_EQ(head->transform()->localPosition().y, -999);
  head->Init(anchor->transform());
  EXPECT_TRUE(engine::Approximately(head->transform()->position(), Vector3(2, 3, 0) + head->TrackingOffset));
  ASSERT_TRUE(head->marketingIcon->sprite());
  EXPECT_EQ(head->marketingIcon->sprite()->name(), "Dynamic_Icon_MarketingHead02");
  // It follows the walking student.
  anchor->transform()->SetPosition({5, 5, 0});
  // Following happens per frame, so the anchor's move is visible only after a step, unlike the
  // first placement, which Init does itself.
  Step();
  EXPECT_TRUE(engine::Approximately(head->transform()->position(), Vector3(5, 5, 0) + head->TrackingOffset));
}

// ---- The room unlock bubble

class UnlockBubble : public BubbleWidgets {
 protected:
  // A failed ASSERT in the base SetUp returns only from that function, so this one has to stop by
  // itself before it uses a game that may not have started. The three classes are checked here
  // because the tests read their data without a null test.
  void SetUp() override {
    BubbleWidgets::SetUp();
    if (HasFatalFailure()) return;
    bubble = Load<InGameOpenClassUI>();
    ASSERT_TRUE(bubble);
    for (int idx : {101, 102, 103}) ASSERT_TRUE(stage->GetClassData(idx)) << idx;
  }
  // Goes through SetValue, so a bubble watching the room is told immediately; tests can check its
  // state on the next line.
  void SetClassOpen(int idx, bool open) { stage->GetClassData(idx)->isOpen.SetValue(open); }
  bool Active() const { return bubble->activeObjs[0]->activeSelf(); }
  // Sets the bubble up with an owner step that only counts. It does not open the room, so a test
  // that needs the room open afterwards has to call SetClassOpen itself. The counter restarts with
  // each Init.
  void Init(int type, int idx, int fame, int64_t price) {
    opened = 0;
    bubble->Init(anchor->transform(), InGameOpenClassUI::FindTd(type, idx), "str_next_update", fame, BigInteger(price),
                 [this] { ++opened; });
  }
  void Tap() { bubble->openBtn->onClick().Invoke(); }

  InGameOpenClassUI* bubble = nullptr;
  int opened = 0;
};

TEST_F(UnlockBubble, NamesThePriceAndTheFreeOfCharge) {
  const std::string name = LocalizeExtension::GetString(Config::Localize(), "str_next_update");
  // A class is listed by its number on top of its name: index 203 gives "3. " and the name.
  Init(1, 203, 0, 1000);
  EXPECT_EQ(bubble->nameText->text(), "3. " + name);
  EXPECT_EQ(bubble->GetNameText(), "3. " + name);
  Init(3, 1, 0, 1000);
  EXPECT_EQ(bubble->nameText->text(), name) << "a cafeteria by its name alone";

  EXPECT_EQ(InGameOpenClassUI::DiscountedPrice(BigInteger(1000), 15), BigInteger(850));
  // The discount is what gets truncated, not the price: 15 percent of 999 is 149.85, cut to 149,
  // and 999 - 149 = 850. Cutting the reduced price of 849.15 would give 849 and fail.
  EXPECT_EQ(InGameOpenClassUI::DiscountedPrice(BigInteger(999), 15), BigInteger(850)) << "truncated";
  EXPECT_EQ(InGameOpenClassUI::DiscountedPrice(BigInteger(1000), 0), BigInteger(1000));

  // Class 102 waits for 101; free of charge, and fame already there.
  SetClassOpen(101, true);
  SetClassOpen(102, false);
  Init(1, 102, 0, 0);
  ASSERT_TRUE(Active());
  EXPECT_EQ(bubble->needMoney, BigInteger(0));
  const std::string free = LocalizeExtension::GetString(Config::Localize(), "str_free");
  // rfind from position 0 can match only at the very beginning, so this is a test for the prefix.
  EXPECT_NE(free.rfind("empty!!", 0), 0u) << "the free label has a text";
  EXPECT_EQ(bubble->moneyValueText->text(), free);
  EXPECT_FALSE(bubble->moneyIconObj->activeSelf());
  EXPECT_TRUE(bubble->moneyRoot->activeSelf());
  EXPECT_TRUE(bubble->openableObj->activeSelf());
}

TEST_F(UnlockBubble, WaitsForItsPrerequisiteThenFameThenShowsThePriceByWhatThePlayerHas) {
  SetClassOpen(102, false);
  SetClassOpen(103, false);
  stage->FamePoint.SetValue(0);
  stage->Money.SetValue(BigInteger(0));
  // Everything is missing at first: class 102 is closed, and there is neither fame nor money. The
  // conditions are then met one at a time, and each step must show on the bubble with no call to
  // CheckState.
  Init(1, 103, 50, 1000);
  EXPECT_FALSE(Active());
  EXPECT_FALSE(bubble->IsActive());
  EXPECT_FALSE(bubble->openableObj->activeSelf());

  // The prerequisite opens: fame is asked first.
  SetClassOpen(102, true);
  EXPECT_TRUE(Active());
  EXPECT_TRUE(bubble->IsActive());
  EXPECT_TRUE(bubble->fameRoot->activeSelf());
  EXPECT_FALSE(bubble->moneyRoot->activeSelf());
  EXPECT_EQ(bubble->fameValueText->text(), "50");
  // One short of the 50 needed, so fame is still asked; exactly 50 further down is enough.
  stage->FamePoint.SetValue(49);
  EXPECT_TRUE(bubble->fameRoot->activeSelf());

  // Fame reached: the price, red while the money is short.
  const Config* config = Config::Instance();
  stage->FamePoint.SetValue(50);
  EXPECT_FALSE(bubble->fameRoot->activeSelf());
  EXPECT_TRUE(bubble->moneyRoot->activeSelf());
  // Compares with needMoney, the price the bubble holds after Init, and not with the 1000 passed
  // in.
  EXPECT_EQ(bubble->moneyValueText->text(), KrUtility::CalculateMoneyToString(bubble->needMoney));
  EXPECT_TRUE(bubble->moneyIconObj->activeSelf());
  EXPECT_EQ(bubble->moneyValueText->color(), config->GetTextColor("TextColor_Red"));
  EXPECT_TRUE(bubble->reddotObj->activeSelf());
  EXPECT_FALSE(bubble->openableObj->activeSelf());
  // Money rising past the price turns it green with no tap.
  stage->Money.SetValue(bubble->needMoney);
  EXPECT_EQ(bubble->moneyValueText->color(), config->GetTextColor("TextColor_Green"));
  EXPECT_FALSE(bubble->reddotObj->activeSelf());
  EXPECT_TRUE(bubble->openableObj->activeSelf());

  // Deactivated, it watches nothing; its owner runs CheckState again.
  bubble->gameObject()->SetActive(false);
  stage->Money.SetValue(BigInteger(0));
  EXPECT_TRUE(bubble->openableObj->activeSelf());
  bubble->gameObject()->SetActive(true);
  bubble->CheckState();
  EXPECT_FALSE(bubble->openableObj->activeSelf());
}

TEST_F(UnlockBubble, TheOpenStepChecksFameAndMoneyAndTakesOnlyThePrice) {
  SetClassOpen(102, true);
  SetClassOpen(103, false);
  stage->FamePoint.SetValue(10);
  // More than the price, so the refusal of the first tap can only come from fame, 10 against the
  // 50 required.
  stage->Money.SetValue(BigInteger(5000));
  Init(1, 103, 50, 1000);
  ASSERT_TRUE(bubble->fameRoot->activeSelf());

  // Enough money, too little fame: nothing taken, the fame help opens.
  Tap();
  EXPECT_EQ(stage->Money.Value(), BigInteger(5000));
  EXPECT_EQ(opened, 0);
  EXPECT_TRUE(game->host.StepUntil([&] { return root->UISystem().GetUI<PopupHelpinfoFame>() != nullptr; }, 60));

  // Too little money.
  stage->FamePoint.SetValue(60);
  stage->Money.SetValue(BigInteger(10));
  Tap();
  EXPECT_EQ(stage->Money.Value(), BigInteger(10));
  EXPECT_EQ(opened, 0);

  // Both there: the price is paid, fame is kept, the owner opens.
  stage->Money.SetValue(BigInteger(5000));
  Tap();
  // Only the money goes down, by needMoney. Fame is a threshold and not a cost, so it is still 60
  // after the room was bought.
  EXPECT_EQ(stage->Money.Value(), BigInteger(5000) - bubble->needMoney);
  EXPECT_EQ(stage->FamePoint.Value(), 60);
  EXPECT_EQ(opened, 1);

  // Its room already open: nothing.
  SetClassOpen(103, true);
  Tap();
  EXPECT_EQ(opened, 1);
  // Its prerequisite closed again: the owner would refuse, so nothing is taken.
  SetClassOpen(103, false);
  SetClassOpen(102, false);
  // Taken after both rooms are closed and just before the tap, so it holds whatever the earlier
  // purchase left.
  const BigInteger before = stage->Money.Value();
  Tap();
  EXPECT_EQ(stage->Money.Value(), before);
  EXPECT_EQ(opened, 1);
}

TEST_F(UnlockBubble, AHouseOnAClassWaitsForTheHouseTutorialAndARowlessBubbleStaysInactive) {
  // The first half needs a player who has not cleared tutorial 10; with it cleared the bubble
  // would appear as soon as the class opens and the waiting could not be seen.
  ASSERT_FALSE(root->TutorialSystem().IsClearTuto(10));
  SetClassOpen(101, false);
  ASSERT_TRUE(stage->GetHouseData(1001));
  stage->GetHouseData(1001)->isOpen.SetValue(false);
  // House 1001 stands on class 101. Two conditions are open here, and opening the class alone must
  // not be enough.
  Init(2, 1001, 0, 100);
  EXPECT_FALSE(Active());
  SetClassOpen(101, true);
  EXPECT_FALSE(Active()) << "the class opened before the house tutorial";
  // Adding the entry to the player's tutorials has to wake the bubble by itself, as nothing else
  // changes before the next check.
  user->Tutorial.Add(10);
  EXPECT_TRUE(Active());

  // After the tutorial a house follows its class at once.
  SetClassOpen(101, false);
  Init(2, 1001, 0, 100);
  EXPECT_FALSE(Active());
  SetClassOpen(101, true);
  EXPECT_TRUE(Active());

  // No row: inactive, no price, no open step; said once.
  stage->Money.SetValue(BigInteger(1000000));
  Init(1, 999, 0, 100);
  ASSERT_EQ(bubble->td, nullptr);
  EXPECT_FALSE(Active());
  EXPECT_FALSE(bubble->moneyRoot->activeSelf());
  EXPECT_FALSE(bubble->openableObj->activeSelf());
  Tap();
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(stage->Money.Value(), BigInteger(1000000));
}

TEST_F(UnlockBubble, TheHidePlaysTheOpeningEffectAndHandsBackOnce) {
  SetClassOpen(101, true);
  Init(1, 102, 0, 0);
  bubble->Show();
  // Gives the show animation time to run before the hide is started.
  Step(30);
  int done = 0;
  bubble->StartHideAni([&] { ++done; });
  // The hide state starts within the call, but the callback must not: the count is still 0 here
  // and rises only in a later frame.
  EXPECT_TRUE(bubble->Ani->IsCurrentState(0, "Hide"));
  EXPECT_EQ(done, 0);
  ASSERT_TRUE(game->host.StepUntil([&] { return done > 0; }, 120));
  GameObject* effect = nullptr;
  // The effect may appear some frames after the callback, so it is waited for. The count is
  // checked only after these extra frames, which also catches a callback that runs twice.
  game->host.StepUntil([&] { return (effect = GameObject::Find("OpenEffect(Clone)")) != nullptr; }, 30);
  EXPECT_EQ(done, 1);
  ASSERT_TRUE(effect) << "the opening effect plays";
  EXPECT_TRUE(effect->activeSelf());
  EXPECT_TRUE(effect->GetComponent<OpenEffect>()->autoRemove);
  EXPECT_FLOAT_EQ(effect->GetComponent<OpenEffect>()->targetTime, InGameOpenClassUI::OpenEffectSeconds);
  EXPECT_EQ(bubble->GetOpenBtnObj(), bubble->openBtn->gameObject());
}

}  // namespace
}  // namespace Kestrune
