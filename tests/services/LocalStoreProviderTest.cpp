#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Dispatcher.h"
#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"
#include "player/CloudTestSupport.h"
#include "player/SaveFolder.h"
#include "services/LocalStoreProvider.h"

namespace Kestrune {
namespace {

using nlohmann::json;

// Holds copies of both callback arguments, since the transaction arrives by reference and is
// inspected after the callback has returned.
struct Answer {
  StoreResult result;
  StoreTransaction transaction;
};

// The dispatcher and the environment variable are shared by the whole process. Both are reset
// before and after a test, because a queued answer left over would write into a fixture that no
// longer exists.
class LocalStoreProviderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::MainThreadDispatcher::Clear();
    ::unsetenv(LocalStoreProvider::kSettingVariable);
  }
  void TearDown() override {
    engine::MainThreadDispatcher::Clear();
    ::unsetenv(LocalStoreProvider::kSettingVariable);
  }

  // The price lookup handed to the provider. An empty result means the product is not sold, which
  // makes a purchase of it fail.
  static std::optional<int> Prices(const std::string& id) {
    static const std::map<std::string, int> prices = {{"gem.small", 1200}, {"pack.big", 12000}};
    const auto it = prices.find(id);
    return it == prices.end() ? std::nullopt : std::optional<int>(it->second);
  }
  std::unique_ptr<LocalStoreProvider> Open() const {
    return std::make_unique<LocalStoreProvider>(&Prices, folder.dir());
  }
  LocalStoreProvider::PurchaseCallback Record() {
    return [this](StoreResult r, const StoreTransaction& t) { answers.push_back({r, t}); };
  }
  // The ledger as it is on disk.
  json Ledger() const {
    // Parsing with exceptions turned off gives a discarded value for broken text, and a missing
    // file gives null. Neither is an object, so callers can tell both from a real ledger.
    const auto bytes = engine::AtomicFile::Read(folder.dir() / LocalStoreProvider::kFileName);
    return bytes ? json::parse(*bytes, nullptr, false) : json();
  }
  // Order ids as the file has them, in file order; empty when there is no readable ledger. Orders
  // does the same for the provider's own list, so a change that reached just one side shows up.
  std::vector<std::string> LedgerOrders() const {
    std::vector<std::string> ids;
    const json ledger = Ledger();
    if (ledger.is_object())
      for (const auto& t : ledger["transactions"]) ids.push_back(t["order_id"].get<std::string>());
    return ids;
  }
  static std::vector<std::string> Orders(const std::vector<StoreTransaction>& list) {
    std::vector<std::string> ids;
    for (const auto& t : list) ids.push_back(t.orderId);
    return ids;
  }

  playertest::SaveFolder folder;
  std::vector<Answer> answers;
};

TEST_F(LocalStoreProviderTest, APaidPurchaseIsOnDiskBeforeItsAnswerWhichComesOnALaterFrame) {
  auto store = Open();
  store->Purchase("gem.small", "shop:2", Record());
  store->Purchase("pack.big", "package:34", Record());
  // Both paid at once, neither answered inside the call.
  EXPECT_TRUE(answers.empty());
  // Read before the first Drain, so the entries must have been written inside Purchase and not
  // along with the answers.
  const json ledger = Ledger();
  ASSERT_TRUE(ledger.is_object());
  ASSERT_EQ(ledger["transactions"].size(), 2u);
  EXPECT_EQ(ledger["transactions"][0],
            (json{{"order_id", "local-1"}, {"product_id", "gem.small"}, {"payload", "shop:2"}, {"price", 1200},
                  {"currency", "KRW"}}));
  EXPECT_EQ(ledger["transactions"][1]["order_id"], "local-2");

  engine::MainThreadDispatcher::Drain();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].result, StoreResult::Success);
  EXPECT_EQ(answers[0].transaction.orderId, "local-1");
  EXPECT_EQ(answers[0].transaction.payload, "shop:2");
  EXPECT_EQ(answers[1].transaction.orderId, "local-2");
  EXPECT_EQ(answers[1].transaction.price, 12000);
  // A successful answer does not settle a purchase. Both orders stay pending until Finish is
  // called for them.
  EXPECT_EQ(Orders(store->PendingTransactions()), (std::vector<std::string>{"local-1", "local-2"}));

  store->Finish("local-1");
  EXPECT_EQ(LedgerOrders(), std::vector<std::string>{"local-2"});
  // Finishing an unknown order is harmless: the ledger and the pending list keep their one entry.
  store->Finish("no-such-order");
  EXPECT_EQ(LedgerOrders(), std::vector<std::string>{"local-2"});
  EXPECT_EQ(Orders(store->PendingTransactions()), std::vector<std::string>{"local-2"});
}

TEST_F(LocalStoreProviderTest, UnknownOrEmptyProductsFailWithoutTouchingTheLedger) {
  auto store = Open();
  store->Purchase("", "shop:2", Record());
  store->Purchase("not.sold", "shop:2", Record());
  EXPECT_TRUE(answers.empty());
  // The file's absence also shows that opening a provider does not create a ledger.
  EXPECT_FALSE(std::filesystem::exists(folder.dir() / LocalStoreProvider::kFileName));
  engine::MainThreadDispatcher::Drain();
  ASSERT_EQ(answers.size(), 2u);
  for (const Answer& a : answers) {
    EXPECT_EQ(a.result, StoreResult::Failed);
    EXPECT_TRUE(a.transaction.orderId.empty());
  }
}

TEST_F(LocalStoreProviderTest, TransactionsSurviveARestartAndOrderIdsGoOnCounting) {
  // The temporary provider is destroyed at the end of this statement, leaving the ledger file as
  // the sole record of the purchase.
  Open()->Purchase("gem.small", "shop:2", Record());
  engine::MainThreadDispatcher::Clear();  // killed before the answer came
  auto store = Open();
  EXPECT_EQ(Orders(store->PendingTransactions()), std::vector<std::string>{"local-1"});
  EXPECT_EQ(store->PendingTransactions()[0].payload, "shop:2");
  store->Finish("local-1");
  store->Purchase("gem.small", "shop:2", Record());
  // Order numbers are not reused: local-1 was finished and the ledger was empty, yet the next
  // order is local-2.
  EXPECT_EQ(LedgerOrders(), std::vector<std::string>{"local-2"});
}

TEST_F(LocalStoreProviderTest, ControlsChooseTheAnswerTheDelayHoldAndALostFinish) {
  auto store = Open();
  // Each purchase uses up one of these results in order; once the two are spent, the third falls
  // back to the default.
  store->SetNextResults({StoreResult::Cancelled, StoreResult::Failed});
  store->Purchase("gem.small", "a", Record());
  store->Purchase("gem.small", "b", Record());
  store->Purchase("gem.small", "c", Record());  // the default again
  engine::MainThreadDispatcher::Drain();
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0].result, StoreResult::Cancelled);
  EXPECT_EQ(answers[1].result, StoreResult::Failed);
  EXPECT_EQ(answers[2].result, StoreResult::Success);
  // Only the paid one is in the ledger.
  EXPECT_EQ(LedgerOrders(), std::vector<std::string>{"local-1"});

  answers.clear();
  // With a delay of 3, the first two drains bring nothing and the third delivers.
  store->SetDelayFrames(3);
  store->Purchase("gem.small", "d", Record());
  engine::MainThreadDispatcher::Drain();
  engine::MainThreadDispatcher::Drain();
  EXPECT_TRUE(answers.empty());
  engine::MainThreadDispatcher::Drain();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].transaction.orderId, "local-2");

  answers.clear();
  store->SetDelayFrames(1);
  // Holding stops the answer, not the payment. Five drains are well past the delay of 1, yet
  // local-3 is already in the ledger.
  store->HoldDelivery(true);
  store->Purchase("gem.small", "e", Record());
  for (int i = 0; i < 5; ++i) engine::MainThreadDispatcher::Drain();
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(LedgerOrders(), (std::vector<std::string>{"local-1", "local-2", "local-3"}));

  // Affects a single Finish: the first call for local-1 is lost and the entry stays, and repeating
  // it removes the entry.
  store->FailFinish();
  store->Finish("local-1");
  EXPECT_EQ(Orders(store->PendingTransactions()), (std::vector<std::string>{"local-1", "local-2", "local-3"}));
  store->Finish("local-1");
  EXPECT_EQ(LedgerOrders(), (std::vector<std::string>{"local-2", "local-3"}));
}

TEST_F(LocalStoreProviderTest, TheSettingChoosesTheDefaultAnswer) {
  // An unrecognised value such as "maybe" counts as success.
  const std::vector<std::pair<const char*, StoreResult>> cases = {
      {"success", StoreResult::Success}, {"cancel", StoreResult::Cancelled}, {"fail", StoreResult::Failed},
      {"maybe", StoreResult::Success}};
  for (const auto& [value, expected] : cases) {
    ::setenv(LocalStoreProvider::kSettingVariable, value, 1);
    EXPECT_EQ(LocalStoreProvider::DefaultResult(), expected) << value;
  }
  ::setenv(LocalStoreProvider::kSettingVariable, "cancel", 1);
  auto store = Open();
  store->Purchase("gem.small", "a", Record());
  engine::MainThreadDispatcher::Drain();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].result, StoreResult::Cancelled);
  EXPECT_TRUE(LedgerOrders().empty());
}

TEST_F(LocalStoreProviderTest, ABadLedgerIsSetAsideWithWarningsOnly) {
  int errors = 0;
  // Counts messages of type Error alone, so warnings about the bad ledger are tolerated. The
  // callback refers to a local variable and is therefore unsubscribed before the test ends.
  const int token = engine::Log::Subscribe([&](engine::LogType type, const std::string&) {
    if (type == engine::LogType::Error) ++errors;
  });
  const auto file = folder.dir() / LocalStoreProvider::kFileName;
  // These three bytes are the start of a JSON object cut off in its first key, so parsing fails.
  playertest::SaveFolder::Write(file, {'{', '"', 'n'});
  auto store = Open();
  EXPECT_TRUE(store->PendingTransactions().empty());
  EXPECT_TRUE(std::filesystem::exists(folder.dir() / "LocalStore.json.damaged"));
  store->Purchase("gem.small", "a", Record());
  // With the damaged file set aside, the ledger begins afresh and numbering restarts at 1.
  EXPECT_EQ(LedgerOrders(), std::vector<std::string>{"local-1"});

  // Entries without an order or product id are dropped; the rest stay.
  const json ledger = {{"next", 9},
                       {"transactions",
                        {{{"order_id", ""}, {"product_id", "gem.small"}},
                         {{"order_id", "local-4"}},
                         {{"order_id", "local-5"}, {"product_id", "gem.small"}, {"payload", "shop:2"}, {"price", 1200},
                          {"currency", "KRW"}}}}};
  ASSERT_TRUE(engine::AtomicFile::Write(file, ledger.dump()));
  // The ledger is loaded when a provider opens, so the handwritten file needs a new one to be
  // seen.
  store = Open();
  EXPECT_EQ(Orders(store->PendingTransactions()), std::vector<std::string>{"local-5"});
  store->Purchase("gem.small", "a", Record());
  // The new number comes from the stored "next" value, 9, and not from the highest surviving id,
  // which would have given local-6.
  EXPECT_EQ(LedgerOrders(), (std::vector<std::string>{"local-5", "local-9"}));
  engine::Log::Unsubscribe(token);
  EXPECT_EQ(errors, 0);
}

// A kill in each step of the ledger's write leaves the old ledger or the new one, never a torn file.
TEST_F(LocalStoreProviderTest, AKillWhileTheLedgerIsWrittenLeavesTheOldOrTheNewLedger) {
  using Phase = engine::AtomicFile::Phase;
  // The folder carries over between passes, so the ledger grows: 1, 3 and 5 entries before the
  // three kills, and one more after each closing purchase. That is why sizes are compared with
  // "before" and not with fixed numbers.
  for (Phase at : {Phase::Writing, Phase::Flushing, Phase::Renaming}) {
    {
      auto store = Open();
      store->Purchase("gem.small", "first", Record());
    }
    const std::vector<std::string> before = LedgerOrders();
    // The kill needs a process of its own. The hook is set in the child alone, so the parent's
    // later writes run undisturbed.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      engine::AtomicFile::SetPhaseHookForTesting([at](Phase phase, const std::filesystem::path&) {
        // SIGKILL cannot be caught, so no destructor or exit handler gets to tidy up, as in a real
        // kill.
        if (phase == at) ::kill(::getpid(), SIGKILL);
      });
      LocalStoreProvider store(&Prices, folder.dir());
      store.Purchase("pack.big", "second", nullptr);
      // Reached only if the hook did not fire. It leaves without returning into the test runner,
      // and the parent's WIFSIGNALED check then fails.
      _exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << static_cast<int>(at);
    auto store = Open();
    const std::vector<std::string> after = Orders(store->PendingTransactions());
    // Even the Renaming hook runs before the rename takes effect, so the "second" purchase is
    // absent for all three steps.
    EXPECT_EQ(after, before) << "the kill at step " << static_cast<int>(at) << " came before the rename";
    EXPECT_FALSE(std::filesystem::exists(folder.dir() / "LocalStore.json.damaged"));
    // A full write after the kill goes through.
    store->Purchase("pack.big", "third", Record());
    EXPECT_EQ(LedgerOrders().size(), before.size() + 1);
  }
}

}  // namespace
}  // namespace Kestrune
