#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

class SubscriptionGroup;

// The end of a subscription: it ends when Dispose is called or when the Subscription is dropped, whichever
// comes first, and ending it twice is harmless. Ending one from inside its own notification is safe: the
// running handler finishes and is never called again. Main thread only, like everything reactive.
class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> dispose) : dispose_(std::move(dispose)) {}
  Subscription(Subscription&& other) noexcept : dispose_(std::exchange(other.dispose_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Dispose();
      dispose_ = std::exchange(other.dispose_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Dispose(); }

  void Dispose() {
    if (!dispose_) return;
    auto dispose = std::exchange(dispose_, nullptr);
    dispose();
  }
  bool IsDisposed() const { return !dispose_; }

  // Hands the subscription to a group: subscribe(...).AddTo(group).
  void AddTo(SubscriptionGroup& group) &&;

 private:
  std::function<void()> dispose_;
};

// Subscriptions that end together: when the group is cleared, disposed or dropped. After Dispose, whatever is
// added ends at once; after Clear the group can be used again.
class SubscriptionGroup {
 public:
  SubscriptionGroup() = default;
  SubscriptionGroup(SubscriptionGroup&&) noexcept = default;
  SubscriptionGroup& operator=(SubscriptionGroup&& other) noexcept {
    if (this != &other) {
      Dispose();
      items_ = std::move(other.items_);
      disposed_ = other.disposed_;
    }
    return *this;
  }
  SubscriptionGroup(const SubscriptionGroup&) = delete;
  SubscriptionGroup& operator=(const SubscriptionGroup&) = delete;
  ~SubscriptionGroup() { Clear(); }

  void Add(Subscription subscription) {
    if (disposed_) {
      subscription.Dispose();
      return;
    }
    items_.push_back(std::move(subscription));
  }
  SubscriptionGroup& operator+=(Subscription subscription) {
    Add(std::move(subscription));
    return *this;
  }
  // Ends every subscription; the group stays usable.
  void Clear() {
    // Ending one may add to or clear this group; work on a batch taken out first.
    while (!items_.empty()) {
      auto batch = std::move(items_);
      items_.clear();
      for (auto& s : batch) s.Dispose();
    }
  }
  // Ends every subscription and every later one.
  void Dispose() {
    disposed_ = true;
    Clear();
  }
  bool IsDisposed() const { return disposed_; }
  size_t Count() const { return items_.size(); }

 private:
  std::vector<Subscription> items_;
  bool disposed_ = false;
};

inline void Subscription::AddTo(SubscriptionGroup& group) && { group.Add(std::move(*this)); }

}  // namespace engine
