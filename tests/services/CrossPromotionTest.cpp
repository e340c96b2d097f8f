// The cross-promotion page on a booted game, opened as the HUD opens it: over the shipped rows (the cells'
// art from the page's atlas, the tab animators) and over rows set by the test (no row for this game, the sort
// with its ties and genres, a second Set on one page, a row without a link, the reward paths).

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/tables/CrossPromotionTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/animation/Animator.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "player/UserDataSystem.h"
#include "services/CrossPromotionComponent.h"
#include "services/PageCrossPromotion.h"

namespace Kestrune {
namespace {

using Tab = PageCrossPromotion::CPTab;

// A test that needs its own rows calls UseRows first and Open second, because the page builds its
// cells when it is first set and a later Set adds none. The fixture is constructed anew for each
// test, so warnings and rewards start empty; rewards then grows over the whole test and is best
// compared as a difference.
class CrossPromotionPage : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.player = folder.path() / "player";
    game = std::make_unique<boottest::GameBoot>(settings);
    // An ASSERT that fails here leaves SetUp, and gtest then skips the test body. The tests can
    // therefore call root() without checking the pointer.
    ASSERT_TRUE(game->Boot()) << (game->root() ? game->root()->StartUpError() : "no root");
    ASSERT_TRUE(game->host.StepUntil([&] { return boottest::InMainMode(root()); }, 900));
    // Application keeps its state in statics, so it is reset after the boot and again in TearDown.
    // What the boot did to it is then not mistaken for something the page did.
    engine::Application::ResetForTesting();
    // Subscribed only now, so warnings logged during the boot are not collected. The callback
    // holds this fixture's address and must be removed before the fixture goes.
    logId = engine::Log::Subscribe([this](engine::LogType type, const std::string& text) {
      if (type == engine::LogType::Warning) warnings.push_back(text);
    });
  }
  void TearDown() override {
    // Unsubscribed before the game is destroyed, so nothing logged while it shuts down reaches the
    // warnings list.
    engine::Log::Unsubscribe(logId);
    // The installed set is static and outlives the game. A package id left in it would count as
    // installed in the next test.
    AppInstaller::installed.clear();
    game.reset();
    engine::Application::ResetForTesting();
  }
  GameRoot& root() { return *game->root(); }
  void Frames(int n) { game->host.Step(n); }

  // The rows of the booted table replaced by `rows` (JSON arrays in the table's column order).
  void UseRows(const std::string& rows) {
    // The asserts below return from this helper only; the failure is recorded, but the calling
    // test runs on.
    CrossPromotionInfo* table = root().Tables().GetTable<CrossPromotionInfo>();
    ASSERT_NE(table, nullptr);
    // Dropping the shipped rows first leaves the table with just the rows the test lists, so cell
    // counts and order depend on the test alone.
    table->TruncateRows(0);
    const std::string text = R"({"columns": ["idx", "name", "campaign_name", "active", "onelink", "onelink_id", "genre",
                                 "order", "pre_register", "scheme", "package_id", "icon", "img"], "rows": [)" +
                             rows + "]}";
    std::vector<TableError> errors;
    ASSERT_TRUE(ReadTableText(text, *table, errors)) << (errors.empty() ? "" : errors[0].ToString());
    table->Load(errors);
    ASSERT_TRUE(errors.empty()) << errors[0].ToString();
  }
  // The page opened and set as the HUD does; `rewards` counts the opener's reward.
  PageCrossPromotion* Open(int myIdx, Tab tab = Tab::Tycoon) {
    // Filled in by the opening callback, which may run after OpenUI has returned. That is why the
    // wait below tests the pointer before asking IsShowDone().
    PageCrossPromotion* page = nullptr;
    root().UISystem().OpenUI<PageCrossPromotion>([&, myIdx, tab](PageCrossPromotion* p) {
      page = p;
      // The tab has to be chosen before Set, which takes its selection from CurTab.
      p->CurTab = tab;
      p->Set(myIdx, [this] { ++rewards; }, nullptr);
    });
    // Gives up after 240 steps and returns null, so callers assert on the result before using it.
    if (!game->host.StepUntil([&] { return page && page->IsShowDone(); }, 240)) return nullptr;
    // The tab is selected two frames after Set, so three more frames make sure the toggles have
    // settled when a test looks at them.
    Frames(3);
    return page;
  }
  static std::vector<std::string> Names(const PageCrossPromotion& page) {
    std::vector<std::string> names;
    // A cell without a text still adds an empty string, so positions in the list match positions
    // in Cells().
    for (CrossPromotionComponent* cell : page.Cells()) names.push_back(cell->textDesc ? cell->textDesc->text() : "");
    return names;
  }
  // Compares the whole label, prefix included, and returns the first match, or null when no cell
  // carries it.
  static CrossPromotionComponent* CellOf(const PageCrossPromotion& page, const std::string& name) {
    for (CrossPromotionComponent* cell : page.Cells())
      if (cell->textDesc && cell->textDesc->text() == "Go to " + name) return cell;
    return nullptr;
  }
  // The reward is decided on the way back from the background. No frame is stepped here, so the
  // tests expect the result as soon as the second call returns.
  static void LeaveAndComeBack() {
    engine::Application::SetPaused(true);
    engine::Application::SetPaused(false);
  }
  // Gives -1 for a campaign with no entry, which keeps "never counted" apart from a count of 0.
  // Looking up with find also avoids creating the entry that the test wants to see missing.
  int Count(const std::string& campaign) {
    const auto& counts = root().UserData().RecordCount;
    const auto it = counts.find(campaign);
    return it == counts.end() ? -1 : it->second;
  }

  // Declared before game and so destroyed after it, which keeps the folder in place for as long as
  // the game exists.
  boottest::TempFolder folder{"kr_cross_promotion_page"};
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
  std::vector<std::string> warnings;
  int logId = 0;
  int rewards = 0;
};

TEST_F(CrossPromotionPage, OverTheShippedRowsEachCellTakesItsArtFromThePageAtlasAndTheTabsAnimate) {
  PageCrossPromotion* page = Open(0);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->spriteAtlas, nullptr);
  const CrossPromotionInfo& table = *root().Tables().GetTable<CrossPromotionInfo>();
  // One cell for each row except this game's own: the four shipped rows give three cells.
  ASSERT_EQ(page->Cells().size(), table.DataList().size() - 1);
  for (const auto& row : table.DataList()) {
    if (row->idx() == 0) continue;
    SCOPED_TRACE(row->name());
    CrossPromotionComponent* cell = CellOf(*page, row->name());
    ASSERT_NE(cell, nullptr);
    const auto icon = page->spriteAtlas->GetSprite(row->icon());
    const auto bg = page->spriteAtlas->GetSprite(row->img());
    ASSERT_NE(icon, nullptr) << "the atlas holds " << row->icon();
    ASSERT_NE(bg, nullptr) << "the atlas holds " << row->img();
    // Compared by address: the cell must show the very sprite object the atlas hands out for that
    // name, not one that looks alike.
    EXPECT_EQ(cell->imgIcon->sprite(), icon.get());
    EXPECT_EQ(cell->imgBG->sprite(), bg.get());
    EXPECT_FALSE(cell->url.empty());
  }
  // The tycoon tab chosen: its toggle plays "Selected", the other "Normal"; a tap on the other swaps them.
  auto animator = [&](int tab) { return page->list_toggle[static_cast<size_t>(tab)]->GetComponent<engine::Animator>(); };
  ASSERT_NE(animator(0), nullptr);
  ASSERT_NE(animator(1), nullptr);
  // The toggles are indexed by tab: 0 is Recommand and 1 is Tycoon, the default of Open. The first
  // argument of IsCurrentState is the animator layer.
  EXPECT_TRUE(animator(1)->IsCurrentState(0, "Selected"));
  EXPECT_TRUE(animator(0)->IsCurrentState(0, "Normal"));
  // No frame is stepped after this, so the animator state and the tab's object must change within
  // the call itself.
  page->list_toggle[0]->SetIsOn(true);
  EXPECT_TRUE(animator(0)->IsCurrentState(0, "Selected"));
  EXPECT_TRUE(page->list_tap_object[0]->activeSelf());
}

TEST_F(CrossPromotionPage, WithoutARowForThisGameThePageStaysEmptyWithNoTab) {
  // The only row has idx 1 while the page is opened for idx 0, so the lookup of this game's row
  // finds nothing.
  UseRows(R"([1, "Other", "other", 1, "https://invite.example", "t1", 0, 0, 0, "", "", "", ""])");
  PageCrossPromotion* page = Open(0);
  ASSERT_NE(page, nullptr);
  Frames(3);
  // The building step counts as done even though it made no items.
  EXPECT_TRUE(page->IsCreateSlot());
  EXPECT_TRUE(page->GetListItems().empty());
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_FALSE(page->list_toggle[i]->isOn()) << i;
    EXPECT_FALSE(page->list_tap_object[i]->activeSelf()) << i;
  }
}

TEST_F(CrossPromotionPage, CellsFollowOrderKeepingTableOrderOnTiesAndOnlyGenreZeroIsATycoon) {
  // This game is row 5, listed in the middle; genres 0, 1, 2 and -1.
  UseRows(R"([1, "A", "a", 1, "https://x", "t", 1, 3, 0, "", "", "", ""],
             [2, "B", "b", 1, "https://x", "t", 0, 1, 0, "", "", "", ""],
             [5, "Me", "me", 1, "https://x", "t", 0, 0, 0, "", "", "", ""],
             [3, "C", "c", 1, "https://x", "t", 2, 1, 0, "", "", "", ""],
             [4, "D", "d", 1, "https://x", "t", -1, 2, 0, "", "", "", ""],
             [6, "E", "e", 1, "https://x", "t", 0, 1, 0, "", "", "", ""])");
  PageCrossPromotion* page = Open(5);
  ASSERT_NE(page, nullptr);
  // Sorted by the order column: B, C and E share 1 and stay in the sequence of their rows, then D
  // with 2 and A with 3. "Me" has the lowest order, 0, but is this game and gets no cell.
  EXPECT_EQ(Names(*page), (std::vector<std::string>{"Go to B", "Go to C", "Go to E", "Go to D", "Go to A"}));
  std::vector<bool> tycoon;
  for (CrossPromotionComponent* cell : page->Cells()) tycoon.push_back(cell->transform()->parent() == page->parentTycoon.Get());
  // In the sorted sequence the genres are 0, 2, 0, -1 and 1, so only B and E hang under
  // parentTycoon. A negative genre is treated like any other non-zero one.
  EXPECT_EQ(tycoon, (std::vector<bool>{true, false, true, false, false}));
  // The template itself stays out of both lists.
  EXPECT_FALSE(page->instItme->activeSelf());
}

TEST_F(CrossPromotionPage, ASecondSetOnOnePageAddsNoCellsAndSelectsItsTabTwoFramesLater) {
  PageCrossPromotion* page = Open(0, Tab::Tycoon);
  ASSERT_NE(page, nullptr);
  // The raw addresses are kept so the check after the second Set can tell reused cells from
  // rebuilt ones, which a count alone would not show.
  const std::vector<engine::GameObject*> before = [&] {
    std::vector<engine::GameObject*> objects;
    for (const auto& item : page->GetListItems()) objects.push_back(item.Get());
    return objects;
  }();
  ASSERT_EQ(before.size(), 3u);
  ASSERT_TRUE(page->list_toggle[1]->isOn());

  page->CurTab = Tab::Recommand;
  // An empty reward callback is passed; no cell is pressed after this, so it is not called.
  page->Set(0, {}, nullptr);
  ASSERT_EQ(page->GetListItems().size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(page->GetListItems()[i].Get(), before[i]);
  EXPECT_TRUE(page->list_toggle[1]->isOn()) << "not in the frame of the Set";
  Frames(3);
  EXPECT_TRUE(page->list_toggle[0]->isOn());
  EXPECT_FALSE(page->list_toggle[1]->isOn());
  EXPECT_TRUE(page->list_tap_object[0]->activeSelf());
  EXPECT_FALSE(page->list_tap_object[1]->activeSelf());
}

TEST_F(CrossPromotionPage, ARowWithoutALinkOpensNothingAndGivesNothing) {
  // Row 1 has a template id and pre_register 1 but no link. Pre-registration would pay on return
  // after a working click, so a reward here could only come from a click wrongly taken as opened.
  UseRows(R"([0, "Me", "me", 1, "https://x", "t0", 0, 0, 0, "", "", "", ""],
             [1, "Dead End", "dead_end", 1, "", "t1", 0, 1, 1, "", "", "", ""])");
  PageCrossPromotion* page = Open(0);
  ASSERT_NE(page, nullptr);
  CrossPromotionComponent* cell = CellOf(*page, "Dead End");
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(cell->url.empty()) << "the template id alone is no address";
  EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(),
                          [](const std::string& w) { return w.find("CrossPromotionInfo row 1") != std::string::npos; }));
  cell->btn->Press();
  EXPECT_TRUE(engine::Application::OpenedUrls().empty());
  // openUrl marks a click that is waiting for the player's return. It stays false here, so the
  // return below finds nothing to pay.
  EXPECT_FALSE(cell->openUrl);
  LeaveAndComeBack();
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(Count("dead_end"), -1);
  // The reward mark stays visible because the reward has not been given.
  EXPECT_TRUE(cell->objReward->activeSelf());
}

TEST_F(CrossPromotionPage, TheRewardOnReturnFollowsTheInstallTestOrPreRegistration) {
  // Row 1 installed, row 2 pre-registered, row 3 neither, row 4 installed under an empty id, row 5 counted
  // already.
  UseRows(R"([0, "Me", "me", 1, "https://x", "t0", 0, 0, 0, "", "me.pkg", "", ""],
             [1, "Installed", "installed", 1, "https://x", "t1", 0, 1, 0, "", "one.pkg", "", ""],
             [2, "Waiting List", "waiting", 1, "https://x", "t2", 0, 2, 1, "", "", "", ""],
             [3, "Elsewhere", "elsewhere", 1, "https://x", "t3", 0, 3, 0, "", "three.pkg", "", ""],
             [4, "No Id", "no_id", 1, "https://x", "t4", 0, 4, 0, "", "", "", ""],
             [5, "Known", "known", 1, "https://x", "t5", 0, 5, 1, "", "", "", ""])");
  // The empty string is put among the installed ids on purpose: row 4 has an empty package id, and
  // a plain lookup would find it and pay.
  AppInstaller::installed = {"one.pkg", ""};
  // Must be set before Open, because the cell decides whether it shows as rewarded when the page
  // is built.
  root().UserData().RecordCount["known"] = 2;
  PageCrossPromotion* page = Open(0);
  ASSERT_NE(page, nullptr);
  struct Case {
    const char* name;
    const char* campaign;
    bool pays;
  };
  for (const Case& c : {Case{"Installed", "installed", true}, Case{"Waiting List", "waiting", true},
                        Case{"Elsewhere", "elsewhere", false}, Case{"No Id", "no_id", false}}) {
    SCOPED_TRACE(c.name);
    CrossPromotionComponent* cell = CellOf(*page, c.name);
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(cell->objReward->activeSelf());
    // rewards runs on over all cases, so each one is measured from its own starting value.
    const int before = rewards;
    cell->btn->Press();
    EXPECT_TRUE(cell->openUrl);
    LeaveAndComeBack();
    // The return uses up the click whether or not it paid, so each further reward test needs a new
    // press.
    EXPECT_FALSE(cell->openUrl);
    EXPECT_EQ(rewards - before, c.pays ? 1 : 0);
    // A paid campaign goes from no entry to 1; an unpaid one gets no entry, not even a 0.
    EXPECT_EQ(Count(c.campaign), c.pays ? 1 : -1);
    EXPECT_EQ(cell->objReward->activeSelf(), !c.pays);
    EXPECT_EQ(cell->isReward, c.pays);
    // Another click and return: a rewarded app pays no more; one that was not stays ready.
    cell->btn->Press();
    LeaveAndComeBack();
    // Measured from the same starting value as the first return, so a paying case still totals 1
    // after two clicks, not 2.
    EXPECT_EQ(rewards - before, c.pays ? 1 : 0);
  }
  // Counted before the page was built: shown rewarded, a return pays nothing and the count stays.
  CrossPromotionComponent* known = CellOf(*page, "Known");
  ASSERT_NE(known, nullptr);
  EXPECT_FALSE(known->objReward->activeSelf());
  const int before = rewards;
  // Row 5 is marked for pre-registration and would pay like row 2; only the count of 2 already on
  // record holds it back.
  known->btn->Press();
  LeaveAndComeBack();
  EXPECT_EQ(rewards, before);
  EXPECT_EQ(Count("known"), 2);
  // Going to the background alone gives nothing either.
  CrossPromotionComponent* elsewhere = CellOf(*page, "Elsewhere");
  AppInstaller::installed.insert("three.pkg");
  LeaveAndComeBack();
  // The package is installed by now, but the clicks made in the loop were used up by their own
  // returns.
  EXPECT_EQ(rewards, before) << "no click, no reward";
  elsewhere->btn->Press();
  LeaveAndComeBack();
  // The earlier unpaid returns did not close this row: with the two cases paid in the loop, this
  // brings rewards from 2 to 3.
  EXPECT_EQ(rewards, before + 1) << "installed later, rewarded on the next return";
}

}  // namespace
}  // namespace Kestrune
