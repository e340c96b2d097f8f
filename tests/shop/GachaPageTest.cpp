// Box opening on a booted game with the shipped rows and templates: the roll granted in the caller's frame with
// the NEW marks and surplus taken before it, the page's reveal stepped frame by frame, skip and replay, the again
// buttons (gems with the cost check, held boxes with the count popup), and the odds popup.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "academy/economy/ManagerSystem.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/SeasonalTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/animation/Animator.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/ItemData.h"
#include "player/ManagerData.h"
#include "player/UserDataSystem.h"
#include "progression/MissionSystem.h"
#include "services/KrAnalyticsProp.h"
#include "shop/ItemGachaGrid.h"
#include "shop/PageGacha.h"
#include "shop/PopupGachaOpen.h"
#include "shop/PopupGachaProbability.h"
#include "shop/PopupQuickBuy.h"
#include "shop/ShopSystem.h"
#include "ui/ItemCardGacha.h"
#include "ui/ItemCardSeasonal.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {
namespace {

// Boots a real game in a temporary folder for each test and opens boxes through the page's static
// entry points, then compares card counts, gems, page fields and animator state with the values
// worked out beforehand. A typical test seeds the default random generator, takes a snapshot of
// the cards, opens, and checks the grant before any frame is stepped. Only after that does it step
// the host, in frames or in seconds, to follow the reveal. Warnings and box mission reports are
// gathered by listeners that write into the fixture, so the log listener has to go before the
// fixture does.
class GachaPage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The player folder must be set before the game is built from these settings, so that the
    // saves land in the temporary folder.
    settings.player = folder.path() / "player";
    game = std::make_unique<boottest::GameBoot>(settings);
    ASSERT_TRUE(game->Boot()) << (game->root() ? game->root()->StartUpError() : "no root");
    ASSERT_TRUE(game->host.StepUntil([&] { return boottest::InMainMode(root()); }, 900));
    reportId = root().MissionSystem().OnMissionReport.Connect([this](const MissionSystem::MissionReport& r) {
      // Adds the reported value instead of counting reports, so ten boxes opened together raise
      // the sum by 10 however many reports carry them.
      if (r.missionType == MissionSystem::MissionType::BoxOpen) boxReports += static_cast<int>(r.value.ToInt64());
    });
    logId = engine::Log::Subscribe([this](engine::LogType type, const std::string& text) {
      if (type == engine::LogType::Warning) warnings.push_back(text);
    });
    // The analytics record is static and outlives a game. Clearing it after the boot leaves only
    // the events of the test itself.
    KrAnalyticsProp::ClearRecord();
  }
  void TearDown() override {
    // The log subscription is global and its lambda holds this fixture, so it ends first; warnings
    // logged while the game shuts down are no longer collected.
    engine::Log::Unsubscribe(logId);
    game.reset();
  }

  GameRoot& root() { return *game->root(); }
  UserDataSystem& user() { return root().UserData(); }
  Tables& tables() { return *Tables::Instance(); }
  void Step(int frames = 1) { game->host.Step(frames); }
  void StepSeconds(double s) { game->host.StepSeconds(s); }
  int Gems() { return user().Cash.Value(); }
  void SetGems(int gems) {
    // Rewards are relative, so the difference to the present amount is granted. Going from 250
    // gems to 99 grants -151.
    user().SetReward(Config::TypeCurrency, Config::IdCash, engine::BigInteger(gems - Gems()), true);
  }
  PageGacha* Page() { return root().UISystem().GetUI<PageGacha>(); }
  // The page once it has finished showing.
  PageGacha* Shown() {
    // EXPECT is used because ASSERT needs a function returning void. On a timeout the page may
    // therefore be null, which is why the callers check it with ASSERT_NE.
    EXPECT_TRUE(game->host.StepUntil([&] { return Page() && Page()->IsShowDone(); }, 120));
    return Page();
  }
  std::string State() {
    PageGacha* page = Page();
    // A missing page or animator gives an empty state name, so a comparison fails with a readable
    // message instead of a crash.
    engine::Animator* animator = page ? page->activeAnimator.Get() : nullptr;
    return animator ? animator->GetCurrentAnimatorStateInfo(0).name : std::string();
  }
  int Cards(int manager) {
    auto record = root().ManagerSystem().GetManagerData(manager);
    // A manager without a record reads as -1, not 0. The differences the tests take are card
    // counts only if the record exists both before and after.
    return record ? record->count.Value() : -1;
  }
  std::map<int, int> AllCards() {
    std::map<int, int> cards;
    // One entry for each row of the manager table, so looking up a drawn manager with at() finds
    // it, and comparing two snapshots also shows a change to a manager nobody expected.
    for (const auto& row : tables().GetTable<Manager_Info>()->DataList()) cards[row->index()] = Cards(row->index());
    return cards;
  }
  std::shared_ptr<ItemData> Held(int boxIdx) {
    // Searches by the box's item index, such as 11, while Hold takes the box type, such as 1. Null
    // means that no entry exists, which differs from an entry whose count is 0.
    for (const auto& item : user().BoxData)
      if (item->ItemIdx == boxIdx) return item;
    return nullptr;
  }
  void Hold(int boxType, int count) {
    user().SetReward(Config::RewardTypeInt(Config::RewardType::Box), boxType, engine::BigInteger(count), true);
  }
  bool Warned(const std::string& part) const {
    return std::any_of(warnings.begin(), warnings.end(), [&](const std::string& w) { return w.find(part) != std::string::npos; });
  }
  int UseGemLogs() const {
    return static_cast<int>(std::count_if(KrAnalyticsProp::Record().begin(), KrAnalyticsProp::Record().end(),
                                          [](const auto& e) { return e.eventName == "m_use_gem"; }));
  }
  // The first seed from `from` whose roll of `count` boxes of `box` gives `distinct` managers.
  static uint64_t SeedFor(int box, int count, size_t distinct, uint64_t from = 1) {
    // Tries up to 5000 seeds. Each try reseeds the default generator and rolls, so the generator
    // ends up past the roll; a caller that wants this very roll must set the returned seed again
    // before opening.
    for (uint64_t seed = from; seed < from + 5000; ++seed) {
      engine::Random::SetDefaultSeed(seed);
      // The roll holds one entry per manager with the repeats merged, so its size is the number of
      // distinct managers.
      if (ProjectUtility::GetGachaReward(box, count).size() == distinct) return seed;
    }
    // Marks the test as failed but lets it run on with seed 0, since a function with a return
    // value cannot use a fatal failure.
    ADD_FAILURE() << "no seed";
    return 0;
  }
  // Reads the object's own flag, not that of its parents: a card may count as active while the
  // grid around it is hidden.
  static bool Active(const engine::Component* c) { return c && c->gameObject()->activeSelf(); }
  static int ShownCards(const PageGacha& page) {
    return static_cast<int>(std::count_if(page.resultCardList.begin(), page.resultCardList.end(),
                                          [](const auto& c) { return Active(c.Get()); }));
  }

  // Members are destroyed in reverse order, so the folder declared here outlives the game that
  // keeps its player data in it.
  boottest::TempFolder folder{"kr_gacha_page"};
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
  std::vector<std::string> warnings;
  int logId = 0;
  int reportId = 0;
  int boxReports = 0;
};

// ---------------------------------------------------------------- the roll

TEST_F(GachaPage, FiveDrawsWithARepeatedManagerGiveFourCardsGrantedBeforeThePageOpens) {
  // Box 12 gives two cards a draw.
  const uint64_t seed = SeedFor(12, 5, 4);
  // The search has already moved the generator on, so the seed is set once for this rehearsal of
  // the roll and once more below, which makes the page draw the same cards.
  engine::Random::SetDefaultSeed(seed);
  const std::vector<Config::RewardInfo> expected = ProjectUtility::GetGachaReward(12, 5);
  engine::Random::SetDefaultSeed(seed);
  // Taken after the rehearsal and directly before the opening, so the differences below come from
  // Open alone.
  const std::map<int, int> before = AllCards();
  ASSERT_TRUE(PageGacha::Open(12, 5, false));
  int total = 0;
  for (const auto& reward : expected) {
    // No frame has been stepped since Open returned, so a grant put off to the page's own start
    // would fail here.
    EXPECT_EQ(Cards(reward.idx) - before.at(reward.idx), reward.value.ToInt64()) << reward.idx;
    total += static_cast<int>(reward.value.ToInt64());
  }
  EXPECT_EQ(total, 10) << "granted in the caller's frame";
  // Five draws over four managers leave exactly one manager drawn twice. At two cards a draw that
  // is 2 + 2 + 2 + 4 = 10, so one entry must hold 4.
  EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [](const auto& r) { return r.value.ToInt64() == 4; }));

  PageGacha* page = Shown();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->rewardList.size(), 4u);
  EXPECT_EQ(ShownCards(*page), 4);
  for (size_t i = 0; i < expected.size(); ++i) {
    // The page keeps the order of the roll, and card i of the grid shows reward i.
    EXPECT_EQ(page->rewardList[i].idx, expected[i].idx);
    EXPECT_EQ(page->resultCardList[i]->rewardValue, expected[i].value);
  }
  std::map<int, int> after = before;
  for (const auto& r : expected) after[r.idx] += static_cast<int>(r.value.ToInt64());
  EXPECT_EQ(AllCards(), after) << "showing grants nothing more";
}

TEST_F(GachaPage, NewMarksAndSurplusDescribeTheManagersBeforeTheGrant) {
  // Every stage-1 manager drawn: 101 owned, 108 at its last level (all cards surplus), the rest unowned.
  const uint64_t seed = SeedFor(14, 10, 8);
  // Records are set by hand from here on, before the opening, because the marks are judged by the
  // state the managers have when Open is called.
  auto& managers = root().ManagerSystem();
  for (const auto& row : tables().GetTable<Manager_Info>()->DataList())
    if (row->stage() == 1)
      if (auto record = managers.GetManagerData(row->index())) record->level.SetValue(0), record->count.SetValue(0);
  // Level 1 with no cards still counts as owned, so 101 must not get the NEW mark although its
  // card count is 0.
  managers.GetManagerData(101)->level.SetValue(1);
  auto top = managers.GetManagerData(108);
  top->level.SetValue(tables().GetTable<Manager_Info>()->GetData(108)->max_level());
  // Set last, so that nothing between the seed and the opening can use up random numbers.
  engine::Random::SetDefaultSeed(seed);
  ASSERT_TRUE(PageGacha::Open(14, 10, false));
  PageGacha* page = Shown();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->rewardList.size(), 8u);
  // The refund in gems for one surplus card. It must be above 0, or the check of 108's surplus
  // would pass with nothing refunded.
  const int refund = managers.GetManagerOverGemPrice(108);
  ASSERT_GT(refund, 0);
  for (size_t i = 0; i < page->rewardList.size(); ++i) {
    const int idx = page->rewardList[i].idx;
    SCOPED_TRACE(idx);
    ItemCardGacha* card = page->resultCardList[i].Get();
    EXPECT_EQ(card->newMark->activeSelf(), idx != 101 && idx != 108);
    // The surplus is stored in gems, not in cards: with a refund of 5, two cards of 108 would give
    // 10. The others stay at 0.
    EXPECT_EQ(card->overCount, idx == 108 ? static_cast<int>(page->rewardList[i].value.ToInt64()) * refund : 0);
    EXPECT_EQ(card->cardSliderObj->activeSelf(), idx != 108);
  }
  // After the result step the surplus card is the gem card, playing its change.
  StepSeconds(8 * page->interval + 0.7);
  // The eight cards take one interval each and the result follows 0.3 s later, so the extra 0.7 s
  // leaves about 0.4 s for the surplus card to change.
  EXPECT_EQ(State(), PageGacha::kResultState);
  for (size_t i = 0; i < page->rewardList.size(); ++i) {
    ItemCardGacha* card = page->resultCardList[i].Get();
    if (page->rewardList[i].idx != 108) {
      EXPECT_EQ(card->rewardType, Config::TypeManager);
      continue;
    }
    EXPECT_EQ(card->rewardType, Config::TypeCurrency);
    EXPECT_EQ(card->rewardIdx, Config::IdCash);
    // The card's value is now the gem amount, while the page's reward list still holds the number
    // of cards drawn.
    EXPECT_EQ(card->rewardValue.ToInt64(), page->rewardList[i].value.ToInt64() * refund);
    EXPECT_EQ(card->anim->GetCurrentAnimatorStateInfo(0).name, ItemCardGacha::kMaxState);
  }
}

TEST_F(GachaPage, ABoxWithoutItsRowOpensNothingAndSaysWhich) {
  const std::map<int, int> before = AllCards();
  // Three refusals: a main box without its row, a seasonal box without its row, and a count of 0
  // for a box that does exist.
  EXPECT_FALSE(PageGacha::Open(77, 1, false));
  EXPECT_FALSE(PageGacha::SetSeasonal(78, 1));
  EXPECT_FALSE(PageGacha::Open(11, 0, false));
  EXPECT_TRUE(Warned("box 77 has no Box_Ratio row"));
  EXPECT_TRUE(Warned("box 78 has no Seasonal_Box_Ratio row"));
  // Half a second of frames at 60 a second gives a page requested in spite of the refusal time to
  // appear.
  Step(30);
  EXPECT_EQ(Page(), nullptr);
  EXPECT_EQ(AllCards(), before);
}

// ---------------------------------------------------------------- the reveal

TEST_F(GachaPage, TheRevealShowsEachRewardForItsIntervalThenRestsOnTheResult) {
  // Three boxes with three distinct managers give three reveal steps; a repeated manager would be
  // merged and shorten the reveal.
  engine::Random::SetDefaultSeed(SeedFor(12, 3, 3));
  ASSERT_TRUE(PageGacha::Open(12, 3, false));
  PageGacha* page = Shown();
  ASSERT_NE(page, nullptr);
  // A round interval makes the times below exact. Replay starts the reveal over, so the time
  // already spent while showing does not count.
  page->interval = 0.5f;
  page->Replay();
  ItemCardGacha* single = page->singleCard.Get();
  // Checked half-way through each card's time.
  StepSeconds(0.25);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // The samples fall at 0.25, 0.75 and 1.25 s, in the middle of the slots 0 to 0.5, 0.5 to 1.0
    // and 1.0 to 1.5, away from the edges where a frame more or less would matter.
    if (i > 0) StepSeconds(0.5);
    EXPECT_EQ(single->rewardIdx, page->rewardList[i].idx);
    EXPECT_EQ(State(), PageGacha::kOpenState);
  }
  // The last card's time ends at 1.5 s, "Result" 0.3 s later; the single card makes way for the grid.
  StepSeconds(0.5);
  // 1.75 s have passed: the last card's time is over, but the wait of 0.3 s ends at 1.8 s. The
  // next step reaches 1.85 s.
  EXPECT_EQ(State(), PageGacha::kOpenState);
  StepSeconds(0.1);
  EXPECT_EQ(State(), PageGacha::kResultState);
  Step(2);
  EXPECT_FALSE(single->gameObject()->activeSelf());
  // This one asks for the whole hierarchy, because the card's own flag may be set long before the
  // grid around it is shown.
  EXPECT_TRUE(page->resultCardList[0]->gameObject()->activeInHierarchy());
  StepSeconds(1);
  EXPECT_FALSE(page->singleProc.IsRunning());
  EXPECT_EQ(State(), PageGacha::kResultState);
}

TEST_F(GachaPage, ARollOfNothingStillWaitsBeforeItsResult) {
  // A box of a stage without managers draws nothing.
  tables().GetTable<Box_Ratio>()->GetData(11)->set_stage(99);
  // An empty roll still counts as a successful opening, unlike a missing row or a count of 0.
  ASSERT_TRUE(PageGacha::Open(11, 2, false));
  PageGacha* page = Shown();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->rewardList.empty());
  EXPECT_EQ(ShownCards(*page), 0);
  StepSeconds(0.2);
  // With no card to show only the wait of 0.3 s is left: 0.2 s is still before it, 0.35 s is past
  // it.
  EXPECT_NE(State(), PageGacha::kResultState);
  StepSeconds(0.15);
  EXPECT_EQ(State(), PageGacha::kResultState);
}

TEST_F(GachaPage, SkipGoesToTheResultAndAgainRestartsItWithoutGrantingTwice) {
  engine::Random::SetDefaultSeed(SeedFor(12, 5, 4));
  ASSERT_TRUE(PageGacha::Open(12, 5, false));
  PageGacha* page = Shown();
  ASSERT_NE(page, nullptr);
  const std::map<int, int> granted = AllCards();
  StepSeconds(0.2);
  ASSERT_EQ(State(), PageGacha::kOpenState);
  page->skipBtn->Press();
  // One frame lets the animator take up the state that the press asked for.
  Step();
  EXPECT_EQ(State(), PageGacha::kResultState);
  EXPECT_FALSE(page->singleProc.IsRunning());
  StepSeconds(0.2);
  // The second press comes while the result is already shown, so it restarts the result step and
  // must not lead back into the reveal.
  page->skipBtn->Press();
  Step();
  EXPECT_EQ(State(), PageGacha::kResultState);
  EXPECT_TRUE(page->resultProc.IsRunning()) << "a new result step";
  // Long enough for a reveal left running to put its open state back and be noticed.
  StepSeconds(6);
  EXPECT_EQ(State(), PageGacha::kResultState) << "the stopped reveal does not come back";
  EXPECT_EQ(AllCards(), granted);
}

// ---------------------------------------------------------------- again

TEST_F(GachaPage, TheAgainButtonsOfferHeldBoxesElseTheGemOffer) {
  struct Case {
    const char* what;
    int box;
    bool seasonal;
    int held;  // boxes of the kind held
    bool gem;
    bool item;
    const char* text;  // the shown button's text
  };
  const Case cases[] = {
      {"nothing held: the gem offer, not the daily advert", 11, false, 0, true, false, "100"},
      {"a held box replaces the gem offer", 11, false, 3, false, true, "3"},
      {"another kind held does not count", 12, false, 0, true, false, "300"},
      {"a seasonal box never offers held boxes", 1, true, 0, false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The last digit of a main box's index is its type here, so 11 gives type 1, the value Hold
    // expects.
    if (c.held) Hold(c.box % 10, c.held);
    ASSERT_TRUE(PageGacha::Open(c.box, 1, c.seasonal));
    PageGacha* page = Shown();
    ASSERT_NE(page, nullptr);
    Step();
    EXPECT_EQ(Active(page->againGemBtn.Get()), c.gem);
    EXPECT_EQ(Active(page->againItemBtn.Get()), c.item);
    // The text is compared only for a button that shows, so the seasonal case can leave it null.
    if (c.gem) {
      EXPECT_EQ(page->againGemText->text(), c.text);
    }
    if (c.item) {
      EXPECT_EQ(page->againItemText->text(), c.text);
    }
    // The gem type is also what remains when neither button shows, as in the seasonal case.
    EXPECT_EQ(page->againOpenType, c.item ? ShopSystem::PriceTypeFree : ShopSystem::PriceTypeGem);
    // The cases share one game, so the boxes are taken away again and the next case starts with
    // none held.
    if (c.held) Held(c.box)->AddCount(-c.held);
  }
}

TEST_F(GachaPage, AgainWithGemsPaysRollsAndGrantsInTheClickFrameOrDoesNothingShort) {
  ASSERT_TRUE(PageGacha::Open(11, 1, false));
  PageGacha* page = Shown();
  ASSERT_NE(page, nullptr);

  // One gem short of the price of 100, the closest amount that must still be refused.
  SetGems(99);
  std::map<int, int> cards = AllCards();
  page->againGemBtn->Press();
  // Checked without a step: the refusal takes no gems, grants no cards, and sends neither a
  // mission report nor a gem log.
  EXPECT_EQ(Gems(), 99);
  EXPECT_EQ(AllCards(), cards);
  EXPECT_EQ(boxReports, 0);
  EXPECT_EQ(UseGemLogs(), 0);
  EXPECT_TRUE(game->host.StepUntil([&] { return root().UISystem().isOpenUI<PopupQuickBuy>(); }, 60))
      << "the shortage prompt";
  // The prompt is closed and given ten frames to go, so that the second press meets the bare page.
  root().UISystem().ClosePopupAll();
  Step(10);

  SetGems(250);
  cards = AllCards();
  page->againGemBtn->Press();
  // 250 - 100 = 150, again read before any frame is stepped.
  EXPECT_EQ(Gems(), 150);
  EXPECT_EQ(boxReports, 1);
  EXPECT_EQ(UseGemLogs(), 1);
  int gained = 0;
  // Summed over all managers, so a card given to one outside the page's list would show up too.
  for (const auto& [idx, n] : AllCards()) gained += n - cards.at(idx);
  EXPECT_EQ(gained, 1) << "one card of box 11, in the click's frame";
  ASSERT_EQ(page->rewardList.size(), 1u);
  EXPECT_EQ(Cards(page->rewardList[0].idx) - cards.at(page->rewardList[0].idx), 1);
  EXPECT_EQ(State(), PageGacha::kOpenState) << "the reveal starts again";
}

TEST_F(GachaPage, AgainWithHeldBoxesOpensOneAtOnceAndAsksFromTwo) {
  Hold(1, 1);
  ASSERT_TRUE(PageGacha::Open(11, 1, false));
  PageGacha* page = Shown();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(Active(page->againItemBtn.Get()));
  page->againItemBtn->Press();
  // The entry stays in the player's data with a count of 0, so Held still returns it.
  EXPECT_EQ(Held(11)->ItemCount(), 0);
  EXPECT_EQ(boxReports, 1);
  EXPECT_FALSE(root().UISystem().isOpenUI<PopupGachaOpen>());
  EXPECT_TRUE(Active(page->againGemBtn.Get())) << "none left: the gem offer";

  // A stale press with none held opens nothing and sets the buttons again.
  const std::map<int, int> cards = AllCards();
  // The button is hidden by now, so the handler is called directly, as a late click would do.
  page->OnClickAgainItem();
  EXPECT_EQ(boxReports, 1);
  EXPECT_EQ(AllCards(), cards);

  // Twelve held: the popup offers one or ten.
  Hold(1, 12);
  page->OnClickAgainItem();
  PopupGachaOpen* popup = nullptr;
  // The condition fetches the popup anew on each try and stores it, so the pointer is set once the
  // wait succeeds.
  ASSERT_TRUE(game->host.StepUntil([&] { return (popup = root().UISystem().GetUI<PopupGachaOpen>()) && Active(popup); }, 60));
  EXPECT_EQ(popup->allOpenCount, 10);
  EXPECT_EQ(popup->countText->text(), "You have 12 boxes");
  EXPECT_EQ(popup->openAllText->text(), "Open 10");
  EXPECT_EQ(popup->openOneText->text(), "Open 1");
  EXPECT_EQ(popup->titleText->text(), "Wooden Box");
  popup->openAllBtn->Press();
  // Of the twelve boxes ten are opened and two remain. The report sum goes from 1 to 11 in the
  // same call.
  EXPECT_EQ(Held(11)->ItemCount(), 2);
  EXPECT_EQ(boxReports, 11);
  EXPECT_EQ(page->openCount, 10);
  int gained = 0;
  // The snapshot from before the stale press still serves, since that press changed no cards. Ten
  // boxes at one card each give ten.
  for (const auto& [idx, n] : AllCards()) gained += n - cards.at(idx);
  EXPECT_EQ(gained, 10);
  EXPECT_EQ(page->againItemText->text(), "2");
  Step(30);
  EXPECT_FALSE(root().UISystem().isOpenUI<PopupGachaOpen>());
}

TEST_F(GachaPage, TheCountPopupOffersAllUpToTheLimit) {
  // Each pair is boxes held and boxes offered by the larger button: 2 and 10 are offered in full,
  // 25 is cut to 10.
  for (auto [held, all] : {std::pair{2, 2}, std::pair{10, 10}, std::pair{25, 10}}) {
    SCOPED_TRACE(held);
    int chosen = 0;
    // The binding is copied into the lambda by name because C++17 does not let a lambda capture a
    // structured binding directly.
    root().UISystem().OpenUI<PopupGachaOpen>([&, held = held](PopupGachaOpen* p) { p->Init(2, held, [&](int n) { chosen = n; }); });
    PopupGachaOpen* popup = nullptr;
    ASSERT_TRUE(game->host.StepUntil([&] { return (popup = root().UISystem().GetUI<PopupGachaOpen>()) && Active(popup); }, 60));
    EXPECT_EQ(popup->allOpenCount, all);
    popup->OnClickAll();
    popup->OnClickAll();
    EXPECT_EQ(chosen, all) << "chosen once";
    // Gives the popup time to close, so the next round does not find the old one still active.
    Step(30);
  }
  // A box type without its Box_Type row: no title, no icon.
  root().UISystem().OpenUI<PopupGachaOpen>([](PopupGachaOpen* p) { p->Init(99, 3, [](int) {}); });
  PopupGachaOpen* popup = nullptr;
  ASSERT_TRUE(game->host.StepUntil([&] { return (popup = root().UISystem().GetUI<PopupGachaOpen>()) && Active(popup); }, 60));
  // A missing row costs just the title and the icon; the counts come from the arguments, so the
  // buttons still work.
  EXPECT_EQ(popup->titleText->text(), "");
  EXPECT_EQ(popup->iconImage->sprite(), nullptr);
  EXPECT_EQ(popup->openAllText->text(), "Open 3");
}

TEST_F(GachaPage, ASeasonalBoxShowsItsOwnGridAndRevealAndNeverOffersHeldBoxes) {
  Hold(1, 2);
  engine::Random::SetDefaultSeed(7);
  ASSERT_TRUE(PageGacha::SetSeasonal(1, 2));
  PageGacha* page = Shown();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->isSeasonal);
  EXPECT_EQ(page->ratioIndex, 1);
  const size_t n = page->rewardList.size();
  // Cards past the number of rewards must be hidden, since the grid is a fixed pool filled from
  // the front.
  for (size_t i = 0; i < page->resultSeasonalCardList.size(); ++i)
    EXPECT_EQ(Active(page->resultSeasonalCardList[i].Get()), i < n) << i;
  EXPECT_EQ(ShownCards(*page), 0);
  EXPECT_FALSE(Active(page->againItemBtn.Get()));
  EXPECT_EQ(State(), PageGacha::kOpenSeasonalState);
  // The reveal here takes a single interval, then the usual 0.3 s: at interval + 0.2 it is still
  // open, at interval + 0.35 the result shows.
  StepSeconds(page->interval + 0.2);
  EXPECT_EQ(State(), PageGacha::kOpenSeasonalState);
  StepSeconds(0.15);
  EXPECT_EQ(State(), PageGacha::kResultState);

  // With a gem offer for its type, again pays and opens another seasonal box; the academy's box missions are
  // not the festival's.
  tables().GetTable<Shop_Data>()->GetData(9)->set_reward_index(9);
  ASSERT_TRUE(PageGacha::SetSeasonal(1, 1));
  Step();
  ASSERT_TRUE(Active(page->againGemBtn.Get()));
  EXPECT_EQ(page->againGemText->text(), "300");
  SetGems(400);
  page->againGemBtn->Press();
  // 400 - 300 = 100, and the box opened again must still be the seasonal one.
  EXPECT_EQ(Gems(), 100);
  EXPECT_TRUE(page->isSeasonal);
  EXPECT_EQ(page->openCount, 1);
  EXPECT_EQ(boxReports, 0);

  // The main box after it hides the seasonal grid again.
  ASSERT_TRUE(PageGacha::Open(11, 1, false));
  // The same page object is used again for the main box, so what the seasonal opening switched on
  // has to be switched off.
  Step();
  EXPECT_FALSE(page->isSeasonal);
  EXPECT_EQ(ShownCards(*page), 1);
  for (const auto& card : page->resultSeasonalCardList) EXPECT_FALSE(Active(card.Get()));
}

// ---------------------------------------------------------------- the odds

TEST_F(GachaPage, TheOddsListEachGradesManagersWithTheirWeightsAndHideEmptyGrades) {
  root().UISystem().OpenUI<PopupGachaProbability>([&](PopupGachaProbability* p) {
    p->Init(*tables().GetTable<Box_Ratio>()->GetData(12));
  });
  PopupGachaProbability* popup = nullptr;
  ASSERT_TRUE(game->host.StepUntil([&] { return (popup = root().UISystem().GetUI<PopupGachaProbability>()) && Active(popup); }, 60));
  ASSERT_EQ(popup->gradeList.size(), 3u);
  // Box 12: 101-104 (common) 20, 20, 18, 15; 105-107 (rare) 10, 8, 6; 108 (epic) 3.
  struct Row {
    const char* name;
    const char* ratio;
    std::vector<std::pair<int, const char*>> entries;
  };
  // A grade's figure is the sum of its managers' weights: 20 + 20 + 18 + 15 = 73, 10 + 8 + 6 = 24,
  // and 3, together 100.
  const Row rows[] = {{"Common", "73%", {{101, "20%"}, {102, "20%"}, {103, "18%"}, {104, "15%"}}},
                      {"Rare", "24%", {{105, "10%"}, {106, "8%"}, {107, "6%"}}},
                      {"Epic", "3%", {{108, "3%"}}}};
  for (size_t g = 0; g < 3; ++g) {
    SCOPED_TRACE(rows[g].name);
    ItemGachaGrid* grid = popup->gradeList[g].Get();
    EXPECT_TRUE(Active(grid));
    EXPECT_EQ(grid->gradeText->text(), rows[g].name);
    EXPECT_EQ(grid->ratioText->text(), rows[g].ratio);
    // A row may hold more entries than its grade needs; the loop below expects the spare ones to
    // be hidden.
    ASSERT_GE(grid->itemList.size(), rows[g].entries.size());
    for (size_t i = 0; i < grid->itemList.size(); ++i) {
      ItemGachaProbability* entry = grid->itemList[i].Get();
      EXPECT_EQ(Active(entry), i < rows[g].entries.size());
      if (i >= rows[g].entries.size()) continue;
      EXPECT_EQ(entry->itemCard->rewardIdx, rows[g].entries[i].first);
      EXPECT_EQ(entry->ratioText->text(), rows[g].entries[i].second);
    }
  }

  // With the epic weight 0 that row hides; the rare row keeps only its own managers' weights.
  Box_RatioData* box = tables().GetTable<Box_Ratio>()->GetData(13);
  // Changes the loaded row in place, then runs Init a second time on the open popup, which must
  // fill the rows afresh.
  box->set_manager08_ratio(0);
  popup->Init(*box);
  EXPECT_FALSE(Active(popup->gradeList[2].Get()));
  // 52 and 40 add up to 92, so the weights are printed as they stand and not scaled back to 100
  // after one is removed.
  EXPECT_EQ(popup->gradeList[1]->ratioText->text(), "52%");
  EXPECT_EQ(popup->gradeList[0]->ratioText->text(), "40%");
}

TEST_F(GachaPage, TheSeasonalOddsShowItsManagersAndEachRandomLine) {
  root().UISystem().OpenUI<PopupGachaProbability>([&](PopupGachaProbability* p) {
    p->Init(*tables().GetTable<Seasonal_Box_Ratio>()->GetData(2));
  });
  PopupGachaProbability* popup = nullptr;
  ASSERT_TRUE(game->host.StepUntil([&] { return (popup = root().UISystem().GetUI<PopupGachaProbability>()) && Active(popup); }, 60));
  EXPECT_FALSE(popup->mainRoot->activeSelf());
  EXPECT_TRUE(popup->seasonalRoot->activeSelf());
  EXPECT_FALSE(popup->confirmItemSlot->activeSelf());
  // The expected number of slots comes from the row itself, so this check follows the table if its
  // managers change.
  const std::vector<int>& managers = tables().GetTable<Seasonal_Box_Ratio>()->GetData(2)->seasonal_manager_index();
  for (size_t i = 0; i < popup->managerSlotArr.size(); ++i) EXPECT_EQ(Active(popup->managerSlotArr[i].Get()), i < managers.size());
  const char* texts[] = {"100%", "80%", "50%"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(popup->randomRootArr[i]->activeSelf());
    EXPECT_EQ(popup->randomTextArr[i]->text(), texts[i]);
  }
}

TEST_F(GachaPage, AGradeRowHidesOnMismatchedListsAndGrowsByCloning) {
  root().UISystem().OpenUI<PopupGachaProbability>([&](PopupGachaProbability* p) {
    p->Init(*tables().GetTable<Box_Ratio>()->GetData(11));
  });
  PopupGachaProbability* popup = nullptr;
  ASSERT_TRUE(game->host.StepUntil([&] { return (popup = root().UISystem().GetUI<PopupGachaProbability>()) && Active(popup); }, 60));
  ItemGachaGrid* grid = popup->gradeList[0].Get();
  const Config::RewardInfo card{Config::TypeManager, 101, engine::BigInteger(0)};
  // Six equal cards with fractional weights make the row clone entries, and show that a float
  // weight keeps its decimal.
  grid->SetItem(std::vector<Config::RewardInfo>(6, card), std::vector<float>(6, 2.5f));
  EXPECT_TRUE(Active(grid));
  ASSERT_EQ(grid->itemList.size(), 6u);
  EXPECT_EQ(grid->itemList[5]->ratioText->text(), "2.5%");
  // A clone must sit under the same parent as the first entry, or the layout would not place it in
  // the row.
  EXPECT_EQ(grid->itemList[5]->transform()->parent(), grid->itemList[0]->transform()->parent());
  grid->SetItem(std::vector<Config::RewardInfo>(2, card), std::vector<int>{1, 2});
  EXPECT_EQ(grid->itemList.size(), 6u) << "never shrinks";
  // Entries beyond the two cards are hidden and kept for a later, longer list.
  EXPECT_FALSE(Active(grid->itemList[2].Get()));
  // Two cards with one weight cannot be paired, so the whole row hides instead of showing a card
  // without its odds.
  grid->SetItem(std::vector<Config::RewardInfo>(2, card), std::vector<int>{1});
  EXPECT_FALSE(Active(grid));
}

}  // namespace
}  // namespace Kestrune
