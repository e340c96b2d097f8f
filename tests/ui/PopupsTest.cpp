// The general popups loaded from their shipped templates over a small world of tables and player data: the
// message box's buttons, the toast's own close, and what the reward popups show and grant.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/tables/Localize.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "player/PlayerDataWorld.h"
#include "player/StageData.h"
#include "ui/ItemCardItem.h"
#include "ui/ItemCardTotal.h"
#include "ui/PopupGetReward.h"
#include "ui/PopupMessage.h"
#include "ui/PopupRewardDone.h"
#include "ui/PopupSpecialGetReward.h"
#include "ui/PopupToastmessage.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using playertest::AddRow;
using Reward = Config::RewardInfo;

// These are the first value of a reward, its type; the index and the count follow. The same 4
// turns up in the warning text "(4, 103," checked below.
constexpr int kCurrency = 1, kManager = 4;

// Collects the warnings logged during its own lifetime. The callback holds this, so the object has
// to stay where it was built until the destructor unsubscribes it.
struct Warnings {
  std::vector<std::string> lines;
  int id;
  Warnings() {
    id = engine::Log::Subscribe([this](engine::LogType t, const std::string& m) {
      if (t == engine::LogType::Warning) lines.push_back(m);
    });
  }
  ~Warnings() { engine::Log::Unsubscribe(id); }
  int Count(const std::string& part) const {
    int n = 0;
    // The comparison adds 0 or 1, so a line that holds the text twice still counts once.
    for (const auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }
};

class Popups : public ::testing::Test {
 protected:
  void SetUp() override {
    oldFolder_ = engine::AssetStore::DataFolder();
    engine::AssetStore::SetDataFolder((std::filesystem::path(KR_SOURCE_DIR) / "data").string());
    // Cleared before each test and again after it, so a text table cached here by one test does
    // not reach the next, whose world is a new object.
    Config::localize = nullptr;
    Text("str_okay", "Okay");
    Text("str_cancel", "Cancel");
    Text("str_retry", "Retry");
    world.MainStage(1);
    // Manager 103 needs its own row and its upgrade rows, levels 0 to 4, because the reward tests
    // grant it. All rows are added before tables.Load(), and managers.Init() comes last, once the
    // tables are loaded.
    world.Manager(103, 2, 1, 103);
    for (int level = 0; level < 5; ++level) world.ManagerUpgrade(103, level, 5);
    world.tables.Load();
    world.managers.Init();
  }
  void TearDown() override {
    Config::localize = nullptr;
    engine::AssetStore::SetDataFolder(oldFolder_);
  }
  void Text(const std::string& key, const std::string& en) {
    auto& row = AddRow<Localize>(world.tables, key);
    row.set_idx(key);
    row.set_en(en);
  }
  // Loaded inactive, as the screen manager holds a template before it shows it.
  template <class T>
  T* Load() {
    // Steps the host until the load is done. A failed load is recorded by the expectations and
    // returned as null, so each test asserts on the pointer before using it.
    auto op = engine::AssetStore::InstantiateAsync(std::string(T::UIPath.Path()));
    EXPECT_TRUE(host.StepUntil([&] { return op.IsDone(); }, 10));
    EXPECT_NE(op.Result(), nullptr) << op.error();
    T* popup = op.Result() ? op.Result()->GetComponent<T>() : nullptr;
    if (popup) popup->gameObject()->SetActive(false);
    return popup;
  }
  template <class T>
  void Open(T* popup) {
    // Show runs while a freshly loaded popup is still inactive; activation comes second.
    popup->Show();
    popup->gameObject()->SetActive(true);
  }
  static std::string TextOf(const engine::Ref<engine::Text>& t) { return t ? std::string(t->text()) : "<none>"; }
  // Looks at the whole parent chain, so a button counts as shown only while its popup is open too.
  static bool Shown(const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
  // Looks at each card's own flag, unlike Shown, so it also works on a popup that was filled but
  // not opened, as the tests calling Init do.
  static int ShownCards(const std::vector<engine::Ref<ItemCardTotal>>& cards) {
    int n = 0;
    for (const auto& c : cards) n += c && c->gameObject()->activeSelf();
    return n;
  }
  BigInteger Money() const { return world.user.GetCurrency(Config::IdMoney); }
  // Counts recorded calls that begin with the gem event and name the given place; find() == 0 is
  // what demands the beginning.
  int GemEvents(const std::string& place) const {
    int n = 0;
    for (const auto& line : world.calls) n += line.find("event m_get_gem") == 0 && line.find("place=" + place) != std::string::npos;
    return n;
  }

  playertest::PlayerDataWorld world;
  engine::HeadlessHost host;
  std::string oldFolder_;
};

TEST_F(Popups, TheMessageBoxShowsAButtonPerActionAndHidesOnClick) {
  PopupMessage* box = Load<PopupMessage>();
  ASSERT_NE(box, nullptr);
  int hides = 0;
  Open(box);
  box->OnUIHide.Set([&] { ++hides; });

  // No actions: no buttons, but both labels are set.
  box->Show("Oops", "Something went wrong", {}, {}, "str_retry", "str_cancel");
  EXPECT_EQ(TextOf(box->textTitle), "Oops");
  EXPECT_EQ(TextOf(box->textMessage), "Something went wrong");
  EXPECT_FALSE(Shown(box->YesBtn.Get()));
  EXPECT_FALSE(Shown(box->NoBtn.Get()));
  EXPECT_EQ(TextOf(box->textYesBtn), "Retry");
  EXPECT_EQ(TextOf(box->textNoBtn), "Cancel");

  // Both actions; clickHide false: the click runs its action and the box stays.
  int yes = 0, no = 0;
  box->Show("Sure?", "Spend 10 gems", [&] { ++yes; }, [&] { ++no; }, "str_okay", "str_missing", false);
  EXPECT_TRUE(Shown(box->YesBtn.Get()));
  EXPECT_TRUE(Shown(box->NoBtn.Get()));
  EXPECT_EQ(TextOf(box->textNoBtn), "empty!!str_missing");
  // Goes through the buttons' own click events, so the wiring from button to action is covered as
  // well as the action.
  box->YesBtn->onClick().Invoke();
  box->NoBtn->onClick().Invoke();
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(no, 1);
  EXPECT_EQ(hides, 0);
  EXPECT_TRUE(box->gameObject()->activeSelf());

  // Yes only, no action, clickHide: Yes just closes; the No action is kept.
  box->ShowOnlyYes("Done", "Saved");
  EXPECT_TRUE(Shown(box->YesBtn.Get()));
  EXPECT_FALSE(Shown(box->NoBtn.Get()));
  EXPECT_EQ(TextOf(box->textYesBtn), "Okay");
  EXPECT_TRUE(static_cast<bool>(box->OnNo));
  // hides goes from 0 to 1 while yes stays at 1: ShowOnlyYes has replaced the Yes action of the
  // call before, although that call's No action is still held.
  box->OnClickYes();
  EXPECT_EQ(hides, 1);
  EXPECT_EQ(yes, 1);
  EXPECT_FALSE(box->gameObject()->activeSelf());
}

TEST_F(Popups, AToastHidesItsEmptyTitleAndClosesItselfOnce) {
  PopupToastmessage* toast = Load<PopupToastmessage>();
  ASSERT_NE(toast, nullptr);
  int closes = 0;
  toast->OnUIHide.Set([&] { ++closes; });
  Open(toast);
  toast->Show("", "Your academy grew");
  EXPECT_FALSE(Shown(toast->title.Get()));
  EXPECT_EQ(TextOf(toast->desc), "Your academy grew");
  // The host runs 60 frames a second: 90 frames are 1.5 s, and the next 45 bring it to 2.25 s, so
  // the close has to fall between the two.
  host.Step(90);
  EXPECT_TRUE(toast->gameObject()->activeSelf()) << "still on screen after 1.5 s";
  host.Step(45);
  EXPECT_FALSE(toast->gameObject()->activeSelf()) << "gone about two seconds after it opened";
  EXPECT_EQ(closes, 1);
  // One more second shows that the close does not run again on a popup that is already hidden.
  host.Step(60);
  EXPECT_EQ(closes, 1);

  // With a title the line shows again.
  toast->OnUIHide.Set([&] { ++closes; });
  Open(toast);
  toast->Show("Level up", "Your academy grew", "unused");
  host.Step(1);
  EXPECT_TRUE(Shown(toast->title.Get()));
  EXPECT_EQ(TextOf(toast->title), "Level up");
}

TEST_F(Popups, GetRewardClonesCardsAndGrantsEveryRewardWhenFilled) {
  PopupGetReward* popup = Load<PopupGetReward>();
  ASSERT_NE(popup, nullptr);
  // The template brings three cards, so the five rewards below force two copies.
  ASSERT_EQ(popup->itemList.size(), 3u);
  Open(popup);
  const BigInteger money = Money();
  // Currency 1 is the money read by Money(), and currency 2 lands in Cash. Currency 2 appears
  // twice to show that repeated rewards are neither merged nor dropped: 30 + 5 = 35 in Cash, on
  // two separate cards.
  const std::vector<Reward> rewards = {{kCurrency, 1, 1500}, {kCurrency, 2, 30}, {kCurrency, 6, 4},
                                       {kManager, 103, 2},   {kCurrency, 2, 5}};
  popup->Set(rewards, Config::GemLogPlace::onetime);
  ASSERT_EQ(popup->itemList.size(), 5u) << "two cards copied from the first";
  EXPECT_EQ(ShownCards(popup->itemList), 5);
  // The copies must hang under the same parent as the first card, or they would fall outside its
  // layout.
  EXPECT_EQ(popup->itemList[4]->gameObject()->transform()->parent(), popup->itemList[0]->gameObject()->transform()->parent());
  EXPECT_EQ(popup->itemList[0]->itemCard->CountLine(), "1.5k");
  // Cards follow the order of the list: the fourth reward is the manager, so the fourth card
  // carries 103.
  EXPECT_EQ(popup->itemList[3]->rewardIdx, 103);
  EXPECT_EQ(Money(), money + 1500);
  EXPECT_EQ(world.user.Cash.Value(), 35);
  EXPECT_EQ(world.user.GetCurrency(6), BigInteger(4));
  EXPECT_EQ(world.managers.GetManagerData(103)->count.Value(), 2);
  // Each of the two currency 2 rewards logs its own gem event; the other three log none for this
  // place.
  EXPECT_EQ(GemEvents("onetime"), 2);
  EXPECT_EQ(popup->place, Config::GemLogPlace::onetime);

  // A shorter list hides the extra cards; a refused grant is logged and the others still go through.
  Warnings warnings;
  // A manager count of 2^40 is refused and the count stays at 2, while the reward after it still
  // lifts Cash from 35 to 36. The list is two long, so three of the five cards are hidden, not
  // removed.
  popup->Set({{kManager, 103, BigInteger(int64_t{1} << 40)}, {kCurrency, 2, 1}}, Config::GemLogPlace::minigame);
  EXPECT_EQ(ShownCards(popup->itemList), 2);
  EXPECT_EQ(world.user.Cash.Value(), 36);
  EXPECT_EQ(world.managers.GetManagerData(103)->count.Value(), 2);
  EXPECT_GE(warnings.Count("PopupGetReward: the reward (4, 103,"), 1);
  EXPECT_EQ(GemEvents("minigame"), 1);

  // Nothing to show: nothing changes and nothing is granted.
  popup->Set({}, Config::GemLogPlace::onetime);
  EXPECT_EQ(ShownCards(popup->itemList), 2);
  EXPECT_EQ(world.user.Cash.Value(), 36);
}

TEST_F(Popups, SpecialGetRewardGrantsAllItDrewAndRunsItsActionOncePerOpening) {
  PopupSpecialGetReward* popup = Load<PopupSpecialGetReward>();
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->itemList.size(), 6u);
  std::vector<Reward> rewards;
  // Eight rewards of 1 to 8 add up to 36. The six cards cover 1 to 6, which is 21; the last two, 7
  // + 8 = 15, have no card. A Cash of 36 therefore proves that both groups were granted.
  for (int i = 0; i < 8; ++i) rewards.push_back({kCurrency, 2, i + 1});
  Warnings warnings;
  popup->Init(rewards, true);
  // This popup stays at its six cards and makes no copies, unlike PopupGetReward.
  EXPECT_EQ(ShownCards(popup->itemList), 6);
  EXPECT_EQ(popup->itemList[5]->itemCard->CountLine(), "6");
  EXPECT_EQ(world.user.Cash.Value(), 36) << "the two rewards beyond the cards are granted too";
  EXPECT_EQ(warnings.Count("2 rewards granted without a card"), 1);
  // The second argument decides whether the rewards are granted. With false the card shows 100,
  // but Cash keeps its 36.
  popup->Init({{kCurrency, 2, 100}}, false);
  EXPECT_EQ(ShownCards(popup->itemList), 1);
  EXPECT_EQ(world.user.Cash.Value(), 36) << "display only";

  // The close button is off while the show plays.
  engine::Button* close = popup->closeBtn.Get();
  ASSERT_NE(close, nullptr);
  // The two hooks are called by hand here, before the popup is opened, so no show animation has to
  // play.
  popup->OnShowBefore();
  EXPECT_FALSE(close->enabled());
  popup->OnShowAfter();
  EXPECT_TRUE(close->enabled());

  int after = 0;
  // Hide runs the action and lets go of it, which is why the second opening below leaves the count
  // at 1. A caller has to set it again for each opening.
  popup->afterAction = [&] { ++after; };
  Open(popup);
  popup->Hide();
  EXPECT_FALSE(popup->gameObject()->activeSelf());
  EXPECT_EQ(after, 1);
  // Opened again without a new action: none runs.
  Open(popup);
  popup->Hide();
  EXPECT_EQ(after, 1);
}

TEST_F(Popups, RewardDoneShowsWithoutGranting) {
  PopupRewardDone* popup = Load<PopupRewardDone>();
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->itemList.size(), 6u);
  const BigInteger money = Money();
  // 2000 is shown as "2.0k": the decimal is kept even when it is zero.
  popup->Init({{kCurrency, 1, 2000}, {kCurrency, 2, 3}});
  EXPECT_EQ(ShownCards(popup->itemList), 2);
  EXPECT_EQ(popup->itemList[0]->itemCard->CountLine(), "2.0k");
  EXPECT_EQ(Money(), money);
  EXPECT_EQ(world.user.Cash.Value(), 0);
  // An empty list hides all the cards here, whereas PopupGetReward leaves the earlier ones
  // showing.
  popup->Init({});
  EXPECT_EQ(ShownCards(popup->itemList), 0);
}

}  // namespace
}  // namespace Kestrune
