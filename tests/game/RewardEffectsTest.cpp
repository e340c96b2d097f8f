// The reward and goods effects on the shipped game at stage 1: grants before any effect, where the flights
// end, the order of a reward list's popups and panel, the bag, effects that cannot be made, the big-integer
// count-up and the colour fades.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "academy/economy/ManagerSystem.h"
#include "core/config/Config.h"
#include "core/effects/EffectSystem.h"
#include "core/ui/UISystem.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/math/Color.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/tween/Tween.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "player/ManagerData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/PopupPassGetReward.h"
#include "ui/GetRewardBaggage.h"
#include "ui/GetRewardEffect.h"
#include "ui/GoodEffect.h"
#include "ui/HUDTotal.h"
#include "ui/PopupSpecialGetReward.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;
using engine::BigInteger;
using Rewards = std::vector<Config::RewardInfo>;

constexpr int kManagerGrade = static_cast<int>(Config::RewardType::ManagerGrade);

class RewardEffects : public ::testing::Test {
 protected:
  // The player folder lies inside the temporary folder, so each test starts from a fresh player
  // and leaves no save behind for the next.
  void SetUp() override {
    settings.player = folder.path() / "player";
    Boot();
  }
  // The listener writes into the warnings and errors of this fixture. They are destroyed before
  // the game, as they are declared after it, so the listener has to go first.
  void TearDown() override { engine::Log::Unsubscribe(logId); }
  void Boot() {
    game = std::make_unique<GameBoot>(settings);
    ASSERT_TRUE(game->Boot());
    root = game->root();
    // Up to 600 frames for the main mode at stage 1; the 30 frames after it let the scene settle
    // before a test compares balances with the HUD.
    ASSERT_TRUE(game->host.StepUntil([&] { return InMainModeAt(*root, 1); }, 600));
    game->host.Step(30);
    // Subscribed after the boot, so the lists hold only what the test itself causes.
    logId = engine::Log::Subscribe([this](engine::LogType t, const std::string& m) {
      if (t == engine::LogType::Warning) warnings.push_back(m);
      if (t == engine::LogType::Error) errors.push_back(m);
    });
  }
  UserDataSystem& user() { return root->UserData(); }
  UISystem& ui() { return root->UISystem(); }
  BigInteger Money() { return user().GetCurrency(Config::IdMoney); }
  // Reads the number the HUD shows, which may lag behind the stored balance during a flight. A
  // missing counter gives -1, which cannot be mistaken for a balance of zero.
  BigInteger HudMoney() {
    const auto it = user().HUDCurrency.find(Config::CurrencyID::Money);
    return it != user().HUDCurrency.end() && it->second ? it->second->Value() : BigInteger(-1);
  }
  // Every manager card the player holds.
  int ManagerCards() {
    // A manager that appears in both lists below is counted once, by its address. Count and level
    // are added together, so a card is still counted when it has gone into the level instead of
    // the spare cards.
    std::set<const ManagerData*> seen;
    int sum = 0;
    auto add = [&](const std::shared_ptr<ManagerData>& m) {
      if (m && seen.insert(m.get()).second) sum += m->count.Value() + m->level.Value();
    };
    for (const auto& m : user().mainData->ManagerList) add(m);
    for (const auto& m : root->ManagerSystem().legendDataList) add(m);
    return sum;
  }
  engine::Vector3 Centre() { return root->InGameSystem().CurInGame.Get()->CenterPos(); }
  // Steps until the condition holds; the frames it took, -1 past the budget.
  int FramesUntil(const std::function<bool()>& done, int budget = 1200) {
    // The condition is tested before each step, so 0 means it already held and no frame was run. A
    // last test follows the final step, which can return the budget itself. At 60 frames a second
    // the default budget is 20 seconds.
    for (int i = 0; i < budget; ++i) {
      if (done()) return i;
      game->host.Step();
    }
    return done() ? budget : -1;
  }

  // Declared first and therefore destroyed last, so the folder is still there while the game shuts
  // down.
  boottest::TempFolder folder{"kr_reward_effects"};
  BootSettings settings;
  std::unique_ptr<GameBoot> game;
  GameRoot* root = nullptr;
  int logId = 0;
  std::vector<std::string> warnings;
  std::vector<std::string> errors;
};

TEST_F(RewardEffects, AGoodsFlightGrantsFirstAndTheHudCountsUpWhenItLands) {
  const BigInteger before = Money();
  // Counter and balance must agree at the start, or the later comparisons would say nothing about
  // the flight.
  ASSERT_EQ(HudMoney(), before);
  int ends = 0;
  ProjectUtility::PlayGoodsEffect(Config::TypeCurrency, Config::IdMoney, BigInteger(500),
                                  {.isCenterStart = true, .OnEnd = [&] { ++ends; }});
  EXPECT_EQ(Money(), before + BigInteger(500)) << "granted before the flight";
  // The grant changes the stored balance at once, but the counter follows only when the flight
  // ends; this gap is what the test is about.
  EXPECT_EQ(HudMoney(), before) << "the counter waits for the coins";
  const int frames = FramesUntil([&] { return ends > 0; });
  // The tolerance allows 1.5 to 1.7 seconds, which is 90 to 102 frames.
  EXPECT_NEAR(frames / 60.0, 1.6, 0.1);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(HudMoney(), Money());

  // Without the grant only the flight plays.
  ProjectUtility::PlayGoodsEffect(Config::TypeCurrency, Config::IdMoney, BigInteger(500),
                                  {.isCenterStart = true, .OnEnd = [&] { ++ends; }, .reward = false});
  // The balance still has only the first 500, although the second call names the same amount.
  EXPECT_EQ(Money(), before + BigInteger(500));
  EXPECT_GE(FramesUntil([&] { return ends == 2; }), 0);
}

TEST_F(RewardEffects, AGoodsFlightToTheOriginEndsAtTheRewardsHudTargetOrAtTheOriginWithoutOne) {
  // An item has no HUD target: its icon ends at (0, 0, 0).
  GoodEffect* icon = nullptr;
  bool ended = false;
  const engine::Vector3 start{300, 500, 0};
  ProjectUtility::PlayGoodsEffect(
      Config::RewardTypeInt(Config::RewardType::Item), 1, BigInteger(2),
      {.OnEnd =
           [&] {
             ended = true;
             // Looked up inside the callback because the icon is still active at that moment, at
             // the place where its flight ended.
             for (GoodEffect* e : ui().UIRootT()->gameObject()->GetComponentsInChildren<GoodEffect>())
               if (e->gameObject()->activeInHierarchy()) icon = e;
           },
       .startPos = start,
       .reward = false});
  ASSERT_GE(FramesUntil([&] { return ended; }), 0);
  ASSERT_NE(icon, nullptr);
  EXPECT_NEAR(icon->transform()->position().x, 0, 0.5);
  EXPECT_NEAR(icon->transform()->position().y, 0, 0.5);
  // A currency's target is its HUD counter.
  const engine::Vector3 target = root->GetRewardEndPos(Config::TypeCurrency, Config::IdMoney, false);
  // A squared length above 1 rules out the origin, which is what a reward without a HUD target
  // gets.
  EXPECT_GT(target.SqrMagnitude(), 1.0f) << "the money counter is on the HUD";
  EXPECT_EQ(target, ui().GetUI<HUDTotal>()->GetHUDWorldPos(Config::IdMoney));
}

TEST_F(RewardEffects, ARewardListIsGrantedAtOnceThenShowsLegendaryPopupsGradePopupsThePanelAndEnds) {
  // The grade cards are drawn at random, so a fixed seed gives the same managers in each run.
  engine::Random::SetDefaultSeed(7);
  // The grade 2 entry stands between the two legendary ones on purpose: the popups must come out
  // as legendary, legendary, grade, and not in list order. The two currencies have no popup and
  // are left for the panel.
  const Rewards list{{Config::TypeCurrency, Config::IdMoney, BigInteger(500)},
                     {kManagerGrade, ManagerSystem::LegendGrade, BigInteger(1)},
                     {kManagerGrade, 2, BigInteger(2)},
                     {kManagerGrade, ManagerSystem::LegendGrade, BigInteger(1)},
                     {Config::TypeCurrency, Config::IdCash, BigInteger(20)}};
  const BigInteger money = Money();
  const BigInteger gems = user().GetCurrency(Config::IdCash);
  const int cards = ManagerCards();
  std::vector<std::string> seen;
  bool ended = false;
  ProjectUtility::PlayRewardEffect(Centre(), list, [&] { ended = true; });
  // Everything is granted before anything shows.
  EXPECT_EQ(Money(), money + BigInteger(500));
  EXPECT_GE(user().GetCurrency(Config::IdCash), gems + BigInteger(20));
  // The list holds 1 + 2 + 1 cards, and all four are in before the first popup opens.
  EXPECT_EQ(ManagerCards() + 0, cards + 4) << "two legendary cards and two of grade 2";
  EXPECT_FALSE(ui().isOpenUI<PopupSpecialGetReward>());

  // Each popup shows in turn as the one before closes.
  for (const char* step : {"special", "special", "pass"}) {
    // The two legendary cards take one popup each, while the two cards of grade 2 share a single
    // one.
    const bool special = std::string(step) == "special";
    ASSERT_GE(FramesUntil([&] {
                return special ? ui().isOpenUI<PopupSpecialGetReward>() : ui().isOpenUI<PopupPassGetReward>();
              }),
              0)
        << step;
    seen.push_back(step);
    EXPECT_FALSE(ended);
    if (special) {
      // The sequence waits for this popup to close; without Hide the next step would not be
      // reached.
      ui().GetUI<PopupSpecialGetReward>()->Hide();
    } else {
      EXPECT_EQ(ui().GetUI<PopupPassGetReward>()->grade, 2);
      ui().GetUI<PopupPassGetReward>()->Hide();
    }
    // Two frames for the closed popup to go away, so that the next round does not take it for the
    // following one, which matters for two of the same kind in a row.
    game->host.Step(2);
  }
  // Then the panel with the two currencies, and the end once it has played.
  GetRewardEffect* panel = nullptr;
  // The panel is not asked for through GetUI but searched for under the UI root, frame by frame
  // until it exists.
  ASSERT_GE(FramesUntil([&] {
              auto found = ui().UIRootT()->gameObject()->GetComponentsInChildren<GetRewardEffect>();
              panel = found.empty() ? nullptr : found.front();
              return panel != nullptr;
            }),
            0);
  EXPECT_FALSE(ended);
  EXPECT_GE(FramesUntil([&] { return ended; }), 0);
  EXPECT_TRUE(errors.empty());
}

TEST_F(RewardEffects, EmptyListsEndAtOnceAndTheParallelListsGrantNothing) {
  int ends = 0;
  ProjectUtility::PlayRewardEffect(Centre(), Rewards{}, [&] { ++ends; });
  // No frame has been stepped, so the callback ran inside the call itself.
  EXPECT_EQ(ends, 1) << "at once";
  const BigInteger money = Money();
  // This overload takes type, index and amount from three lists by position and only shows them;
  // the caller is expected to have granted them already.
  ProjectUtility::PlayRewardEffect(Centre(), std::vector<int>{Config::TypeCurrency}, std::vector<int>{Config::IdMoney},
                                   std::vector<BigInteger>{BigInteger(500)}, [&] { ++ends; });
  EXPECT_GE(FramesUntil([&] { return ends == 2; }), 0) << "the panel plays and ends";
  EXPECT_EQ(Money(), money);
}

TEST_F(RewardEffects, ARefusedGrantLeavesTheRestOfTheListAndTheEnd) {
  const BigInteger money = Money();
  bool ended = false;
  // The refused amount is 2 to the power of 40, about 1.1 trillion fame points. It stands first,
  // so the money after it proves that the loop goes on. The cast to int64_t is needed because
  // shifting a 32-bit int by 40 is undefined.
  ProjectUtility::PlayRewardEffect(Centre(),
                                   Rewards{{Config::TypeCurrency, Config::IdFamePoint, BigInteger(int64_t{1} << 40)},
                                           {Config::TypeCurrency, Config::IdMoney, BigInteger(500)}},
                                   [&] { ended = true; });
  EXPECT_EQ(Money(), money + BigInteger(500));
  EXPECT_GE(FramesUntil([&] { return ended; }), 0);
  EXPECT_TRUE(errors.empty()) << "a refusal is a warning";
}

TEST_F(RewardEffects, TheBagShowsFirstWhileAPageHidesTheHudAndTheGoodsFlyAtOnceOtherwise) {
  EffectSystem& effects = root->EffectSystem();
  // A bag may hang under the UI root or under the game root, so both are searched, and inactive
  // ones are left out.
  auto liveBags = [&] {
    int n = 0;
    for (GetRewardBaggage* b : ui().UIRootT()->gameObject()->GetComponentsInChildren<GetRewardBaggage>())
      if (b->gameObject()->activeInHierarchy()) ++n;
    for (GetRewardBaggage* b : root->gameObject()->GetComponentsInChildren<GetRewardBaggage>())
      if (b->gameObject()->activeInHierarchy()) ++n;
    return n;
  };
  (void)effects;
  const BigInteger money = Money();
  int ends = 0;
  // The bag depends on the whole HUD being visible, so the test makes sure of the state before
  // each of the two calls.
  ASSERT_TRUE(ui().IsScreenAction(UIBase::HUDType::All));
  ProjectUtility::PlayBagGoodsEffect(Centre(), {}, Config::TypeCurrency, Config::IdMoney, BigInteger(10), -1,
                                     [&] { ++ends; });
  game->host.Step(5);
  // Five frames are enough for a bag to have appeared, and the flight is still running.
  EXPECT_EQ(liveBags(), 0) << "the full HUD shows: the goods fly at once";
  EXPECT_GE(FramesUntil([&] { return ends == 1; }), 0);

  ui().ScreenAction(false, UIBase::HUDType::All);
  ASSERT_FALSE(ui().IsScreenAction(UIBase::HUDType::All));
  ProjectUtility::PlayBagGoodsEffect(Centre(), {}, Config::TypeCurrency, Config::IdMoney, BigInteger(10), -1,
                                     [&] { ++ends; });
  EXPECT_GE(FramesUntil([&] { return liveBags() > 0; }, 120), 0) << "the bag first";
  EXPECT_GE(FramesUntil([&] { return ends == 2; }), 0);
  // Neither of the two calls changed the balance: the one with the bag and the one without both
  // only show goods.
  EXPECT_EQ(Money(), money) << "the bag grants nothing";
}

TEST(RewardEffectsNoMode, AGoodsFlightWithNoModeGrantsAndEndsAtOnce) {
  boottest::TempFolder folder{"kr_reward_effects_nomode"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  GameBoot game(settings);
  ASSERT_TRUE(game.Boot());
  GameRoot& root = *game.root();
  // Stops as soon as the player data is loaded, which is before a mode is normally up. That is the
  // state this test needs, and the reason it boots the game itself instead of using the fixture.
  ASSERT_TRUE(game.host.StepUntil([&] { return root.UserData().mainData != nullptr; }, 600));
  // If a mode has come up all the same, the case cannot be tested, and the test is reported as
  // skipped instead of failed.
  if (root.InGameSystem().CurInGame.Get()) GTEST_SKIP() << "a mode was already up";
  const BigInteger money = root.UserData().GetCurrency(Config::IdMoney);
  int ends = 0;
  ProjectUtility::PlayGoodsEffect(Config::TypeCurrency, Config::IdMoney, BigInteger(5), {.OnEnd = [&] { ++ends; }});
  // Without a mode there is no flight to wait for, so the callback runs before the call returns,
  // and the grant is made as usual.
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(root.UserData().GetCurrency(Config::IdMoney), money + BigInteger(5));
}

// The shipped data without the flights' and the panel's templates: the grants stay, the callers are not left
// waiting and the HUD shows what is stored.
TEST(RewardEffectsMissing, EffectsThatCannotBeMadeStillEndAndSyncTheHud) {
  boottest::TempFolder folder{"kr_reward_effects_missing"};
  const std::filesystem::path data = folder.path() / "data";
  // The templates are removed from a copy, so the shipped data stays whole for the other tests.
  std::filesystem::copy(boottest::ShippedData(), data, std::filesystem::copy_options::recursive);
  std::filesystem::remove(data / "UI/Component/Reward_Currency.json");
  std::filesystem::remove(data / "UI/Component/GetRewardEffect.json");
  BootSettings settings;
  settings.player = folder.path() / "player";
  settings.data = data;
  GameBoot game(settings);
  ASSERT_TRUE(game.Boot());
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
  game.host.Step(30);
  std::vector<std::string> warnings;
  int errors = 0;
  const int id = engine::Log::Subscribe([&](engine::LogType t, const std::string& m) {
    if (t == engine::LogType::Warning) warnings.push_back(m);
    if (t == engine::LogType::Error) ++errors;
  });
  UserDataSystem& user = root.UserData();
  // Reads the counter with at(), which throws if the money counter is not registered, so a missing
  // HUD cannot pass as a match.
  auto hud = [&] { return user.HUDCurrency.at(Config::CurrencyID::Money)->Value(); };
  int ends = 0;
  ProjectUtility::PlayGoodsEffect(Config::TypeCurrency, Config::IdMoney, BigInteger(500),
                                  {.isCenterStart = true, .OnEnd = [&] { ++ends; }});
  EXPECT_EQ(ends, 1);
  // The counter is normally brought up to date by the landing flight. As no flight can be made
  // here, it has to be set during the call, or it would stay 500 behind.
  EXPECT_EQ(hud(), user.GetCurrency(Config::IdMoney));
  ProjectUtility::PlayRewardEffect(root.InGameSystem().CurInGame.Get()->CenterPos(),
                                   Rewards{{Config::TypeCurrency, Config::IdMoney, BigInteger(700)}}, [&] { ++ends; });
  // The panel may take some frames to give up, but no more than 120, or two seconds.
  EXPECT_TRUE(game.host.StepUntil([&] { return ends == 2; }, 120));
  EXPECT_EQ(hud(), user.GetCurrency(Config::IdMoney));
  int told = 0;
  for (const std::string& m : warnings)
    if (m.find("Reward_Currency") != std::string::npos || m.find("GetRewardEffect") != std::string::npos) ++told;
  // At least one warning for each of the two removed templates.
  EXPECT_GE(told, 2) << "each names its key";
  EXPECT_EQ(errors, 0) << "warnings only: an error line would stop the save's backups";
  // The listener refers to local variables, so it is removed before they go out of scope.
  engine::Log::Unsubscribe(id);
}

// ---- Count-ups and fades, on the frame clock of a bare engine

struct CountCase {
  // With onlyChanged the tween reports the amount gained so far (10 up to 1000) instead of the
  // running value (1010 up to 2000).
  bool onlyChanged;
  int64_t first;
  int64_t last;
};

class CountUp : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountUp, FromAThousandToTwoThousandInHundredths) {
  engine::HeadlessHost host;
  std::vector<BigInteger> seen;
  // Slow and even, so that the first frame reports the tween's first step.
  engine::Tween tween = ProjectUtility::ToTweenBigint(
      10, BigInteger(1000), BigInteger(2000), [&](const BigInteger& v) { seen.push_back(v); }, GetParam().onlyChanged);
  // Even steps over 10 seconds: a hundredth of the difference, 10, takes 0.1 seconds or six
  // frames, so the first value reported is one step above the start.
  tween.SetEase(engine::Ease::Linear);
  // One second longer than the tween, so the end value has been reported.
  host.StepSeconds(11);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), BigInteger(GetParam().first)) << "never the start itself";
  EXPECT_EQ(seen.back(), BigInteger(GetParam().last));
  // The multiples are counted from the start value, or from 0 when only the gain is reported. A
  // reported 1370 leaves 370 over the base 1000, which divides by 10.
  const BigInteger base(GetParam().onlyChanged ? 0 : 1000);
  for (size_t i = 0; i < seen.size(); ++i) {
    if (i > 0) {
      EXPECT_GE(seen[i], seen[i - 1]);
    }
    EXPECT_EQ((seen[i] - base) % BigInteger(10), BigInteger(0))
        << "hundredths of the difference: " << seen[i].ToString();
  }
}

INSTANTIATE_TEST_SUITE_P(RewardEffects, CountUp,
                         ::testing::Values(CountCase{false, 1010, 2000}, CountCase{true, 10, 1000}));

TEST(ColorFades, OnceEndsAtItsEndColourAndTheLoopTurnsBack) {
  engine::HeadlessHost host;
  // A coroutine needs a behaviour to run on; this one has no other purpose.
  auto* owner = engine::GameObject::Create("Fader")->AddComponent<engine::Behaviour>();
  const engine::Color red(1, 0, 0, 1);
  const engine::Color blue(0, 0, 1, 1);
  std::vector<engine::Color> once;
  owner->StartCoroutine(ProjectUtility::ColorFadeOnce([&](engine::Color c) { once.push_back(c); }, red, blue, 0.5f));
  std::vector<engine::Color> loop;
  owner->StartCoroutine(
      ProjectUtility::ColorFadeLoopBetween([&](engine::Color c) { loop.push_back(c); }, red, blue, 0.5f));
  // The single fade of 0.5 seconds is over by now, and the loop is halfway back from blue, with
  // its blue part near 0.5. The limits of 0.95 and 0.8 below leave room for the frame steps.
  host.StepSeconds(0.75);
  ASSERT_GE(once.size(), 20u);
  EXPECT_EQ(once.front(), red);
  EXPECT_EQ(once.back(), blue);
  const size_t onceCount = once.size();
  // The loop went to blue and is on its way back.
  float bluest = 0;
  for (const auto& c : loop) bluest = std::max(bluest, c.b);
  EXPECT_GT(bluest, 0.95f);
  EXPECT_LT(loop.back().b, 0.8f);
  host.StepSeconds(0.5);
  // Half a second more adds no call, so the finished fade has let go of its setter.
  EXPECT_EQ(once.size(), onceCount) << "the single fade is over";

  // No time to fade: the end colour at once, and nothing after.
  std::vector<engine::Color> instant;
  owner->StartCoroutine(ProjectUtility::ColorFadeOnce([&](engine::Color c) { instant.push_back(c); }, red, blue, 0));
  owner->StartCoroutine(
      ProjectUtility::ColorFadeLoopBetween([&](engine::Color c) { instant.push_back(c); }, red, blue, -1));
  host.StepSeconds(0.2);
  // One call from each fade: with a duration of zero or less even the loop sets its end colour
  // once and stops, where it would otherwise go on turning back and forth.
  ASSERT_EQ(instant.size(), 2u);
  EXPECT_EQ(instant[0], blue);
  EXPECT_EQ(instant[1], blue);
}

}  // namespace
}  // namespace Kestrune
