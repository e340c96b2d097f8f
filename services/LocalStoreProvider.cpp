/*
 * Plays a shop on the local machine, with a JSON ledger as the record of what was paid but not yet
 * delivered. Purchase picks an answer, looks up the price, writes the transaction and then queues
 * the callback on the main-thread dispatcher; Finish removes the transaction once the goods are
 * granted. The ledger is read at its first use and kept in memory afterwards. Each change is made
 * on a copy, written to disk, and adopted in memory after the write succeeded, so the two do not
 * drift apart.
 */
#include "services/LocalStoreProvider.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "engine/base/Dispatcher.h"
#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Paths.h"

namespace Kestrune {

namespace {

using nlohmann::json;

// A missing key and a value of another type both give an empty string, so an odd entry is judged
// by the caller instead of throwing.
std::string Text(const json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A free name beside `file` for a ledger that could not be read, so it is kept for a look and never read again.
std::filesystem::path AsidePath(const std::filesystem::path& file) {
  // Tries ".damaged" first, then ".damaged-2", ".damaged-3" and so on, so that an earlier file set
  // aside is not overwritten.
  std::filesystem::path aside = file;
  aside += ".damaged";
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
    aside = file;
    aside += ".damaged-" + std::to_string(n);
  }
  return aside;
}

// Posts `work` so it runs `frames` drains from now: each drain runs only what was queued before it.
void PostAfter(int frames, std::function<void()> work) {
  if (frames <= 1) {
    engine::MainThreadDispatcher::Post(std::move(work));
    return;
  }
  // Each step costs one drain. With frames = 3 the first drain posts the step for 2, the second
  // posts the work itself, and the third runs it.
  engine::MainThreadDispatcher::Post([frames, work = std::move(work)]() mutable { PostAfter(frames - 1, std::move(work)); });
}

}  // namespace

std::optional<int> LocalStoreProvider::ShopDataPrice(const std::string& productId) {
  // Without loaded tables each id is unknown, which Purchase turns into a failed answer.
  const Tables* tables = Tables::Instance();
  const Shop_Data* shop = tables ? tables->GetTable<Shop_Data>() : nullptr;
  if (!shop || productId.empty()) return std::nullopt;
  for (const auto& row : shop->DataList())
    if (row && row->product_id() == productId) return row->price();
  return std::nullopt;
}

LocalStoreProvider::LocalStoreProvider(Catalog catalog, std::filesystem::path folder)
    : catalog_(std::move(catalog)), folder_(std::move(folder)) {}

// Marks the queued answers dead, so their callbacks are skipped when the dispatcher reaches them.
LocalStoreProvider::~LocalStoreProvider() { *alive_ = false; }

std::filesystem::path LocalStoreProvider::File() const {
  return (folder_.empty() ? engine::Paths::PersistentDataPath() : folder_) / kFileName;
}

StoreResult LocalStoreProvider::DefaultResult() {
  const char* value = std::getenv(kSettingVariable);
  // A variable set to nothing counts as unset and gives no warning.
  if (!value || !*value) return StoreResult::Success;
  const std::string_view text(value);
  if (text == "success") return StoreResult::Success;
  if (text == "cancel") return StoreResult::Cancelled;
  if (text == "fail") return StoreResult::Failed;
  engine::Log::Warning("LocalStoreProvider: {}={} is not success, cancel or fail; purchases succeed", kSettingVariable,
                       text);
  return StoreResult::Success;
}

const LocalStoreProvider::Ledger& LocalStoreProvider::Loaded() const {
  if (ledger_) return *ledger_;
  // Filled with an empty ledger (next = 1) before the file is touched, so each early return below
  // leaves a usable one and the file is not read again.
  ledger_.emplace();
  const std::filesystem::path file = File();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return *ledger_;
  const std::optional<std::string> bytes = engine::AtomicFile::Read(file);
  // Starts as discarded, so a file that cannot be read takes the same path as one that does not
  // parse. The false passed to parse turns off exceptions and gives a discarded value on bad JSON.
  json root(json::value_t::discarded);
  if (bytes) root = json::parse(*bytes, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    const std::filesystem::path aside = AsidePath(file);
    std::filesystem::rename(file, aside, ec);
    engine::Log::Warning("LocalStoreProvider: the ledger {} does not parse; kept as {}{}, a fresh ledger starts",
                         file.string(), aside.filename().string(), ec ? " (could not be moved: " + ec.message() + ")" : "");
    return *ledger_;
  }
  if (const auto next = root.find("next"); next != root.end() && next->is_number_integer())
    ledger_->next = std::max(1, next->get<int>());
  if (const auto list = root.find("transactions"); list != root.end() && list->is_array()) {
    for (const json& entry : *list) {
      StoreTransaction t;
      if (entry.is_object()) {
        t.orderId = Text(entry, "order_id");
        t.productId = Text(entry, "product_id");
        t.payload = Text(entry, "payload");
        t.currency = Text(entry, "currency");
        if (const auto price = entry.find("price"); price != entry.end() && price->is_number_integer())
          t.price = price->get<int>();
      }
      // Both ids are required: Finish finds an entry by its order id, and the product id says what
      // was bought. The other fields may be missing and keep their defaults.
      if (t.orderId.empty() || t.productId.empty()) {
        engine::Log::Warning("LocalStoreProvider: a transaction of {} without order or product id is dropped",
                             file.filename().string());
        continue;
      }
      ledger_->transactions.push_back(std::move(t));
    }
  }
  return *ledger_;
}

// Writes the ledger it is given, not the one in memory, so the caller can try a change and drop it
// on failure. The keys must match those Loaded reads.
bool LocalStoreProvider::WriteLedger(const Ledger& ledger, std::string& error) const {
  json list = json::array();
  for (const StoreTransaction& t : ledger.transactions)
    list.push_back({{"order_id", t.orderId},
                    {"product_id", t.productId},
                    {"payload", t.payload},
                    {"price", t.price},
                    {"currency", t.currency}});
  const json root = {{"next", ledger.next}, {"transactions", std::move(list)}};
  return engine::AtomicFile::Write(File(), root.dump(2), 0644, &error);
}

void LocalStoreProvider::Answer(StoreResult result, StoreTransaction transaction, PurchaseCallback callback) {
  // Without a callback nothing is queued, but a paid purchase is already on the ledger and still
  // shows in PendingTransactions.
  if (!callback) return;
  // A weak pointer, so a queued answer does not keep the flag alive past the provider.
  std::weak_ptr<bool> alive = alive_;
  PostAfter(delayFrames_, [alive, result, transaction = std::move(transaction), callback = std::move(callback)] {
    const auto live = alive.lock();
    if (live && *live) callback(result, transaction);
  });
}

void LocalStoreProvider::Purchase(const std::string& productId, const std::string& payload, PurchaseCallback callback) {
  StoreResult result = StoreResult::Success;
  if (!nextResults_.empty()) {
    result = nextResults_.front();
    // A scripted answer is used up by this purchase even if the product turns out to be unknown.
    nextResults_.pop_front();
  } else {
    result = DefaultResult();
  }
  // The order id stays empty until the payment is recorded, so a cancelled or failed answer
  // carries none.
  StoreTransaction transaction{{}, productId, payload, 0, kCurrency};
  const std::optional<int> price = productId.empty() || !catalog_ ? std::nullopt : catalog_(productId);
  if (!price) {
    engine::Log::Warning("LocalStoreProvider: no product \"{}\" in the store", productId);
    Answer(StoreResult::Failed, std::move(transaction), std::move(callback));
    return;
  }
  transaction.price = *price;
  if (result != StoreResult::Success) {
    Answer(result, std::move(transaction), std::move(callback));
    return;
  }
  // The payment: the transaction is on disk before anyone hears of it.
  Loaded();
  Ledger updated = *ledger_;
  // The number and the raised counter go out in the same write. With next = 4 this order is
  // "local-4" and the file then holds 5, so the id is not given twice after a restart.
  transaction.orderId = "local-" + std::to_string(updated.next++);
  updated.transactions.push_back(transaction);
  std::string error;
  if (!WriteLedger(updated, error)) {
    engine::Log::Warning("LocalStoreProvider: the ledger {} could not be written ({}); the purchase of {} failed",
                         kFileName, error, productId);
    // The id belonged to the copy that is now dropped. The ledger in memory keeps its old counter,
    // so the next purchase gets the same number.
    transaction.orderId.clear();
    Answer(StoreResult::Failed, std::move(transaction), std::move(callback));
    return;
  }
  ledger_ = std::move(updated);
  // The transaction is already on disk and in memory here. The callback is dropped, so the
  // purchase can be picked up through PendingTransactions alone.
  if (hold_) return;
  Answer(StoreResult::Success, std::move(transaction), std::move(callback));
}

std::vector<StoreTransaction> LocalStoreProvider::PendingTransactions() const { return Loaded().transactions; }

void LocalStoreProvider::Finish(const std::string& orderId) {
  Loaded();
  Ledger updated = *ledger_;
  const auto removed = std::erase_if(updated.transactions, [&](const StoreTransaction& t) { return t.orderId == orderId; });
  // An unknown or already finished order ends here without a write, so calling Finish twice does
  // no harm and does not use up a scripted failure.
  if (removed == 0) return;
  if (failFinish_) {
    failFinish_ = false;
    return;
  }
  std::string error;
  if (!WriteLedger(updated, error)) {
    engine::Log::Warning("LocalStoreProvider: the ledger {} could not be written ({}); order {} stays unfinished",
                         kFileName, error, orderId);
    // The order stays in memory too, so it is still pending and Finish can be called for it again.
    return;
  }
  ledger_ = std::move(updated);
}

void LocalStoreProvider::SetNextResults(std::vector<StoreResult> results) {
  nextResults_.assign(results.begin(), results.end());
}

// Values below 1 become 1, so an answer does not arrive inside the Purchase call itself.
void LocalStoreProvider::SetDelayFrames(int frames) { delayFrames_ = std::max(1, frames); }

void LocalStoreProvider::HoldDelivery(bool hold) { hold_ = hold; }

void LocalStoreProvider::FailFinish() { failFinish_ = true; }

}  // namespace Kestrune
