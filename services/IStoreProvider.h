#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Kestrune {

// How a store purchase ended.
enum class StoreResult { Success, Cancelled, Failed };

// One purchase as the store keeps it. Until the game finishes it, the store reports it again (after a crash, at
// the next start), so the game can grant what was paid for.
struct StoreTransaction {
  std::string orderId;
  std::string productId;
  // What the game asked to be granted, given back as it was given.
  std::string payload;
  int price = 0;
  std::string currency;
};

// The app store behind real-money purchases. Answers come on a later frame on the main thread, never inside the
// call that asked.
class IStoreProvider {
 public:
  using PurchaseCallback = std::function<void(StoreResult result, const StoreTransaction& transaction)>;

  virtual ~IStoreProvider() = default;
  // Buys `productId`. On Success the transaction carries its order id; it stays unfinished until Finish.
  virtual void Purchase(const std::string& productId, const std::string& payload, PurchaseCallback callback) = 0;
  // The paid purchases not finished yet, oldest first.
  virtual std::vector<StoreTransaction> PendingTransactions() const = 0;
  // Tells the store the goods of `orderId` were granted and saved; an unknown id does nothing.
  virtual void Finish(const std::string& orderId) = 0;
};

}  // namespace Kestrune
