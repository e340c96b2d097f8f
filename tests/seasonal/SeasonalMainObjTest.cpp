// The seasonal main objects on a root built by hand over the shipped templates: which step objects each kind
// shows for a step, the milestone bar held through a step-up and released at its end, and the HUD's milestone
// fill below and at the last step.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/tables/SeasonalTables.h"
#include "core/ui/UISystem.h"
#include "engine/assets/AssetStore.h"
#include "engine/platform/Paths.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "game/GameRoot.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "seasonal/HUDSeasonalTotal.h"
#include "seasonal/SeasonalSystem.h"
#include "seasonal/world/InGameSeasonalMainObj.h"
#include "seasonal/world/InGameSeasonalProgressUI.h"

namespace Kestrune {
namespace {

namespace fs = std::filesystem;
using engine::BigInteger;

class SeasonalMainObj : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("kr_seasonal_mainobj_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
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
    stage = std::make_shared<SeasonalStageData>();
    root->UserData().seasonalData->StageData = stage;
    step.set_step_target_value(BigInteger(1000));
    root->SeasonalSystem().ThemeTd = &theme;
    root->SeasonalSystem().curStep = &step;
    root->SeasonalSystem().SetStepMax(10);
  }
  void TearDown() override {
    GameRoot::ResetBootForTesting();
    host.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // A main object of kind T with `count` step objects (and effects, for the tree).
  template <class T>
  T* Make(int count) {
    engine::GameObject* go = engine::GameObject::Create("MainObj");
    auto* obj = go->AddComponent<T>();
    for (int i = 0; i < count; ++i) {
      obj->stepObjs.emplace_back(engine::GameObject::Create("Step_" + std::to_string(i), go->transform()));
      if constexpr (std::is_same_v<T, InGameSeasonalMagicTree>)
        obj->fxList.emplace_back(engine::GameObject::Create("Fx_" + std::to_string(i), go->transform()));
    }
    return obj;
  }
  template <class T>
  static std::vector<int> ShownSteps(const T* obj) {
    std::vector<int> shown;
    for (size_t i = 0; i < obj->stepObjs.size(); ++i)
      if (obj->stepObjs[i]->activeSelf()) shown.push_back(static_cast<int>(i));
    return shown;
  }

  std::unique_ptr<engine::HeadlessHost> host = std::make_unique<engine::HeadlessHost>();
  fs::path dir;
  GameRoot* root = nullptr;
  std::shared_ptr<SeasonalStageData> stage;
  Seasonal_ThemeData theme;
  Seasonal_StepData step;
};

TEST_F(SeasonalMainObj, EachKindShowsTheStepObjectsOfTheRecordedStep) {
  struct Case {
    const char* kind;
    int step;
    int count;
    std::vector<int> shown;
  };
  const Case cases[] = {
      {"dragon", 1, 5, {0}},          {"dragon", 3, 5, {0, 1, 2}},    {"dragon", 9, 5, {0, 1, 2, 3, 4}},
      {"tree", 3, 5, {2}},            {"tree", 9, 5, {4}},            {"vault", 3, 5, {2}},
      {"vault", 9, 5, {4}},           {"vault", 0, 5, {0}},
  };
  for (const Case& c : cases) {
    stage->mileStoneStep.SetValue(c.step);
    std::vector<int> shown;
    if (std::string(c.kind) == "dragon") {
      auto* obj = Make<InGameSeasonalDragon>(c.count);
      obj->Init();
      shown = ShownSteps(obj);
    } else if (std::string(c.kind) == "tree") {
      auto* obj = Make<InGameSeasonalMagicTree>(c.count);
      obj->Init();
      shown = ShownSteps(obj);
    } else {
      auto* obj = Make<InGameSeasonalVault>(c.count);
      obj->Init();
      shown = ShownSteps(obj);
    }
    EXPECT_EQ(shown, c.shown) << c.kind << " at step " << c.step;
  }
}

TEST_F(SeasonalMainObj, AStepUpHoldsTheBarUntilTheNewStepShowsForEveryKind) {
  stage->mileStoneStep.SetValue(1);
  auto* dragon = Make<InGameSeasonalDragon>(3);
  auto* tree = Make<InGameSeasonalMagicTree>(3);
  auto* vault = Make<InGameSeasonalVault>(3);
  std::vector<InGameSeasonalMainObj*> all{dragon, tree, vault};
  for (InGameSeasonalMainObj* obj : all) obj->Init();
  ASSERT_TRUE(host->StepUntil([&] { return dragon->progress && tree->progress && vault->progress; }, 30));
  for (InGameSeasonalMainObj* obj : all) obj->SetBeforeStepUp();
  EXPECT_TRUE(dragon->progress->isStepUp);

  stage->mileStoneStep.SetValue(2);
  for (InGameSeasonalMainObj* obj : all) obj->StepUpMileStone();
  host->Step(2);
  // Without animators the step-up has no length: each kind shows the new step and lets the bar go.
  EXPECT_EQ(ShownSteps(dragon), (std::vector<int>{0, 1}));
  EXPECT_EQ(ShownSteps(tree), (std::vector<int>{1}));
  EXPECT_TRUE(tree->fxList[1]->activeSelf());
  EXPECT_FALSE(tree->fxList[0]->activeSelf());
  EXPECT_EQ(ShownSteps(vault), (std::vector<int>{1}));
  for (InGameSeasonalMainObj* obj : all) EXPECT_FALSE(obj->progress->isStepUp);

  // Gone with its object, the bar does not stay behind under the widget roots.
  engine::Ref<InGameSeasonalProgressUI> bar(dragon->progress.Get());
  engine::Destroy(dragon->gameObject());
  host->Step(2);
  EXPECT_EQ(bar.Get(), nullptr);
}

TEST(SeasonalHudMileStone, TheFillStartsFromThePreviousTargetBelowTheLastStepOnly) {
  struct Case {
    int money, step, stepMax, target, base;
    float ratio;
  };
  const Case cases[] = {
      {2000, 2, 3, 3000, 1000, 0.33f},  // below the last step: (money - base) / target
      {2000, 3, 3, 3000, 1000, 0.66f},  // at the last step: money / target
      {0, 1, 3, 4000, 0, 0.0f},
      {4000, 1, 3, 4000, 0, 1.0f},
      {500, 2, 3, 3000, 1000, 0.0f},    // money still under the previous target
      {10, 2, 3, 0, 0, 1.0f},           // a target of 0 is no division
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(HUDSeasonalTotal::MileStoneRatio(BigInteger(c.money), c.step, c.stepMax, BigInteger(c.target),
                                                     BigInteger(c.base)),
                    c.ratio)
        << c.money << " at step " << c.step << " of " << c.stepMax;
}

}  // namespace
}  // namespace Kestrune
