// The floating widgets of the seasonal world on a root built by hand over the shipped templates: the milestone
// bar's two methods on the frame clock, and the open panel's button following the seasonal money.

#include <gtest/gtest.h>

#include "academy/economy/CurveFixtures.h"
#include "engine/animation/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

#include <filesystem>
#include <memory>
#include <string>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/SeasonalTables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/AssetStore.h"
#include "engine/platform/Paths.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "seasonal/SeasonalSystem.h"
#include "seasonal/world/InGameSeasonalAutomateUI.h"
#include "seasonal/world/InGameSeasonalBubbleBtn.h"
#include "seasonal/world/InGameSeasonalGetMoneyUI.h"
#include "seasonal/world/InGameSeasonalOpenFacilityUI.h"
#include "seasonal/world/InGameSeasonalOrderUI.h"
#include "seasonal/world/InGameSeasonalUpgradeFacilityUI.h"
#include "progression/PiggyBankSystem.h"
#include "ui/ButtonPressed.h"
#include "seasonal/world/InGameSeasonalWorkTimeUI.h"
#include "ui/GameNotificationRegister.h"
#include "seasonal/world/InGameSeasonalProgressUI.h"

namespace Kestrune {
namespace {

namespace fs = std::filesystem;
using engine::BigInteger;

// Feeds the seasonal widgets from one stage, one theme row and one step row that the fixture owns,
// and lets a headless host run the frames. SetUp wires these into a hand-made GameRoot, Load
// brings in a widget, and each test then changes the stage's money or level and reads what the
// widget shows. Changes that are animated need host->StepSeconds before they can be read; the
// others are checked straight after the change.
class SeasonalWidgets : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder carries the test's name, so the saved data of one test is not found by another.
    dir = fs::temp_directory_path() /
          ("kr_seasonal_widgets_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(dir);
    engine::Paths::SetPersistentDataPath(dir);
    engine::AssetStore::SetDataFolder(std::string(KR_SOURCE_DIR) + "/data");
    // GameRoot keeps its instance in a static, so whatever an earlier test left is cleared before
    // a new root is made.
    GameRoot::ResetBootForTesting();
    engine::GameObject* object = engine::GameObject::Create("GameRoot");
    root = object->AddComponent<GameRoot>();
    // The component is switched off and registered by hand as the instance, so the test decides
    // what gets set up.
    root->SetEnabled(false);
    GameRoot::instance = root;
    GameRoot::InitTry = true;
    engine::GameObject* world = engine::GameObject::Create("WorldCanvas", object->transform());
    root->WorldCanvas = world->AddComponent<engine::Canvas>();
    root->UISystem().SetWorldCanvas(root->WorldCanvas.Get());
    anchor = engine::GameObject::Create("Anchor")->transform();

    stage = std::make_shared<SeasonalStageData>();
    stage->mileStoneStep.SetValue(1);
    // The fixture and the user data share this one stage, which is why setting a value through the
    // stage member reaches the widgets.
    root->UserData().seasonalData->StageData = stage;
    step.set_step_target_value(BigInteger(1000));
    SeasonalSystem& seasonal = root->SeasonalSystem();
    // The system gets plain pointers to members of the fixture, not to rows of the tables. They
    // must stay alive for as long as a widget may read them; TearDown resets the root before the
    // members go.
    seasonal.ThemeTd = &theme;
    seasonal.curStep = &step;
    seasonal.mileStoneBase = BigInteger(0);
    // With a maximum of 3, step 1 is an ordinary step and step 3 the last one, which the draining
    // bar's test relies on.
    seasonal.SetStepMax(3);
  }
  void TearDown() override {
    // The root is reset while the host still exists, then the host ends, and the folder is deleted
    // last. The error code keeps a failed deletion from throwing out of TearDown.
    GameRoot::ResetBootForTesting();
    host.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  template <class T>
  T* Load() {
    // The widget arrives through a callback, so frames are run until it has come or the limit of
    // 30 is reached. In the second case the result is null, which is why callers assert on it
    // first.
    T* widget = nullptr;
    root->UISystem().LoadFloatingUI<T>([&](T* w) { widget = w; });
    host->StepUntil([&] { return widget != nullptr; }, 30);
    return widget;
  }
  // The method is written to the theme before the bar is loaded: 2 gives the filling bar and 1 the
  // draining one. A failed load is passed on as null without Init.
  InGameSeasonalProgressUI* Bar(int method) {
    theme.set_milestone_method(method);
    InGameSeasonalProgressUI* bar = Load<InGameSeasonalProgressUI>();
    if (bar) bar->Init(anchor);
    return bar;
  }

  // Created with the fixture, so it exists before SetUp makes its first object, and held by
  // pointer so that TearDown can end it at a chosen moment.
  std::unique_ptr<engine::HeadlessHost> host = std::make_unique<engine::HeadlessHost>();
  fs::path dir;
  GameRoot* root = nullptr;
  engine::Transform* anchor = nullptr;
  std::shared_ptr<SeasonalStageData> stage;
  Seasonal_ThemeData theme;
  Seasonal_StepData step;
};

TEST_F(SeasonalWidgets, AFillingBarTweensToTheShareOfTheStepAndHoldsStillDuringAStepChange) {
  InGameSeasonalProgressUI* bar = Bar(2);
  ASSERT_NE(bar, nullptr);
  engine::Slider& front = *bar->hpSlider;
  engine::Slider& back = *bar->hpBackSlider;
  EXPECT_TRUE(bar->isIncrease);
  EXPECT_FLOAT_EQ(back.value(), 0);
  // The tween takes one second, so 1.1 seconds always carries it past its end.
  host->StepSeconds(1.1);
  EXPECT_FLOAT_EQ(front.value(), 0) << "no money yet";

  stage->mileStoneMoney.SetValue(BigInteger(339));  // 33.9 % is 33 whole percent
  host->StepSeconds(0.5);
  // An out-quart curve has covered 1 - 0.5^4 = 0.9375 of the way at half time, so the bar stands
  // near 0.31 on its way to 0.33.
  EXPECT_GT(front.value(), 0.2f) << "out-quart: most of the way at half time";
  EXPECT_LT(front.value(), 0.33f);
  host->StepSeconds(0.6);
  EXPECT_FLOAT_EQ(front.value(), 0.33f);
  // The text shows the exact amounts, 339 of 1000, while the slider works with whole percents.
  EXPECT_EQ(bar->hpText->text(), KrUtility::CalculateMoneyToShortString(BigInteger(339)) + "/" +
                                      KrUtility::CalculateMoneyToShortString(BigInteger(1000)));

  // A second value while the first tween runs: the running one is dropped for the new one.
  stage->mileStoneMoney.SetValue(BigInteger(500));
  host->StepSeconds(0.2);
  // Comes 0.2 seconds into the tween towards 0.5. The bar has to finish at 100 / 1000 = 0.1, with
  // nothing of the earlier target left.
  stage->mileStoneMoney.SetValue(BigInteger(100));
  host->StepSeconds(1.1);
  EXPECT_FLOAT_EQ(front.value(), 0.1f);

  // During the step change the bar keeps what it shows; Refill moves it, the back bar trailing.
  bar->isStepUp = true;
  // Money that arrives while isStepUp is set does not move the bar; it stays at 0.1 until Refill
  // takes the 660 into account.
  stage->mileStoneMoney.SetValue(BigInteger(660));
  host->StepSeconds(1.1);
  EXPECT_FLOAT_EQ(front.value(), 0.1f);
  bar->isStepUp = false;
  bar->Refill();
  EXPECT_FLOAT_EQ(front.value(), 0.66f) << "at once";
  host->StepSeconds(1.1);
  EXPECT_FLOAT_EQ(back.value(), 0.66f);
}

TEST_F(SeasonalWidgets, ADrainingBarDropsAtOnceWithItsBackBarTrailingAndTheLastStepHidesItForGood) {
  InGameSeasonalProgressUI* bar = Bar(1);
  ASSERT_NE(bar, nullptr);
  engine::Slider& front = *bar->hpSlider;
  engine::Slider& back = *bar->hpBackSlider;
  EXPECT_FALSE(bar->isIncrease);
  host->StepSeconds(1.1);
  // A draining bar shows what is left of the step, so with no money earned it is full.
  EXPECT_FLOAT_EQ(front.value(), 1);
  EXPECT_FLOAT_EQ(back.value(), 1);
  stage->mileStoneMoney.SetValue(BigInteger(250));
  // Read without running a frame: 1 - 250 / 1000 = 0.75 has to be there as soon as the money
  // changes. Only the back bar is tweened.
  EXPECT_FLOAT_EQ(front.value(), 0.75f) << "at once";
  host->StepSeconds(0.3);
  EXPECT_GT(back.value(), 0.75f);
  EXPECT_LT(back.value(), 1.0f);
  host->StepSeconds(0.8);
  EXPECT_FLOAT_EQ(back.value(), 0.75f);

  // A new step: the bar grows back on Refill, counted from the step's base.
  root->SeasonalSystem().mileStoneBase = BigInteger(1000);
  stage->mileStoneStep.SetValue(2);
  bar->isStepUp = true;
  stage->mileStoneMoney.SetValue(BigInteger(1100));
  bar->isStepUp = false;
  bar->Refill();
  host->StepSeconds(1.1);
  EXPECT_FLOAT_EQ(front.value(), 0.9f);

  // The last step: hidden, and showing it again does nothing.
  stage->mileStoneStep.SetValue(3);
  stage->mileStoneMoney.SetValue(BigInteger(2500));
  EXPECT_TRUE(bar->IsFinished());
  host->StepSeconds(1);
  EXPECT_FALSE(bar->gameObject()->activeInHierarchy());
  // A later Show must not bring a finished bar back, so it is called on purpose and the object is
  // checked again after some frames.
  bar->Show();
  host->StepSeconds(0.5);
  EXPECT_FALSE(bar->gameObject()->activeInHierarchy());
  stage->mileStoneMoney.SetValue(BigInteger(2600));
  EXPECT_FLOAT_EQ(front.value(), 0.9f) << "it no longer follows the money";
}

TEST_F(SeasonalWidgets, TheOpenPanelsButtonFollowsTheMoneyAndAFreeFacilityReadsFree) {
  InGameSeasonalOpenFacilityUI* panel = Load<InGameSeasonalOpenFacilityUI>();
  ASSERT_NE(panel, nullptr);
  int taps = 0;
  // One short of the price of 500. Together with the exact 500 below it fixes the limit: the
  // button opens at the price itself, not only above it.
  stage->Money.SetValue(BigInteger(499));
  panel->Init(anchor, 101, "str_seasonal_facility_name_101", BigInteger(500), [&] { ++taps; });
  engine::Button& open = *panel->openBtn;
  EXPECT_FALSE(open.interactable());
  EXPECT_EQ(panel->priceText->text(), KrUtility::CalculateMoneyToString(BigInteger(500)));
  EXPECT_EQ(panel->nameText->text(),
            LocalizeExtension::GetString(Config::Localize(), "str_seasonal_facility_name_101"));
  stage->Money.SetValue(BigInteger(500));
  EXPECT_TRUE(open.interactable());
  stage->Money.SetValue(BigInteger(20));
  EXPECT_FALSE(open.interactable());
  // Invoke fires the event directly, past the interactable state, so the action runs even while
  // the button is closed. The panel does not check the cost on this path.
  open.onClick().Invoke();
  EXPECT_EQ(taps, 1) << "the tap hands over to the facility, which checks the cost";

  // Away and back: it looks at the money again on its activation.
  panel->gameObject()->SetActive(false);
  // The money changes while the panel is inactive. The button was last closed at 20, so it opens
  // only if the activation reads the money again.
  stage->Money.SetValue(BigInteger(900));
  panel->gameObject()->SetActive(true);
  EXPECT_TRUE(open.interactable());

  // The same panel is set up a second time, so the new price has to replace the old one. A price
  // of zero is covered by no money at all, and the text says free instead of a number.
  panel->Init(anchor, 102, "str_seasonal_facility_name_102", BigInteger(0), {});
  stage->Money.SetValue(BigInteger(0));
  EXPECT_TRUE(open.interactable());
  EXPECT_EQ(panel->priceText->text(), LocalizeExtension::GetString(Config::Localize(), "str_free"));
}

TEST_F(SeasonalWidgets, TheSmallWidgetsShowWhatTheirOwnersSetAndHandTheirTapsOver) {
  // The order icon: placed without its back icon and money line; dimmed for a closed facility; its look's bool
  // set on activation; its red dot bound to the facility's level-up badge until it goes.
  InGameSeasonalOrderUI* order = Load<InGameSeasonalOrderUI>();
  ASSERT_NE(order, nullptr);
  // Switched on before Init, so that the check below shows Init hiding it rather than a default.
  order->SetMoneyActive(true);
  order->Init(anchor);
  EXPECT_FALSE(order->backImg->gameObject()->activeSelf());
  EXPECT_FALSE(order->moneyRoot->activeSelf());
  order->SetBackIcon(true, 101);
  EXPECT_TRUE(order->backImg->gameObject()->activeSelf());
  order->SetProgress(0.4f);
  EXPECT_FLOAT_EQ(order->iconImg->fillAmount(), 0.4f);
  // Called without an argument it gives the look of a closed facility, at half alpha.
  order->SetBtn();
  EXPECT_FLOAT_EQ(order->cg->alpha(), 0.5f);
  order->SetReddot(104);
  EXPECT_EQ(order->reddot->targetIdx, 104);
  EXPECT_EQ(order->reddot->category, GameNotificationRegister::Category::SFacilityLevel);
  // The look is chosen while the icon is active and read only after it has been switched off and
  // on, so the choice must outlive the deactivation.
  order->SetAni(InGameSeasonalOrderUI::AniState::Work);
  order->gameObject()->SetActive(false);
  EXPECT_EQ(order->reddot->targetIdx, -1) << "unbound on deactivation";
  order->gameObject()->SetActive(true);
  EXPECT_TRUE(order->anim->GetBool("Work"));
  EXPECT_FALSE(order->anim->GetBool("Idle"));

  // The automate badge: its red dot follows whether the money covers the manager's automation.
  auto& managers = curvetest::TableOf<Seasonal_Manager_Info>(const_cast<Tables&>(root->Tables()));
  // The badge looks up the price of the automation by the manager's index, so the row goes into
  // the root's own tables and these are loaded again before the badge is used. The cast is needed
  // because the root hands its tables out as const.
  auto& row = curvetest::AddRow(managers, 1101);
  row.set_index(1101), row.set_auto_activate_gold(BigInteger(300));
  const_cast<Tables&>(root->Tables()).Load();
  InGameSeasonalAutomateUI* badge = Load<InGameSeasonalAutomateUI>();
  ASSERT_NE(badge, nullptr);
  badge->Init(anchor, false);
  EXPECT_TRUE(badge->offObj->activeSelf());
  EXPECT_FALSE(badge->onObj->activeSelf());
  badge->SetAuto(true);
  // The money is still 0 here against a price of 300. The dot lights at exactly 300 and goes out
  // again at 299.
  badge->SubscribeMoney(true, 1101);
  EXPECT_FALSE(badge->redDot->activeSelf());
  stage->Money.SetValue(BigInteger(300));
  EXPECT_TRUE(badge->redDot->activeSelf());
  stage->Money.SetValue(BigInteger(299));
  EXPECT_FALSE(badge->redDot->activeSelf());
  // The new subscription also has to end the one for 1101; otherwise the 5000 below, well above
  // its price of 300, would light the dot.
  badge->SubscribeMoney(true, 9999);  // no row: nothing follows the money
  stage->Money.SetValue(BigInteger(5000));
  EXPECT_FALSE(badge->redDot->activeSelf());

  // The money bubble and the supply bubble hand their taps over; the ring fills.
  InGameSeasonalGetMoneyUI* money = Load<InGameSeasonalGetMoneyUI>();
  ASSERT_NE(money, nullptr);
  int collected = 0;
  money->SetClick([&] { ++collected; });
  money->SetMoney("1.2K");
  money->rewardBtn->onClick().Invoke();
  EXPECT_EQ(collected, 1);
  EXPECT_EQ(money->moneyText->text(), "1.2K");
  InGameSeasonalBubbleBtn* supply = Load<InGameSeasonalBubbleBtn>();
  ASSERT_NE(supply, nullptr);
  int opened = 0;
  // The action is stored ahead of Init, and the text reads plus 0 until SetValue gives the first
  // amount.
  supply->clickAction = [&] { ++opened; };
  supply->Init(anchor, 1);
  EXPECT_EQ(supply->text->text(), LocalizeExtension::GetFormat(Config::Localize(), "str_plus", std::string("0")));
  supply->SetValue(25);
  EXPECT_EQ(supply->text->text(), LocalizeExtension::GetFormat(Config::Localize(), "str_plus", std::string("25")));
  supply->btn->onClick().Invoke();
  EXPECT_EQ(opened, 1);
  InGameSeasonalWorkTimeUI* ring = Load<InGameSeasonalWorkTimeUI>();
  ASSERT_NE(ring, nullptr);
  ring->Init(anchor, 103);
  ring->ShowOrderImage(false);
  ring->SetTracking(true);
  ring->SetProgress(0.25f);
  EXPECT_FALSE(ring->orderImg->gameObject()->activeSelf());
  EXPECT_TRUE(ring->TrackingPos);
  EXPECT_FLOAT_EQ(ring->progressImg->fillAmount(), 0.25f);
}

// The panel of a facility with steps at 1, 10 and 25 (multipliers 1, 2, 3) and a top level of 30, levelled up
// from 1 to 30 by its button: what it shows at each level that matters, and each step reward paid once.
TEST_F(SeasonalWidgets, TheUpgradePanelWalksItsStepsStarsAndRewardsToTheTopLevel) {
  Tables& tables = const_cast<Tables&>(root->Tables());
  auto& upgrades = curvetest::TableOf<Seasonal_Facility_Upgrade>(tables);
  auto& row = curvetest::AddRow(upgrades, 101);
  row.set_facility_index(101), row.set_max_level(30), row.set_base_time(3);
  row.set_level_step({1, 10, 25}), row.set_level_step_multiple({1, 2, 3});
  const int gems = static_cast<int>(Config::RewardType::Currency);
  row.set_level_step_reward_type({gems, gems, gems}), row.set_level_step_reward_index({Config::IdCash, Config::IdCash, Config::IdCash});
  row.set_level_step_reward_value({5, 7, 11});
  // Loaded after the row is complete, so that GetData(101) finds it below.
  tables.Load();
  auto facility = std::make_shared<SeasonalFacilityData>();
  facility->idx = 101;
  facility->isOpen.SetValue(true);
  facility->levelProp.SetValue(1);
  stage->facilityData.push_back(facility);
  // The price under a level is the cost of leaving it, so the entries run from 1 to 29. At 100
  // each they sum to 2900, exactly the money given, and the last level-up must leave 0.
  for (int level = 1; level < 30; ++level) root->SeasonalSystem().facilityPrice[101][level] = BigInteger(100);
  stage->Money.SetValue(BigInteger(100 * 29));

  InGameSeasonalUpgradeFacilityUI* panel = Load<InGameSeasonalUpgradeFacilityUI>();
  ASSERT_NE(panel, nullptr);
  panel->Init(anchor);
  panel->Set(101, "str_seasonal_facility_name_101", upgrades.GetData(101));
  auto lv = [](int level) { return LocalizeExtension::GetFormat(Config::Localize(), "str_lv", level); };
  const std::string banner2 = LocalizeExtension::GetFormat(Config::Localize(), "str_multiple", 2) + " " +
                              LocalizeExtension::GetString(Config::Localize(), "str_seasonal_facility_revenue");
  const std::string banner3 = LocalizeExtension::GetFormat(Config::Localize(), "str_multiple", 3) + " " +
                              LocalizeExtension::GetString(Config::Localize(), "str_seasonal_facility_revenue");

  struct Case {
    int level;
    int litStars;          // stars lit (Star_1 over disabled ones); -1: the stars are hidden
    std::string boost;     // the next boost's level and power; empty: hidden
    std::string power;
    float sliderMin, sliderMax;
    std::string banner;    // the banner text after reaching the level; empty: no banner played
    size_t rewardsPaid;    // step rewards paid so far
  };
  // At level 1 the first step counts as passed: one star, the next boost at 10, a slider from 1 to
  // 10. Level 10 pays the first reward and plays the x2 banner. At 25 no boost is left, so the
  // slider runs on to the top level of 30. Reaching 30 passes no step: no banner and still two
  // rewards, as the step at level 1 was never reached by a level-up.
  const std::vector<Case> cases = {
      {1, 1, lv(10), "x2", 1, 10, "", 0},
      {10, 2, lv(25), "x3", 10, 25, banner2, 1},
      {25, 3, "", "", 25, 30, banner3, 2},
      {30, -1, "", "", 25, 30, "", 2},
  };
  // The lambda holds its own share of the log, so the log lives as long as the connection does.
  // Each step reward shows up as one fill of the piggy bank, which is how the payments are
  // counted.
  auto fillLog = std::make_shared<std::vector<PiggyBankSystem::FillType>>();
  root->PiggyBankSystem().OnFill.Connect([fillLog](PiggyBankSystem::FillType type) { fillLog->push_back(type); });
  auto& fills = *fillLog;
  for (const Case& c : cases) {
    // The limit of 40 taps ends the loop even if a tap fails to raise the level; the assertion
    // after it then reports the level reached. For the first case no tap is made, as the facility
    // starts at level 1.
    for (int taps = 0; taps < 40 && facility->levelProp.Value() < c.level; ++taps) {
      // Cleared before every tap, so the text afterwards belongs to the last tap alone. The x3
      // banner from level 25 would otherwise still be read at level 30.
      panel->upgradeValueText->SetText("");
      panel->OnClickLevelUp();
    }
    SCOPED_TRACE("level " + std::to_string(c.level));
    ASSERT_EQ(facility->levelProp.Value(), c.level);
    if (c.litStars < 0) {
      EXPECT_FALSE(panel->starRoot->activeSelf());
      EXPECT_TRUE(panel->maxLvObj->activeSelf());
      EXPECT_EQ(panel->levelText->text(), LocalizeExtension::GetString(Config::Localize(), "str_max_level"));
      EXPECT_FALSE(panel->upBtn->gameObject()->activeSelf()) << "the up button is gone";
      // At the top level the slider stands full, although its range still begins at 25.
      EXPECT_FLOAT_EQ(panel->levelSlider->value(), panel->levelSlider->maxValue());
    } else {
      EXPECT_TRUE(panel->starRoot->activeSelf());
      EXPECT_EQ(panel->levelText->text(), lv(c.level));
      EXPECT_EQ(panel->starLook.litCount, c.litStars);
      EXPECT_EQ(panel->starLook.lit, "Common_Icon_Star_1");
      EXPECT_EQ(panel->starLook.unlit, "Common_Icon_Star_Disable");
    }
    EXPECT_EQ(panel->NextBoostObj->activeSelf(), !c.boost.empty());
    if (!c.boost.empty()) {
      EXPECT_EQ(panel->NextBoostLevelText->text(), c.boost);
      EXPECT_EQ(panel->NextBoostPowerText->text(), c.power);
      EXPECT_TRUE(panel->rewardImg->gameObject()->activeSelf());
    }
    EXPECT_FLOAT_EQ(panel->levelSlider->minValue(), c.sliderMin);
    EXPECT_FLOAT_EQ(panel->levelSlider->maxValue(), c.sliderMax);
    EXPECT_EQ(panel->upgradeValueText->text(), c.banner);
    // The log is never cleared, so the numbers in the table are totals since level 1, and a reward
    // paid twice would show in a later case too.
    EXPECT_EQ(std::count(fills.begin(), fills.end(), PiggyBankSystem::FillType::SFacilityLevel),
              static_cast<long>(c.rewardsPaid));
  }
  EXPECT_EQ(stage->Money.Value(), BigInteger(0)) << "each level-up took its price";
  // Level 30 is tried both ways, by the direct call and by the click on the button shown for a
  // closed level-up.
  panel->OnClickLevelUp();
  panel->upDisableBtn->onClick().Invoke();
  EXPECT_EQ(facility->levelProp.Value(), 30) << "nothing past the top level";
}

// The steps passed are split into groups of five: the remainder is the number of lit stars and the
// group picks the colours. The lit sprite is (group + 1) modulo 5 and the unlit one is group
// modulo 5, except that the first group uses the disabled star. For 21 the group is 4 and the
// remainder 1: lit 0, unlit 4, one star. For 27 the group is 5: lit 1 over 0, two stars.
TEST(SeasonalUpgradeStars, EachGroupOfFiveStepsRepaintsTheLastColourAsTheBackground) {
  // The sprites and lit stars by the number of steps passed.
  struct Case { int passed; std::string lit, unlit; int litCount; };
  // 4 and 5 stand on either side of the first change of colour: at 5 no star is lit, and the row
  // shows the finished colour 1 as its background.
  for (const Case& c : {Case{0, "Common_Icon_Star_1", "Common_Icon_Star_Disable", 0}, Case{4, "Common_Icon_Star_1", "Common_Icon_Star_Disable", 4},
                        Case{5, "Common_Icon_Star_2", "Common_Icon_Star_1", 0}, Case{21, "Common_Icon_Star_0", "Common_Icon_Star_4", 1},
                        Case{27, "Common_Icon_Star_1", "Common_Icon_Star_0", 2}}) {
    SCOPED_TRACE("passed " + std::to_string(c.passed));
    EXPECT_EQ(InGameSeasonalUpgradeFacilityUI::StarSprites(c.passed).lit, c.lit);
    EXPECT_EQ(InGameSeasonalUpgradeFacilityUI::StarSprites(c.passed).unlit, c.unlit);
    EXPECT_EQ(InGameSeasonalUpgradeFacilityUI::StarSprites(c.passed).litCount, c.litCount);
  }
}

}  // namespace
}  // namespace Kestrune
