// A purchase cut by a kill at each point between the payment and the store's finish: the game started again
// from what is on disk grants the goods exactly once and leaves the store's ledger empty.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/tables/ShopTables.h"
#include "engine/base/Dispatcher.h"
#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"
#include "player/PlayerDataWorld.h"
#include "player/PlayerTestSupport.h"
#include "player/SaveFolder.h"
#include "player/ShopData.h"
#include "player/UserDataSystem.h"
#include "services/LocalStoreProvider.h"
#include "shop/ShopSystem.h"

namespace Kestrune {
namespace {

constexpr const char* kGems80 = "kr.academy.product002";

// The player, the shop and the store as a launch of the game has them, over the test's folder.
struct Launch {
  explicit Launch(const std::filesystem::path& folder) : store(&LocalStoreProvider::ShopDataPrice, folder) {
    auto& row = playertest::AddRow<Shop_Data>(world.tables, "2");
    row.set_index(2);
    row.set_reward_type(1);
    row.set_reward_index(2);
    row.set_reward_value(80);
    row.set_price_type(ShopSystem::PriceTypeIAP);
    row.set_price(1200);
    row.set_product_id(kGems80);
    world.tables.Load();
    shop.SetStoreProvider(&store);
  }
  UserDataSystem& user() { return world.user; }
  void Buy() { shop.InappPurchase(kGems80, 2, ShopSystem::LocationShop, {}, {}, "shop:2"); }

  playertest::PlayerDataWorld world;
  LocalStoreProvider store;
  ShopSystem shop{world.tables, {[this] { return world.user.ShopData.get(); }, [this] { return &world.user.DailyAdsDict; }}};
};

class PurchaseKill : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::MainThreadDispatcher::Clear();
    engine::Log::SetConsoleEnabled(false);
  }
  void TearDown() override {
    engine::MainThreadDispatcher::Clear();
    engine::Log::SetConsoleEnabled(true);
  }

  // Runs `cut` in a child that must die by SIGKILL inside it.
  void KilledIn(const std::function<void(Launch&)>& cut) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      {
        Launch game(folder.dir());
        if (game.user().Load() != LoadResult::SaveFile) _exit(2);
        cut(game);
      }
      _exit(0);  // the cut did not come
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended with " << status;
  }

  // The next launch: what it loads, then what its shop set-up delivers.
  void ExpectGrantedOnceAfterRelaunch(int cashOnDiskBefore) {
    Launch game(folder.dir());
    ASSERT_EQ(game.user().Load(), LoadResult::SaveFile);
    EXPECT_EQ(game.user().Cash.Value(), cashOnDiskBefore);
    game.shop.Init();
    engine::MainThreadDispatcher::Drain();
    EXPECT_EQ(game.user().Cash.Value(), 80);
    EXPECT_TRUE(game.store.PendingTransactions().empty());
    EXPECT_EQ(game.user().ShopData->GrantedOrders, std::vector<std::string>{"local-1"});
    // And once more: nothing further.
    game.shop.Init();
    Launch again(folder.dir());
    ASSERT_EQ(again.user().Load(), LoadResult::SaveFile);
    again.shop.Init();
    EXPECT_EQ(again.user().Cash.Value(), 80);
  }

  void SetUpSave() {
    Launch game(folder.dir());
    ASSERT_EQ(game.user().SaveFile(), SaveResult::Written);
  }

  playertest::SaveFolder folder;
};

TEST_F(PurchaseKill, PaidButNotDelivered) {
  SetUpSave();
  KilledIn([](Launch& game) {
    game.store.HoldDelivery(true);
    game.Buy();
    ::kill(::getpid(), SIGKILL);
  });
  ExpectGrantedOnceAfterRelaunch(0);
}

TEST_F(PurchaseKill, SavedButNotFinished) {
  SetUpSave();
  KilledIn([](Launch& game) {
    game.store.FailFinish();
    game.Buy();
    engine::MainThreadDispatcher::Drain();
    if (game.user().Cash.Value() != 80) _exit(3);
    ::kill(::getpid(), SIGKILL);
  });
  ExpectGrantedOnceAfterRelaunch(80);
}

TEST_F(PurchaseKill, TheGrantsSaveCutMidWrite) {
  using Phase = engine::AtomicFile::Phase;
  for (Phase at : {Phase::Writing, Phase::Flushing, Phase::Renaming}) {
    SCOPED_TRACE(static_cast<int>(at));
    std::filesystem::remove(folder.dir() / LocalStoreProvider::kFileName);
    SetUpSave();
    KilledIn([at](Launch& game) {
      game.Buy();
      engine::AtomicFile::SetPhaseHookForTesting([at](Phase phase, const std::filesystem::path& file) {
        if (phase == at && file.filename() == "Master.dat") ::kill(::getpid(), SIGKILL);
      });
      engine::MainThreadDispatcher::Drain();
    });
    // The last whole save is the one before the purchase.
    ExpectGrantedOnceAfterRelaunch(0);
  }
}

}  // namespace
}  // namespace Kestrune
