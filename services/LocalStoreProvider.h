#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/IStoreProvider.h"

namespace Kestrune {

// The store, played on this machine: no money changes hands. A purchase of a known product is written to the
// ledger "LocalStore.json" as unfinished (that stands for the payment), then answered on a later frame; Finish
// takes it off the ledger. The ledger is rewritten whole through AtomicFile, so a crash leaves the old or the new
// one. The setting KR_LOCAL_STORE (success, cancel, fail; success by default) chooses the answer.
class LocalStoreProvider final : public IStoreProvider {
 public:
  static constexpr const char* kFileName = "LocalStore.json";
  static constexpr const char* kSettingVariable = "KR_LOCAL_STORE";
  static constexpr const char* kCurrency = "KRW";

  // The price of a product the store sells, or nullopt for an id it does not know.
  using Catalog = std::function<std::optional<int>(const std::string& productId)>;
  // The products of Shop_Data (the step tables sell through its ids), read from the loaded design tables.
  static std::optional<int> ShopDataPrice(const std::string& productId);

  // `folder` empty: the persistent data folder, read at the first use (main thread).
  explicit LocalStoreProvider(Catalog catalog = &ShopDataPrice, std::filesystem::path folder = {});
  ~LocalStoreProvider() override;
  LocalStoreProvider(const LocalStoreProvider&) = delete;
  LocalStoreProvider& operator=(const LocalStoreProvider&) = delete;

  void Purchase(const std::string& productId, const std::string& payload, PurchaseCallback callback) override;
  std::vector<StoreTransaction> PendingTransactions() const override;
  void Finish(const std::string& orderId) override;

  // The answer KR_LOCAL_STORE names; Success when unset, with a warning when it names none.
  static StoreResult DefaultResult();
  std::filesystem::path File() const;

  // ---- Test controls
  // The answers of the next purchases, in order; then the default again.
  void SetNextResults(std::vector<StoreResult> results);
  // Answers come this many frames after the purchase (at least 1).
  void SetDelayFrames(int frames);
  // While held, a paid purchase is written to the ledger but never answered: the game killed between the
  // payment and the grant.
  void HoldDelivery(bool hold);
  // The next Finish is lost: the game killed after the grant's save and before it told the store.
  void FailFinish();

 private:
  struct Ledger {
    int next = 1;
    std::vector<StoreTransaction> transactions;
  };
  const Ledger& Loaded() const;
  bool WriteLedger(const Ledger& ledger, std::string& error) const;
  void Answer(StoreResult result, StoreTransaction transaction, PurchaseCallback callback);

  Catalog catalog_;
  std::filesystem::path folder_;
  mutable std::optional<Ledger> ledger_;
  std::deque<StoreResult> nextResults_;
  int delayFrames_ = 1;
  bool hold_ = false;
  bool failFinish_ = false;
  // Answers still queued on the dispatcher check it, so none arrives after the provider is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Kestrune
