// Reward cards loaded from their shipped layouts over a small world of tables: what the count, name and
// progress lines say for each kind of reward, the box-result conversion, and the tap and tooltip timing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/tables/Localize.h"
#include "core/tables/ManagerTables.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "player/PlayerDataWorld.h"
#include "core/util/ProgressText.h"
#include "ui/ItemCardFacility.h"
#include "ui/ItemCardGacha.h"
#include "ui/ItemCardItem.h"
#include "ui/ItemCardManager.h"
#include "ui/ItemCardSeasonal.h"
#include "ui/ItemCardTotal.h"
#include "ui/ItemToolTip.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using playertest::AddRow;

constexpr int kCurrency = 1, kItem = 2, kManager = 4, kCurStage = 13;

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
    for (const auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }
};

class ItemCards : public ::testing::Test {
 protected:
  void SetUp() override {
    oldFolder_ = engine::AssetStore::DataFolder();
    engine::AssetStore::SetDataFolder((std::filesystem::path(KR_SOURCE_DIR) / "data").string());
    Config::localize = nullptr;
    Text("str_manager_first_levelup", "Reaches Lv.{0}");
    Text("str_mgr_103", "Professor Quill");
    Text("str_mgr_113", "Professor Ash");
    world.MainStage(1);
    world.Manager(101, 1, 1, 101).set_name("str_mgr_101");
    world.Manager(103, 2, 1, 103).set_name("str_mgr_103");
    world.Manager(113, 2, 1, 113).set_name("str_mgr_113");
    world.Manager(203, 3, 2, 203).set_name("str_mgr_203");
    for (int level = 1; level <= 6; ++level) world.ManagerUpgrade(103, level, 10 * level);
    world.Item(501, 1, 60);   // time travel: an hour of income
    world.Item(502, 2, 0);    // an ordinary item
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
  template <class T>
  T* Load(const std::string& key) {
    auto op = engine::AssetStore::InstantiateAsync(key);
    EXPECT_TRUE(host.StepUntil([&] { return op.IsDone(); }, 10));
    EXPECT_NE(op.Result(), nullptr) << op.error();
    return op.Result() ? op.Result()->GetComponent<T>() : nullptr;
  }
  static std::string TextOf(const engine::Ref<engine::Text>& t) { return t ? std::string(t->text()) : "<none>"; }
  static bool Shown(const engine::Component* c) { return c && c->gameObject()->activeSelf(); }
  static bool Shown(const engine::Ref<engine::GameObject>& g) { return g && g->activeSelf(); }
  std::string TipLine(ItemCardTotal& card) { return TextOf(card.toolTip->itemNameText); }

  playertest::PlayerDataWorld world;
  engine::HeadlessHost host;
  std::string oldFolder_;
};

TEST_F(ItemCards, CountsFollowTheKindOfReward) {
  ItemCardTotal* card = Load<ItemCardTotal>("UI/Component/ItemCardTotal");
  ASSERT_NE(card, nullptr);
  struct Case {
    int type, idx;
    BigInteger amount;
    const char* count;
  } cases[] = {
      {kCurrency, 1, 1234, "1.2k"},      // money: short form
      {kCurrency, 2, 1234, "1234"},      // gems: full digits
      {kCurrency, 5, 1500000, "1.5m"},   // magic stones: short form
      {kCurrency, 7, 999, "999"},        // seasonal money below a thousand
      {kCurrency, 8, 25000, "25.0k"},    // seasonal material
      {kCurrency, 6, 25000, "25000"},    // potions
      {kItem, 502, 12345, "12345"},      // an item: its amount
      {kItem, 501, 12345, "0"},          // time travel: the income (none without rooms), not the amount
      {kItem, 999, 7, "7"},              // an item without a row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.idx));
    card->Set(c.type, c.idx, c.amount);
    EXPECT_TRUE(card->gameObject()->activeSelf());
    EXPECT_TRUE(Shown(card->itemCard.Get()));
    EXPECT_FALSE(Shown(card->managerCard.Get()));
    EXPECT_EQ(card->itemCard->CountLine(), c.count);
    EXPECT_EQ(card->rewardValue, c.amount);
  }
}

TEST_F(ItemCards, AMinusOneHidesTheCardAndKeepsItsReward) {
  ItemCardTotal* card = Load<ItemCardTotal>("UI/Component/ItemCardTotal");
  ASSERT_NE(card, nullptr);
  card->Set(kCurrency, 2, 50);
  card->Set(-1, 2, 7);
  EXPECT_FALSE(card->gameObject()->activeSelf());
  EXPECT_EQ(card->rewardType, kCurrency);
  EXPECT_EQ(card->rewardValue, BigInteger(50));
  card->Set(nullptr);
  EXPECT_FALSE(card->gameObject()->activeSelf());
  const Config::RewardInfo gems(kCurrency, 2, 9);
  card->Set(gems);
  EXPECT_TRUE(card->gameObject()->activeSelf());
  EXPECT_EQ(card->itemCard->CountLine(), "9");
}

TEST_F(ItemCards, ManagersOfTheCurrentStageBundlesAndMissingRows) {
  ItemCardTotal* card = Load<ItemCardTotal>("UI/Component/ItemCardTotal");
  ASSERT_NE(card, nullptr);
  ItemCardManager& manager = *card->managerCard;

  // Class index ending in 3 on stage 1: the first in table order is 103.
  card->Set(kCurStage, 3, 2);
  EXPECT_TRUE(card->gameObject()->activeSelf());
  EXPECT_EQ(card->rewardType, kManager);
  EXPECT_EQ(card->rewardIdx, 103);
  EXPECT_TRUE(Shown(&manager));
  EXPECT_FALSE(Shown(card->itemCard.Get()));
  EXPECT_EQ(TextOf(manager.nameText), "Professor Quill");
  EXPECT_EQ(TextOf(manager.countText), "2");
  EXPECT_TRUE(Shown(manager.countParent));
  EXPECT_EQ(manager.grade, 2);
  EXPECT_EQ(TipLine(*card), "Professor Quill") << "the manager's tooltip";
  // No class ending in 5 on stage 1.
  card->Set(kCurStage, 5, 1);
  EXPECT_FALSE(card->gameObject()->activeSelf());

  // Index 0 is a bundle: its count in the name line, no count box.
  card->Set(kManager, 0, 12);
  EXPECT_TRUE(card->gameObject()->activeSelf());
  EXPECT_EQ(TextOf(manager.nameText), "12");
  EXPECT_FALSE(Shown(manager.countParent));

  // Without a count the box hides; a row nobody has says so.
  card->Set(kManager, 101, 0);
  EXPECT_FALSE(Shown(manager.countParent));
  manager.Set(777, 3);
  EXPECT_EQ(TextOf(manager.nameText), ItemCardManager::kNoRow);
  manager.Set(1777, 3);
  EXPECT_EQ(TextOf(manager.nameText), ItemCardManager::kNoRow);

  // A count beyond the int range saturates.
  card->Set(kManager, 103, BigInteger(int64_t{1000000000000}));
  EXPECT_EQ(TextOf(manager.countText), "2147483647");
}

TEST_F(ItemCards, SetManagerAndCustomItemsChangeTheViewNotTheReward) {
  ItemCardTotal* card = Load<ItemCardTotal>("UI/Component/ItemCardTotal");
  ASSERT_NE(card, nullptr);
  card->Set(kCurrency, 1, 100);
  card->SetNew(true);
  card->SetManager(103, 4);
  EXPECT_FALSE(Shown(card->newMark));
  EXPECT_TRUE(Shown(card->managerCard.Get()));
  EXPECT_FALSE(Shown(card->itemCard.Get()));
  EXPECT_EQ(TipLine(*card), "Professor Quill");
  EXPECT_EQ(card->rewardType, kCurrency);
  EXPECT_EQ(card->rewardValue, BigInteger(100));

  card->SetCustomItem(nullptr, 2500, true);
  EXPECT_TRUE(Shown(card->itemCard.Get()));
  EXPECT_EQ(card->itemCard->CountLine(), "2.5k");
  card->SetCustomItem(nullptr, 2500, false);
  EXPECT_EQ(card->itemCard->CountLine(), "2500");
  card->SetCustomItem(nullptr, 0, false);
  EXPECT_FALSE(Shown(card->itemCard->countText.Get())) << "no count below 1";
  card->itemCard->SetCustomItem(nullptr, std::string("x3"));
  EXPECT_TRUE(Shown(card->itemCard->countText.Get()));
  EXPECT_EQ(card->itemCard->CountLine(), "x3");
  card->itemCard->SetCustomItem(nullptr, std::string());
  EXPECT_FALSE(Shown(card->itemCard->countText.Get()));
  card->SetCustomTooltip("A gift");
  EXPECT_EQ(TipLine(*card), "A gift");
}

TEST_F(ItemCards, AnUnknownRewardTypeGivesAnEmptyCardWithAWarning) {
  ItemCardTotal* card = Load<ItemCardTotal>("UI/Component/ItemCardTotal");
  ASSERT_NE(card, nullptr);
  Warnings warnings;
  card->Set(42, 3, 5);
  EXPECT_TRUE(Shown(card->itemCard.Get()));
  EXPECT_GE(warnings.Count("reward type 42 (3)"), 1);
}

TEST_F(ItemCards, TheBoxResultShowsProgressOrTurnsIntoGems) {
  ItemCardGacha* card = Load<ItemCardGacha>("UI/Component/ItemCardGacha");
  ASSERT_NE(card, nullptr);
  world.OwnManager(103, 3, 5);
  world.managers.Init();
  std::shared_ptr<ManagerData> record = world.managers.GetManagerData(103);
  ASSERT_NE(record, nullptr);
  record->level.SetValue(3);
  record->count.SetValue(5);

  // 5 held + 70 drawn: level 3 needs 30, level 4 needs 40 more; 50 for level 5 is out of reach.
  card->Set(kManager, 103, 70);
  EXPECT_FALSE(Shown(card->cardSliderObj));
  card->SetManagerOver(0);
  EXPECT_TRUE(Shown(card->cardSliderObj));
  EXPECT_FLOAT_EQ(card->cardSlider->maxValue(), 30);
  EXPECT_FLOAT_EQ(card->cardSlider->value(), 30) << "the slider stops at its maximum";
  EXPECT_NE(std::string(card->cardSliderText->GetText()->text()).find("75"), std::string::npos);
  EXPECT_NE(std::string(card->cardSliderText->GetText()->text()).find("/"), std::string::npos);
  EXPECT_TRUE(Shown(card->upArrowObj));
  EXPECT_TRUE(Shown(card->unLockText.Get()));
  EXPECT_EQ(TextOf(card->unLockText), "Reaches Lv.5");
  // Too few for one level: no arrow, no level text.
  card->Set(kManager, 103, 1);
  card->SetManagerOver(0);
  EXPECT_FALSE(Shown(card->upArrowObj));
  EXPECT_FALSE(Shown(card->unLockText.Get()));
  // Change without surplus keeps the manager card.
  card->Change();
  EXPECT_TRUE(Shown(card->managerCard.Get()));
  EXPECT_FALSE(Shown(card->itemCard.Get()));

  // Surplus worth 40 gems: no progress, and the change shows the gem card.
  card->Set(kManager, 103, 900);
  card->SetManagerOver(40);
  EXPECT_FALSE(Shown(card->cardSliderObj));
  card->Change();
  EXPECT_EQ(card->rewardType, kCurrency);
  EXPECT_EQ(card->rewardIdx, 2);
  EXPECT_EQ(card->itemCard->CountLine(), "40");
  EXPECT_EQ(card->overCount, 0);
  EXPECT_TRUE(Shown(card->itemCard.Get()));
  EXPECT_TRUE(Shown(card->managerCard.Get()));
  host.Step(1);
  EXPECT_TRUE(card->anim->GetCurrentAnimatorStateInfo(0).IsName(ItemCardGacha::kMaxState));

  // A manager never owned is NEW; one with cards or a level is not.
  card->Set(kManager, 113, 1);
  card->CheckNewMark();
  EXPECT_TRUE(Shown(card->newMark));
  card->Set(kManager, 103, 1);
  card->CheckNewMark();
  EXPECT_FALSE(Shown(card->newMark));
  card->Set(kCurrency, 2, 1);
  card->CheckNewMark();
  EXPECT_FALSE(Shown(card->newMark));
}

TEST_F(ItemCards, ATapOpensTheTooltipUntilItsTimeOrTheNextPress) {
  ItemCardTotal* card = Load<ItemCardTotal>("UI/Component/ItemCardTotal");
  ASSERT_NE(card, nullptr);
  card->Set(kCurrency, 2, 5);
  ItemToolTip* tip = card->toolTip.Get();
  ASSERT_NE(tip, nullptr);
  EXPECT_FALSE(Shown(tip));

  // The owner takes the tap: no tooltip.
  int asked = 0;
  card->onClickEvent = [&](int i) {
    ++asked;
    EXPECT_EQ(i, -1);
    return true;
  };
  card->OnClickItem();
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(Shown(tip));
  // One that passes lets it show, for toolTipTime seconds.
  card->onClickEvent = [&](int) { return ++asked, false; };
  card->toolTipTime = 1;
  card->OnClickItem();
  EXPECT_TRUE(Shown(tip));
  host.Step(50);
  EXPECT_TRUE(Shown(tip));
  host.Step(20);
  EXPECT_FALSE(Shown(tip));

  // The next press closes it, not the tap's own frame.
  card->OnClickItem();
  host.Step(1);
  EXPECT_TRUE(Shown(tip));
  host.Step(5);
  engine::Input::InjectPointerDown({5, 5});
  host.Step(1);
  engine::Input::InjectPointerUp({5, 5});
  host.Step(5);
  EXPECT_FALSE(Shown(tip));

  // Turning the card off and on hides it.
  card->OnClickItem();
  ASSERT_TRUE(Shown(tip));
  card->gameObject()->SetActive(false);
  card->gameObject()->SetActive(true);
  EXPECT_FALSE(Shown(tip));
  // Closed meanwhile: a new tap restarts the routine.
  card->OnClickItem();
  EXPECT_TRUE(Shown(tip));
}

TEST_F(ItemCards, TheSeasonalCardShowsManagersAndFacilities) {
  ItemCardSeasonal* card = Load<ItemCardSeasonal>("UI/Component/ItemCardSeasonal");
  ASSERT_NE(card, nullptr);
  card->Set(10, 1201, 3);
  EXPECT_TRUE(Shown(card->facilityCard.Get()));
  EXPECT_FALSE(Shown(card->itemCard.Get()));
  card->Set(10, 1201, 0);
  EXPECT_FALSE(Shown(card->facilityCard->countParent)) << "no count box without an amount";
  card->Set(kManager, 103, 2);
  EXPECT_TRUE(Shown(card->managerCard.Get()));
  EXPECT_FALSE(Shown(card->facilityCard.Get()));
  card->Set(kCurrency, 7, 4500);
  EXPECT_TRUE(Shown(card->itemCard.Get()));
  EXPECT_EQ(card->itemCard->CountLine(), "4.5k");
  // A -1 deactivates it and a valid reward leaves it so: the owner shows it.
  card->Set(-1, 7, 1);
  EXPECT_FALSE(card->gameObject()->activeSelf());
  card->Set(kCurrency, 7, 1);
  EXPECT_FALSE(card->gameObject()->activeSelf());
  EXPECT_EQ(card->rewardType, kCurrency);
}

}  // namespace
}  // namespace Kestrune
