// The floating widgets of the seasonal world on a root built by hand over the shipped templates: the milestone
// bar's two methods on the frame clock, and the open panel's button following the seasonal money.

#include <gtest/gtest.h>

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
#include "seasonal/world/InGameSeasonalOpenFacilityUI.h"
#include "seasonal/world/InGameSeasonalProgressUI.h"

namespace Kestrune {
namespace {

namespace fs = std::filesystem;
using engine::BigInteger;

class SeasonalWidgets : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("kr_seasonal_widgets_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(dir);
    engine::Paths::SetPersistentDataPath(dir);
    engine::AssetStore::SetDataFolder(std::string(KR_SOURCE_DIR) + "/data");
    GameRoot::ResetBootForTesting();
    engine::GameObject* object = engine::GameObject::Create("GameRoot");
    root = object->AddComponent<GameRoot>();
    root->SetEnabled(false);
    GameRoot::instance = root;
    GameRoot::InitTry = true;
    engine::GameObject* world = engine::GameObject::Create("WorldCanvas", object->transform());
    root->WorldCanvas = world->AddComponent<engine::Canvas>();
    root->UISystem().SetWorldCanvas(root->WorldCanvas.Get());
    anchor = engine::GameObject::Create("Anchor")->transform();

    stage = std::make_shared<SeasonalStageData>();
    stage->mileStoneStep.SetValue(1);
    root->UserData().seasonalData->StageData = stage;
    step.set_step_target_value(BigInteger(1000));
    SeasonalSystem& seasonal = root->SeasonalSystem();
    seasonal.ThemeTd = &theme;
    seasonal.curStep = &step;
    seasonal.mileStoneBase = BigInteger(0);
    seasonal.SetStepMax(3);
  }
  void TearDown() override {
    GameRoot::ResetBootForTesting();
    host.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  template <class T>
  T* Load() {
    T* widget = nullptr;
    root->UISystem().LoadFloatingUI<T>([&](T* w) { widget = w; });
    host->StepUntil([&] { return widget != nullptr; }, 30);
    return widget;
  }
  InGameSeasonalProgressUI* Bar(int method) {
    theme.set_milestone_method(method);
    InGameSeasonalProgressUI* bar = Load<InGameSeasonalProgressUI>();
    if (bar) bar->Init(anchor);
    return bar;
  }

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
  host->StepSeconds(1.1);
  EXPECT_FLOAT_EQ(front.value(), 0) << "no money yet";

  stage->mileStoneMoney.SetValue(BigInteger(339));  // 33.9 % is 33 whole percent
  host->StepSeconds(0.5);
  EXPECT_GT(front.value(), 0.2f) << "out-quart: most of the way at half time";
  EXPECT_LT(front.value(), 0.33f);
  host->StepSeconds(0.6);
  EXPECT_FLOAT_EQ(front.value(), 0.33f);
  EXPECT_EQ(bar->hpText->text(), KrUtility::CalculateMoneyToShortString(BigInteger(339)) + "/" +
                                      KrUtility::CalculateMoneyToShortString(BigInteger(1000)));

  // A second value while the first tween runs: the running one is dropped for the new one.
  stage->mileStoneMoney.SetValue(BigInteger(500));
  host->StepSeconds(0.2);
  stage->mileStoneMoney.SetValue(BigInteger(100));
  host->StepSeconds(1.1);
  EXPECT_FLOAT_EQ(front.value(), 0.1f);

  // During the step change the bar keeps what it shows; Refill moves it, the back bar trailing.
  bar->isStepUp = true;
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
  EXPECT_FLOAT_EQ(front.value(), 1);
  EXPECT_FLOAT_EQ(back.value(), 1);
  stage->mileStoneMoney.SetValue(BigInteger(250));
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
  open.onClick().Invoke();
  EXPECT_EQ(taps, 1) << "the tap hands over to the facility, which checks the cost";

  // Away and back: it looks at the money again on its activation.
  panel->gameObject()->SetActive(false);
  stage->Money.SetValue(BigInteger(900));
  panel->gameObject()->SetActive(true);
  EXPECT_TRUE(open.interactable());

  panel->Init(anchor, 102, "str_seasonal_facility_name_102", BigInteger(0), {});
  stage->Money.SetValue(BigInteger(0));
  EXPECT_TRUE(open.interactable());
  EXPECT_EQ(panel->priceText->text(), LocalizeExtension::GetString(Config::Localize(), "str_free"));
}

}  // namespace
}  // namespace Kestrune
