#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/config/Config.h"
#include "engine/base/Log.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "player/ShopData.h"
#include "player/UserDataSystem.h"
#include "services/BackendPost.h"
#include "services/BackendSdk.h"
#include "services/KrBackEndProp.h"
#include "services/KrPlatformLoginProp.h"
#include "services/LocalCloudStore.h"
#include "services/PluginSystem.h"
#include "services/SignInServices.h"
#include "shop/ShopSystem.h"
#include "ui/GameNotificationSystem.h"

namespace Kestrune {
namespace {

std::string Fixture() {
  std::ifstream in(std::filesystem::path(KR_SOURCE_DIR) / "tests" / "services" / "fixtures" / "backend_posts.json");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The list as the mailbox reads it: only the gift chart's items are rewards, equal keys add up, and the last
// item decides whether a post can be received.
TEST(BackendPostList, OnlyTheGiftChartCountsAndTheLastItemDecides) {
  std::vector<std::shared_ptr<Post>> posts;
  ASSERT_TRUE(BackendPost::ParsePostList("{\"postList\":" + Fixture() + "}", posts));
  ASSERT_EQ(posts.size(), 4u);
  struct Expect {
    bool receivable;
    size_t rewards;
    int firstCount;
  };
  const Expect expected[] = {{true, 1, 50}, {false, 0, 0}, {false, 1, 5}, {true, 1, 5}};
  for (size_t i = 0; i < posts.size(); ++i) {
    EXPECT_EQ(posts[i]->isCanReceive, expected[i].receivable) << posts[i]->title;
    ASSERT_EQ(posts[i]->postRewardDic.size(), expected[i].rewards) << posts[i]->title;
    if (expected[i].rewards) {
      EXPECT_EQ(posts[i]->postRewardDic.begin()->second, expected[i].firstCount);
    }
  }
  EXPECT_EQ(posts[0]->ToString(),
            "title : Welcome\ncontent : A gift for new students\ninDate : 2026-12-01T09:00:00.000Z\n우편 아이템\n| Gems : "
            "50개\n");
  EXPECT_NE(posts[1]->ToString().find("지원하지 않는 우편 아이템입니다."), std::string::npos);

  // An entry that cannot be read stops the reading there; the posts before it stay.
  std::vector<std::shared_ptr<Post>> partial;
  EXPECT_FALSE(BackendPost::ParsePostList(
      R"({"postList":[{"title":"a","content":"","inDate":"1","sentDate":"","expirationDate":"","items":[]},
                      {"title":"b","content":"","inDate":"2","sentDate":"","expirationDate":"",
                       "items":[{"chartName":"선물함","item":{"idx":"x","name":"n","reward_type":"1","reward_idx":"2"},
                                 "itemCount":"1"}]}]})",
      partial));
  ASSERT_EQ(partial.size(), 1u);
  EXPECT_FALSE(partial[0]->isCanReceive) << "a post without items cannot be received";
}

// The mailbox over the backend stand-in on the shipped data: the list and its red dot, receiving a post once,
// its rewards granted, a package once whatever its count, and a post already received doing nothing.
class BackendMailbox : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KR_BACKEND_CUSTOM_PASSWORD", "mail-password", 1);
    settings.player = folder.path() / "player";
    game = std::make_unique<boottest::GameBoot>(settings);
    ASSERT_TRUE(game->Boot());
    ASSERT_TRUE(game->host.StepUntil([&] { return boottest::InMainMode(root()); }, 900));
    const std::string id = *LocalCloudIdentity::UserIdForToken(LocalPlatformSignIn::TokenFor("google", "local"));
    KrPlatformLoginProp::SetCurrentUser(CloudUser{id, LocalCloudIdentity::IdentityToken(id, LocalCloudStore::Folder())});
    ASSERT_TRUE(LocalBackendSdk::WritePostsForTesting(LocalCloudStore::Folder(), id, Fixture()));
    bool loggedIn = false;
    backend().CustomLogin(id, [&] { loggedIn = true; });
    ASSERT_TRUE(game->host.StepUntil([&] { return loggedIn; }, 30));
    logId = engine::Log::Subscribe([this](engine::LogType type, const std::string&) {
      if (type == engine::LogType::Error) ++errors;
    });
  }
  void TearDown() override {
    engine::Log::Unsubscribe(logId);
    EXPECT_EQ(errors, 0);
    BackendPost::Instance().postList.clear();
    KrPlatformLoginProp::SetCurrentUser(std::nullopt);
    unsetenv("KR_BACKEND_CUSTOM_PASSWORD");
  }
  GameRoot& root() { return *game->root(); }
  KrBackEndProp& backend() { return *root().PluginSystem().BackEndProp; }
  engine::BigInteger Gems() { return root().UserData().GetCurrency(Config::IdCash); }
  bool Receive(const std::shared_ptr<Post>& post) {
    bool done = false;
    BackendPost::Instance().AsyncPostReceive(BackendPost::Admin, post, [&] { done = true; });
    game->host.Step(3);
    return done;
  }

  boottest::TempFolder folder{"kr_backend_mailbox"};
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
  int logId = 0;
  int errors = 0;
};

TEST_F(BackendMailbox, TheListLightsTheDotAndAReceivedPostIsGrantedOnce) {
  using Category = GameNotificationSystem::NotificationCategory;
  int checked = 0;
  backend().CheckPost([&] { ++checked; });
  game->host.Step(3);
  EXPECT_EQ(checked, 1);
  BackendPost& mail = BackendPost::Instance();
  ASSERT_EQ(mail.postList.size(), 4u);
  EXPECT_TRUE(root().GameNotification().IsAnyNotiOn(Category::HavePost));

  // Two gift items of one key: 50 gems.
  const std::shared_ptr<Post> welcome = mail.postList[0];
  const engine::BigInteger before = Gems();
  EXPECT_TRUE(Receive(welcome));
  EXPECT_EQ(Gems(), before + engine::BigInteger(50));
  EXPECT_EQ(mail.postList.size(), 3u);
  EXPECT_FALSE(Receive(welcome)) << "a post already received does nothing";
  EXPECT_EQ(Gems(), before + engine::BigInteger(50));

  // A package sent five times applies once, and without package 1 no starter bonus comes with it.
  ShopSystem& shop = root().ShopSystem();
  ASSERT_FALSE(shop.IsBuyPackage(1));
  const std::shared_ptr<Post> starter = mail.postList[2];
  const engine::BigInteger beforeStarter = Gems();
  EXPECT_TRUE(Receive(starter));
  EXPECT_TRUE(shop.IsBuyPackage(2));
  const engine::BigInteger plain = Gems() - beforeStarter;
  EXPECT_GE(plain, engine::BigInteger(1000));

  // The backend no longer has it: receiving it again from a stale list is a "404" and grants nothing.
  mail.postList.push_back(starter);
  EXPECT_FALSE(Receive(starter));
  EXPECT_EQ(Gems() - beforeStarter, plain);

  // With package 1 bought, package 2 brings the starter bonus on top.
  shop.ApplyPackage(1, true, true);
  const engine::BigInteger beforeBonus = Gems();
  BackendPost::SavePostToLocal(
      R"([{"item":{"name":"Starter","reward_type":"3","reward_idx":"2"},"itemCount":"1"},
          {"item":{"name":"broken","reward_type":"x","reward_idx":"2"},"itemCount":"1"},
          {"item":{"name":"Gems","reward_type":"1","reward_idx":"2"},"itemCount":"7"}])");
  EXPECT_EQ(Gems() - beforeBonus, plain + engine::BigInteger(100 + 7)) << "the unreadable item is skipped";

  // An emptied mailbox puts the dot out at the next check.
  LocalBackendSdk::WritePostsForTesting(LocalCloudStore::Folder(), *KrPlatformLoginProp::CurrentUserId(), "[]");
  backend().CheckPost({});
  game->host.Step(3);
  EXPECT_TRUE(mail.postList.empty());
  EXPECT_FALSE(root().GameNotification().IsAnyNotiOn(Category::HavePost));
  int count = 0;
  mail.PostListGet(BackendPost::Admin, [&](int n) { count = n; });
  game->host.Step(3);
  EXPECT_EQ(count, -1);
}

}  // namespace
}  // namespace Kestrune
