/*
 * Drives the shop part of the player save through whole files. Most tests take a populated base
 * system, change one detail of its record, write the bytes to the master file and load them into
 * another UserDataSystem. A broken record must leave that system's shop holder in place, while an
 * accepted file brings a new holder whose absent parts have start values. The remaining tests
 * cover the key of stored step packages and the list of granted orders, including how that list is
 * trimmed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "player/NestedRecordFixtures.h"
#include "player/SaveRecordTestSupport.h"
#include "player/ShopData.h"

namespace Kestrune {
namespace {

using playertest::SaveFolder;

class ShopRecordTest : public playertest::SaveRecordTest {
 protected:
  // The edits below reach straight into records such as steppackages[1] and managerpackages[0], so
  // base has to be filled before a test asks for an edited save.
  void SetUp() override {
    playertest::PopulateRoot(base);
    playertest::PopulateNested(base, world.tables, Now());
  }
  UserDataSystem base;
};

// A failing shop record refuses the whole file: the loading player's shop holder is the one it had.
TEST_F(ShopRecordTest, ARecordThatBreaksARuleFailsTheFile) {
  // Each entry breaks a single rule, so a load that succeeds points at the one check that did not
  // act.
  const std::vector<std::pair<std::string, Edit>> failing = {
      {"two step packages with one index",
       [](Data::UserDataT& t) { t.shopdata->steppackages[1]->index = t.shopdata->steppackages[0]->index; }},
      {"active package before year 1", [](Data::UserDataT& t) { t.shopdata->activepackages[0]->starttime = -1; }},
      {"manager package end after year 9999",
       [](Data::UserDataT& t) { t.shopdata->managerpackages[0]->endtime = INT64_MAX; }},
      {"attendance day before year 1", [](Data::UserDataT& t) { t.shopdata->attdata->nextday = -5; }},
      {"step reset before year 1", [](Data::UserDataT& t) { t.shopdata->steppackages[0]->resettime = -1; }},
      {"theme reset before year 1", [](Data::UserDataT& t) { t.shopdata->themepackage->resettime = -1; }},
  };
  // The loads below fail on purpose. The loop uses EXPECT and not ASSERT, because an ASSERT would
  // leave the test before the console is switched on again.
  engine::Log::SetConsoleEnabled(false);
  for (const auto& [name, edit] : failing) {
    SaveFolder::Write(folder.Master(), Edited(base, edit));
    UserDataSystem u;
    // The loading system is filled first, so there is content that a refused file could wrongly
    // replace.
    playertest::PopulateNested(u, world.tables, Now());
    const auto shop = u.ShopData;
    EXPECT_EQ(u.Load(), LoadResult::AllFailed) << name;
    EXPECT_EQ(u.ShopData, shop) << name;
    // The pointer alone would not show a holder that was kept but emptied during the failed load.
    EXPECT_EQ(u.ShopData->PurchasePackages.Count(), 3) << name;
  }
  engine::Log::SetConsoleEnabled(true);
}

TEST_F(ShopRecordTest, AbsentPartsGiveANewShopsStartValues) {
  struct Case {
    std::string name;
    Edit edit;
    std::function<void(const ShopData&)> check;
  };
  const std::vector<Case> cases = {
      {"no shop record", [](Data::UserDataT& t) { t.shopdata.reset(); },
       [](const ShopData& s) {
         EXPECT_TRUE(s.ActivePackages.Empty() && s.PurchasePackages.Empty() && s.ManagerPackages.Empty());
         EXPECT_TRUE(s.stepPackData.empty() && s.trialList.empty() && s.PairPackages.Empty());
         EXPECT_EQ(s.attPackData->previewStage, 1);
         EXPECT_EQ(s.themePackData->Index, -1);
       }},
      {"no attendance and no theme package",
       [](Data::UserDataT& t) {
         t.shopdata->attdata.reset();
         t.shopdata->themepackage.reset();
       },
       [](const ShopData& s) {
         // ASSERT inside the lambda ends only this check; the loop goes on to the next case.
         ASSERT_NE(s.attPackData, nullptr);
         EXPECT_EQ(s.attPackData->rewardedStep, 0);
         EXPECT_EQ(s.attPackData->previewStage, 1);
         ASSERT_NE(s.themePackData, nullptr);
         EXPECT_EQ(s.themePackData->Index, -1);
         EXPECT_EQ(s.themePackData->Step, 0);
         // The rest of the record is still read, with the order and the repeated 5 intact.
         EXPECT_EQ(s.PurchasePackages.Items(), (std::vector<int>{5, 9, 5}));
       }},
      {"no purchase vector", [](Data::UserDataT& t) { t.shopdata->purchasepackages.clear(); },
       [](const ShopData& s) { EXPECT_TRUE(s.PurchasePackages.Empty()); }},
      {"a package without a start starts at the load",
       [](Data::UserDataT& t) { t.shopdata->activepackages[0]->starttime = 0; },
       [](const ShopData& s) {
         // Now() keeps giving the fixture's start instant although the clock has moved 30 minutes
         // on. The load therefore starts the package at +30, its 60 minutes end at +90, and all
         // 3600 seconds remain.
         EXPECT_EQ(s.ActivePackages[0]->StartTime, Now().AddMinutes(30));
         EXPECT_EQ(s.ActivePackages[0]->EndTime, Now().AddMinutes(90));
         EXPECT_EQ(s.ActivePackages[0]->RemainTimeProperty.Value(), 3600);
       }},
      {"a step package of index -1 and the theme package without index",
       [](Data::UserDataT& t) {
         t.shopdata->steppackages[0]->index = -1;
         t.shopdata->themepackage->index = -1;
       },
       [](const ShopData& s) {
         // -1 is stored and found like any other step key, although it is also the start index of
         // the theme package.
         ASSERT_EQ(s.stepPackData.count(-1), 1u);
         EXPECT_EQ(s.stepPackData.at(-1)->Index, -1);
         EXPECT_EQ(s.stepPackData.at(-1)->Step, 2);
         EXPECT_EQ(s.themePackData->Index, -1);
       }},
  };
  // Separates the time of the load from the time at which base was filled; otherwise a start taken
  // at the load could not be told from one taken earlier.
  clock.Advance(engine::TimeSpan(0, 30, 0));
  for (const auto& c : cases) {
    SaveFolder::Write(folder.Master(), Edited(base, c.edit));
    UserDataSystem u;
    // Populated beforehand, so start values seen after the load must come from the load and not
    // from a fresh object.
    playertest::PopulateNested(u, world.tables, Now());
    const auto shop = u.ShopData;
    ASSERT_EQ(u.Load(), LoadResult::SaveFile) << c.name;
    EXPECT_NE(u.ShopData, shop) << c.name << ": the load makes a new shop holder";
    // The checks run inside a lambda and their messages do not name the case.
    SCOPED_TRACE(c.name);
    c.check(*u.ShopData);
  }
}

// Step packages are stored under the key the shop files them by, so a save never holds the same index twice,
// which would refuse the whole file at the next start.
TEST_F(ShopRecordTest, StepPackagesAreStoredUnderTheirKey) {
  UserDataSystem u;
  auto stray = std::make_shared<StepPackageData>();
  stray->Index = 30;  // the shop keys it 31: a save by Index would hold 30 twice
  stray->Step = 4;
  // A second record with Index 30, this one under its own key, makes the clash that a save by
  // Index would produce.
  u.ShopData->stepPackData[30] = std::make_shared<StepPackageData>();
  u.ShopData->stepPackData[30]->Index = 30;
  u.ShopData->stepPackData[31] = stray;
  ASSERT_EQ(u.SaveFile(), SaveResult::Written);
  UserDataSystem loaded;
  ASSERT_EQ(loaded.Load(), LoadResult::SaveFile);
  ASSERT_EQ(loaded.ShopData->stepPackData.size(), 2u);
  // Step 4 identifies the stray record; its Index comes back as 31, so after a load key and Index
  // agree.
  EXPECT_EQ(loaded.ShopData->stepPackData.at(31)->Step, 4);
  EXPECT_EQ(loaded.ShopData->stepPackData.at(31)->Index, 31);
}

// The granted store orders are kept across a save; a save without them (every save before real-money
// purchases) loads with an empty list and the rest of the shop unchanged, and an empty list is not written.
TEST_F(ShopRecordTest, GrantedOrdersRoundTripAndAreAbsentWhenEmpty) {
  base.ShopData->GrantedOrders = {"local-1", "local-2"};
  ASSERT_EQ(base.SaveFile(), SaveResult::Written);
  UserDataSystem loaded;
  ASSERT_EQ(loaded.Load(), LoadResult::SaveFile);
  EXPECT_EQ(loaded.ShopData->GrantedOrders, (std::vector<std::string>{"local-1", "local-2"}));

  base.ShopData->GrantedOrders.clear();
  // Built in memory first, so that the raw record can be inspected before the same bytes go to the
  // file.
  const std::vector<uint8_t> withoutIds = base.BuildSaveBuffer();
  const auto read = Data::ReadUserData(withoutIds);
  ASSERT_TRUE(read);
  EXPECT_EQ(read.root->shopdata()->grantedorders(), nullptr) << "an empty list is not written";
  SaveFolder::Write(folder.Master(), withoutIds);
  UserDataSystem old;
  ASSERT_EQ(old.Load(), LoadResult::SaveFile);
  EXPECT_TRUE(old.ShopData->GrantedOrders.empty());
  // Base has lost only its granted orders, so it serves as the expected value for the rest of the
  // shop.
  EXPECT_EQ(old.ShopData->PurchasePackages.Items(), base.ShopData->PurchasePackages.Items());
  EXPECT_EQ(old.ShopData->ActivePackages.Count(), base.ShopData->ActivePackages.Count());
  EXPECT_EQ(old.ShopData->ManagerPackages.Count(), base.ShopData->ManagerPackages.Count());
  EXPECT_EQ(old.ShopData->stepPackData.size(), base.ShopData->stepPackData.size());
  EXPECT_EQ(old.ShopData->trialList, base.ShopData->trialList);
  EXPECT_EQ(old.ShopData->themePackData->Index, base.ShopData->themePackData->Index);
  EXPECT_EQ(old.ShopData->attPackData->rewardedStep, base.ShopData->attPackData->rewardedStep);
}

TEST(GrantedOrders, KeepTheNewestHundredButNeverAnUnfinishedOne) {
  ShopData shop;
  // The second argument lists the orders still unfinished at the store. With none, the hundredth
  // order just fills the limit and nothing is dropped.
  for (int i = 1; i <= 100; ++i) shop.AddGrantedOrder("o" + std::to_string(i), {});
  EXPECT_EQ(shop.GrantedOrders.size(), 100u);
  // The oldest is still unfinished at the store: it stays, and 101 are kept.
  shop.AddGrantedOrder("o101", {"o1"});
  // o1 is the one due to go but is protected, and no other order is dropped in its place, so the
  // list may exceed the limit.
  ASSERT_EQ(shop.GrantedOrders.size(), 101u);
  EXPECT_EQ(shop.GrantedOrders.front(), "o1");
  EXPECT_EQ(shop.GrantedOrders.back(), "o101");
  // Once finished, the oldest go first.
  shop.AddGrantedOrder("o102", {});
  // With o102 there are 102 orders and none is protected: o1 and o2 go, which leaves o3 to o102.
  ASSERT_EQ(shop.GrantedOrders.size(), 100u);
  EXPECT_EQ(shop.GrantedOrders.front(), "o3");
  EXPECT_FALSE(shop.IsGrantedOrder("o1"));
  // An id already there is not added twice.
  shop.AddGrantedOrder("o102", {});
  EXPECT_EQ(shop.GrantedOrders.size(), 100u);
}

}  // namespace
}  // namespace Kestrune
