/*
 * Keeps cloud documents in one SQLite file and answers read and replace requests in the
 * background. Get and Replace build a Request on the caller's thread, with the user's identity and
 * a deadline, and Impl::Submit puts it in both a queue and a waiting map. The worker takes
 * requests from the queue one by one and runs them against the database, while the timer watches
 * the deadlines in the waiting map. Both may try to answer the same request, and its atomic taken
 * flag lets one of them through, which posts the callback to the main thread. One mutex guards the
 * queue, the map and the stop flag. The database is opened before the threads start and closed
 * after both are joined.
 */
#include "services/LocalCloudStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/base/Dispatcher.h"
#include "engine/base/Log.h"

namespace Kestrune {

namespace {

using Clock = std::chrono::steady_clock;

// A function-local static is built on first use, so SetFolder works even when called during
// another file's static initialisation. An empty path means no override.
std::filesystem::path& FolderOverride() {
  static std::filesystem::path folder;
  return folder;
}

// A variable that is set but empty counts as unset, so callers need to test only for an empty
// path.
std::filesystem::path FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

// ---- SQLite ---------------------------------------------------------------------------------------------------
// Every value from outside (paths, field names, field values) goes in through bound parameters; the SQL texts
// below are constants.

// Waits this long for another connection's write (the other device) before a statement gives up.
constexpr int kBusyTimeoutMs = 2000;

// WAL with NORMAL sync: a commit survives the game crashing at any point, and the file never corrupts; only a
// power cut may lose the last commits, which costs no save since the device keeps its own file.
constexpr const char* kSchema =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
    "PRAGMA foreign_keys=ON;"
    "CREATE TABLE IF NOT EXISTS documents(path TEXT PRIMARY KEY NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS fields("
    "  path TEXT NOT NULL REFERENCES documents(path) ON DELETE CASCADE,"
    "  name TEXT NOT NULL,"
    "  value,"
    "  PRIMARY KEY(path, name)) WITHOUT ROWID;";

// Owns one prepared statement and finalizes it on leaving scope. The functions below therefore
// open an inner block for their statements, so that these are gone before COMMIT or ROLLBACK runs
// and before the connection is closed. Preparing can fail, so Ok() must be checked before binding.
// Parameter indexes start at 1, column indexes at 0.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Ok() const { return rc_ == SQLITE_OK && stmt_; }
  sqlite3_stmt* Get() const { return stmt_; }

  bool BindText(int index, std::string_view text) {
    // A text of length 0 still needs a non-null pointer, or SQLite stores NULL.
    return sqlite3_bind_text64(stmt_, index, text.empty() ? "" : text.data(), text.size(), SQLITE_TRANSIENT,
                               SQLITE_UTF8) == SQLITE_OK;
  }
  // The value column is declared without a type, so SQLite keeps the type bound here: an int64_t 3
  // comes back as an integer and a double 3.0 as a double. Text and blobs are bound as
  // SQLITE_TRANSIENT, which makes SQLite copy them, so the caller's value need not outlive the
  // call.
  bool BindValue(int index, const CloudValue& value) {
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::monostate>(value)) {
      rc = sqlite3_bind_null(stmt_, index);
    } else if (const auto* i = std::get_if<int64_t>(&value)) {
      rc = sqlite3_bind_int64(stmt_, index, *i);
    } else if (const auto* d = std::get_if<double>(&value)) {
      rc = sqlite3_bind_double(stmt_, index, *d);
    } else if (const auto* s = std::get_if<std::string>(&value)) {
      return BindText(index, *s);
    } else if (const auto* b = std::get_if<CloudBytes>(&value)) {
      // Likewise an empty blob: a null pointer would store NULL.
      rc = b->empty() ? sqlite3_bind_zeroblob(stmt_, index, 0)
                      : sqlite3_bind_blob64(stmt_, index, b->data(), b->size(), SQLITE_TRANSIENT);
    }
    return rc == SQLITE_OK;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return sqlite3_step(stmt_); }
  // For statements that return no rows. A row counts as failure here, just as an error code does.
  bool Run() { return Step() == SQLITE_DONE; }

  CloudValue Column(int column) const {
    switch (sqlite3_column_type(stmt_, column)) {
      case SQLITE_INTEGER: return static_cast<int64_t>(sqlite3_column_int64(stmt_, column));
      case SQLITE_FLOAT: return sqlite3_column_double(stmt_, column);
      case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        // The size is asked after the text pointer, because fetching the text may convert the
        // value and change its length. Building the string from that size also keeps any zero
        // bytes inside it.
        const int size = sqlite3_column_bytes(stmt_, column);
        return text ? std::string(text, static_cast<size_t>(size)) : std::string();
      }
      case SQLITE_BLOB: {
        const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, column));
        const int size = sqlite3_column_bytes(stmt_, column);
        return data ? CloudBytes(data, data + size) : CloudBytes();
      }
      // SQL NULL comes back as monostate, the counterpart of what BindValue stores for it.
      default: return std::monostate{};
    }
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

std::string LastError(sqlite3* db) { return db ? sqlite3_errmsg(db) : "no database"; }

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Opens (and makes) the store file with its schema; null and `error` on failure.
sqlite3* OpenStore(const std::filesystem::path& folder, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // The error code is tested, not the return value, since create_directories also returns false
  // when the folder already exists.
  if (ec) {
    error = "cannot make the folder " + folder.string() + ": " + ec.message();
    return nullptr;
  }
  const std::filesystem::path file = folder / LocalCloudStore::kFileName;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    // A failed open usually still yields a handle that holds the message, so the error is read
    // first and the handle closed after. Closing a null handle does nothing.
    error = "cannot open " + file.string() + ": " + LastError(db);
    sqlite3_close(db);
    return nullptr;
  }
  // Set before the schema runs, because switching to WAL and making the tables may themselves have
  // to wait for another connection.
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // Runs at each open, not just for a new file: foreign_keys and synchronous are settings of the
  // connection, and the CREATE statements leave existing tables alone.
  if (!Exec(db, kSchema)) {
    error = "cannot set up " + file.string() + ": " + LastError(db);
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

// Reads one document in one read transaction. True when the read ran; `found` tells whether it exists.
bool ReadDocument(sqlite3* db, const std::string& path, CloudDocument& document, bool& found, std::string& error) {
  document.clear();
  found = false;
  // The transaction makes both SELECTs see the same snapshot. Without it, a replace by another
  // connection between them could pair the existence of one version with the fields of another.
  if (!Exec(db, "BEGIN")) {
    error = LastError(db);
    return false;
  }
  bool ok = false;
  {
    Statement exists(db, "SELECT 1 FROM documents WHERE path = ?1");
    if (exists.Ok() && exists.BindText(1, path)) {
      const int rc = exists.Step();
      if (rc == SQLITE_DONE) {
        // No row means the document doesn't exist, which is a successful read with found left
        // false. A document that exists without fields gives found true and an empty map, so the
        // two cases stay apart.
        ok = true;
      } else if (rc == SQLITE_ROW) {
        found = true;
        Statement fields(db, "SELECT name, value FROM fields WHERE path = ?1");
        if (fields.Ok() && fields.BindText(1, path)) {
          int step = SQLITE_ROW;
          while ((step = fields.Step()) == SQLITE_ROW) {
            const CloudValue name = fields.Column(0);
            if (const auto* text = std::get_if<std::string>(&name)) document[*text] = fields.Column(1);
          }
          // The loop also ends on an error, so only SQLITE_DONE proves that the last field was
          // read. After anything else the partly filled document is cleared below.
          ok = step == SQLITE_DONE;
        }
      }
    }
  }
  if (!ok) {
    error = LastError(db);
    Exec(db, "ROLLBACK");
    document.clear();
    found = false;
    return false;
  }
  if (!Exec(db, "COMMIT")) {
    error = LastError(db);
    Exec(db, "ROLLBACK");
    document.clear();
    found = false;
    return false;
  }
  return true;
}

// Replaces one document in one write transaction. `mayCommit` is asked last, just before the commit: false
// rolls everything back and counts as not written.
bool ReplaceDocument(sqlite3* db, const std::string& path, const CloudDocument& document, std::string& error,
                     const std::function<bool()>& mayCommit, bool& committed) {
  committed = false;
  // IMMEDIATE takes the write lock at once, so waiting for another writer happens here, for up to
  // kBusyTimeoutMs, before any row is touched.
  if (!Exec(db, "BEGIN IMMEDIATE")) {
    error = LastError(db);
    return false;
  }
  bool ok = false;
  {
    Statement makeDocument(db, "INSERT OR IGNORE INTO documents(path) VALUES(?1)");
    Statement dropFields(db, "DELETE FROM fields WHERE path = ?1");
    Statement addField(db, "INSERT INTO fields(path, name, value) VALUES(?1, ?2, ?3)");
    // The documents row has to come first, as fields refers to it by foreign key. OR IGNORE keeps
    // a row that is already there. Deleting the old fields makes this a replacement, not a merge:
    // a stored {a: 1, b: 2} replaced with {b: 3} leaves only b. An empty document still keeps its
    // documents row, so it reads back as found.
    ok = makeDocument.Ok() && dropFields.Ok() && addField.Ok() && makeDocument.BindText(1, path) &&
         makeDocument.Run() && dropFields.BindText(1, path) && dropFields.Run();
    for (auto it = document.begin(); ok && it != document.end(); ++it) {
      // The reset readies the statement for the next field; SQLite refuses new bindings on a
      // statement that has been stepped and not reset.
      ok = addField.BindText(1, path) && addField.BindText(2, it->first) && addField.BindValue(3, it->second) &&
           addField.Run() && sqlite3_reset(addField.Get()) == SQLITE_OK;
    }
  }
  if (!ok) error = LastError(db);
  // When a statement failed, mayCommit isn't asked, so the caller has not claimed the request and
  // can still answer it with the error. When mayCommit refuses, error stays empty.
  if (!ok || (mayCommit && !mayCommit())) {
    Exec(db, "ROLLBACK");
    return false;
  }
  if (!Exec(db, "COMMIT")) {
    error = LastError(db);
    Exec(db, "ROLLBACK");
    return false;
  }
  committed = true;
  return true;
}

// ---- Requests -------------------------------------------------------------------------------------------------

struct Request {
  uint64_t id = 0;
  bool replace = false;
  std::string path;
  std::optional<std::string> user;  // the identity the request was made with
  CloudDocument document;           // what a replace writes
  Clock::time_point deadline;
  double timeoutSeconds = 0;
  // Whoever answers first (the worker or the time-out) takes the request; the other leaves it alone.
  std::atomic<bool> taken{false};
  std::function<void(CloudReadResult)> onRead;
  std::function<void(CloudWriteResult)> onWrite;

  // The exchange returns the old value, so the first caller gets true and later ones false,
  // whichever thread they are on.
  bool Take() { return !taken.exchange(true); }

  // Hands the answer to the main thread. Only the one that took the request calls these.
  void PostRead(CloudReadResult result) {
    // The callback is moved out of the request, so it can be posted only once. The lambda owns
    // both callback and result and doesn't depend on the request still existing.
    engine::MainThreadDispatcher::Post([done = std::move(onRead), result = std::move(result)]() mutable {
      if (done) done(std::move(result));
    });
  }
  void PostWrite(CloudWriteResult result) {
    engine::MainThreadDispatcher::Post([done = std::move(onWrite), result = std::move(result)]() mutable {
      if (done) done(std::move(result));
    });
  }
  void Answer(CloudStoreStatus status, std::string error) {
    if (replace) {
      PostWrite(CloudWriteResult{status, std::move(error)});
    } else {
      PostRead(CloudReadResult{status, {}, std::move(error)});
    }
  }
  // Answers unless already answered.
  void TakeAndAnswer(CloudStoreStatus status, std::string error) {
    if (Take()) Answer(status, std::move(error));
  }
};

Clock::time_point DeadlineAfter(double seconds) {
  // A day is beyond any request; the cap keeps the arithmetic in range.
  const double capped = std::min(seconds, 86400.0);
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(capped));
}

}  // namespace

// State shared by the worker, the timer and the public methods. The mutex guards queue, waiting,
// nextId and stopping; the three test switches are atomic, so they can be set without it. Each
// thread has its own condition variable, so a notify_one reaches the thread it is meant for.
struct LocalCloudStore::Impl {
  std::filesystem::path folder;
  std::filesystem::path file;
  sqlite3* db = nullptr;  // used by the worker only, once it runs
  std::string openError;
  UserSource users;

  std::atomic<bool> offline{false};
  std::atomic<bool> failing{false};
  std::atomic<double> delaySeconds{0};

  std::mutex mutex;
  std::condition_variable workChanged;
  std::condition_variable deadlinesChanged;
  std::deque<std::shared_ptr<Request>> queue;
  std::map<uint64_t, std::shared_ptr<Request>> waiting;  // every request not yet answered, for the time-outs
  uint64_t nextId = 1;
  bool stopping = false;

  std::thread worker;
  std::thread timer;

  void Submit(std::shared_ptr<Request> request) {
    {
      std::lock_guard lock(mutex);
      request->id = nextId++;
      // The map gets a copy of the pointer before the queue takes the original. Both go in under
      // one lock, so the worker can't finish and forget the request before it has been added to
      // waiting.
      waiting.emplace(request->id, request);
      queue.push_back(std::move(request));
    }
    workChanged.notify_one();
    deadlinesChanged.notify_one();
  }

  void Forget(uint64_t id) {
    std::lock_guard lock(mutex);
    waiting.erase(id);
  }

  void RunWorker() {
    for (;;) {
      std::shared_ptr<Request> request;
      {
        std::unique_lock lock(mutex);
        workChanged.wait(lock, [this] { return stopping || !queue.empty(); });
        // Stopping is checked before the queue, so closing the store doesn't work through what is
        // queued; those requests are answered as errors after the loop.
        if (stopping) break;
        request = std::move(queue.front());
        queue.pop_front();
        const double delay = delaySeconds.load();
        if (delay > 0) {
          // The wait releases the mutex, so Submit and the timer carry on, and new requests don't
          // shorten it because the predicate looks only at stopping. With a delay of 2 s and a
          // time-out of 1 s, the timer answers TimedOut after 1 s and Run then finds the request
          // taken.
          workChanged.wait_for(lock, std::chrono::duration<double>(delay), [this] { return stopping; });
          if (stopping) {
            lock.unlock();
            request->TakeAndAnswer(CloudStoreStatus::Error, "the store was closed");
            break;
          }
        }
      }
      Run(*request);
      // Drops the request from the timer's map. If it timed out, the timer has already removed it
      // and the erase does nothing.
      Forget(request->id);
    }
    // Whatever is still queued answers once, as a failure.
    std::deque<std::shared_ptr<Request>> rest;
    {
      std::lock_guard lock(mutex);
      rest.swap(queue);
      waiting.clear();
    }
    for (auto& request : rest) request->TakeAndAnswer(CloudStoreStatus::Error, "the store was closed");
  }

  void Run(Request& request) {
    if (request.taken.load()) return;  // timed out while queued or delayed: a replace writes nothing
    // The test switches come before the access rule and the open check, so they decide the answer
    // even for a refused path or a store that failed to open.
    if (offline.load()) return request.TakeAndAnswer(CloudStoreStatus::Offline, "the cloud store is offline");
    if (failing.load()) return request.TakeAndAnswer(CloudStoreStatus::Error, "the cloud store failed");
    if (!MayAccess(request.path, request.user)) {
      return request.TakeAndAnswer(CloudStoreStatus::Denied, "only the signed-in user's own document is served");
    }
    if (!db) return request.TakeAndAnswer(CloudStoreStatus::Error, openError);

    std::string error;
    if (request.replace) {
      bool committed = false;
      bool taken = false;
      // Taking the request just before the commit means a time-out can no longer answer for it, and one that
      // came first makes the write roll back: a timed-out replace is never stored.
      ReplaceDocument(db, request.path, request.document, error, [&] { return taken = request.Take(); }, committed);
      if (committed) return request.PostWrite(CloudWriteResult{CloudStoreStatus::Ok, {}});
      // The request was claimed but the commit failed. It must be posted directly, since
      // TakeAndAnswer would see it as taken and the caller would get no answer.
      if (taken) return request.PostWrite(CloudWriteResult{CloudStoreStatus::Error, error});
      // Reached when a statement failed, which this answers, or when the time-out came first, in
      // which case the call does nothing.
      return request.TakeAndAnswer(CloudStoreStatus::Error, error);
    }
    CloudDocument document;
    bool found = false;
    if (!ReadDocument(db, request.path, document, found, error)) {
      return request.TakeAndAnswer(CloudStoreStatus::Error, error);
    }
    if (!request.Take()) return;
    request.PostRead(found ? CloudReadResult{CloudStoreStatus::Ok, std::move(document), {}}
                           : CloudReadResult{CloudStoreStatus::NotFound, {}, {}});
  }

  void RunTimer() {
    std::unique_lock lock(mutex);
    while (!stopping) {
      // max() stands for no deadline: with nothing waiting, the timer sleeps until Submit or the
      // destructor wakes it. The map is scanned in full because requests have different time-outs,
      // so a later one can be due first.
      auto next = Clock::time_point::max();
      for (const auto& [id, request] : waiting) next = std::min(next, request->deadline);
      if (next == Clock::time_point::max()) {
        deadlinesChanged.wait(lock);
        continue;
      }
      if (Clock::now() < next) {
        // A wake-up for any reason goes back to the top, which checks stopping and works out the
        // nearest deadline again. A new request with a shorter time-out is picked up this way.
        deadlinesChanged.wait_until(lock, next);
        continue;
      }
      std::vector<std::shared_ptr<Request>> late;
      const auto now = Clock::now();
      for (auto it = waiting.begin(); it != waiting.end();) {
        if (it->second->deadline <= now) {
          late.push_back(std::move(it->second));
          it = waiting.erase(it);
        } else {
          ++it;
        }
      }
      // The late requests are already out of the map, so answering them needs no lock, and the
      // worker and Submit aren't held up meanwhile.
      lock.unlock();
      for (auto& request : late) {
        request->TakeAndAnswer(CloudStoreStatus::TimedOut,
                               "no answer within " + std::to_string(request->timeoutSeconds) + " s");
      }
      lock.lock();
    }
  }
};

std::filesystem::path LocalCloudStore::Folder() {
  std::filesystem::path folder = FolderOverride();
  if (folder.empty()) folder = FromEnvironment(kFolderVariable);
  if (folder.empty()) {
    std::filesystem::path base = FromEnvironment("XDG_DATA_HOME");
    if (base.empty()) {
      const std::filesystem::path home = FromEnvironment("HOME");
      // With HOME=/home/player and nothing else set, the result is
      // /home/player/.local/share/magic_academy_cloud. Without HOME it falls back to the current
      // directory.
      base = home.empty() ? std::filesystem::path(".") : home / ".local" / "share";
    }
    folder = base / "magic_academy_cloud";
  }
  std::error_code ec;
  auto absolute = std::filesystem::absolute(folder, ec);
  // Normalising works on the text alone, so the folder need not exist yet. If no absolute path can
  // be made, the folder is returned as it stands.
  return ec ? folder : absolute.lexically_normal();
}

void LocalCloudStore::SetFolder(const std::filesystem::path& folder) { FolderOverride() = folder; }

LocalCloudStore::LocalCloudStore(UserSource signedInUser, const std::filesystem::path& folder)
    : impl_(std::make_unique<Impl>()) {
  impl_->folder = folder;
  impl_->file = folder / kFileName;
  impl_->users = std::move(signedInUser);
  // Done before the threads start, so db and openError can be read later without a lock. A failed
  // open is no exception: the threads still run, and requests that reach the database step answer
  // Error with openError.
  impl_->db = OpenStore(folder, impl_->openError);
  if (!impl_->db) engine::Log::Warning("Cloud store: {}", impl_->openError);
  // The threads hold a plain pointer to Impl, which stays valid because the destructor joins them
  // before impl_ is released.
  impl_->worker = std::thread([impl = impl_.get()] { impl->RunWorker(); });
  impl_->timer = std::thread([impl = impl_.get()] { impl->RunTimer(); });
}

LocalCloudStore::~LocalCloudStore() {
  {
    // The flag is set under the mutex so that a thread between checking it and falling asleep
    // can't miss the notification.
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->workChanged.notify_all();
  impl_->deadlinesChanged.notify_all();
  // The worker finishes the request it is running and answers the queued ones first. The database
  // may be closed only after this join, as the worker uses it without a lock.
  impl_->worker.join();
  impl_->timer.join();
  sqlite3_close(impl_->db);
}

bool LocalCloudStore::IsOpen() const { return impl_->db != nullptr; }

const std::string& LocalCloudStore::OpenError() const { return impl_->openError; }

const std::filesystem::path& LocalCloudStore::File() const { return impl_->file; }

bool LocalCloudStore::MayAccess(std::string_view path, const std::optional<std::string>& userId) {
  if (!userId || userId->empty()) return false;
  // The whole path must match: for user "42", "USERDATA/42" passes, while "USERDATA/421" and
  // "USERDATA/42/x" are refused.
  return path == std::string(kUserCollection) + *userId;
}

void LocalCloudStore::Get(const std::string& path, double timeoutSeconds, std::function<void(CloudReadResult)> done) {
  auto request = std::make_shared<Request>();
  request->path = path;
  // The identity is fixed now, on the caller's thread, so signing out while the request is queued
  // doesn't change whose document it may reach. Without a user source there is no identity, and
  // the access rule refuses the request.
  request->user = impl_->users ? impl_->users() : std::nullopt;
  request->timeoutSeconds = timeoutSeconds > 0 ? timeoutSeconds : kDefaultTimeoutSeconds;
  // The deadline counts from here, so time spent queued or delayed uses up the time-out too.
  request->deadline = DeadlineAfter(request->timeoutSeconds);
  request->onRead = std::move(done);
  impl_->Submit(std::move(request));
}

void LocalCloudStore::Replace(const std::string& path, CloudDocument document, double timeoutSeconds,
                              std::function<void(CloudWriteResult)> done) {
  auto request = std::make_shared<Request>();
  request->replace = true;
  request->path = path;
  request->user = impl_->users ? impl_->users() : std::nullopt;
  request->document = std::move(document);
  request->timeoutSeconds = timeoutSeconds > 0 ? timeoutSeconds : kDefaultTimeoutSeconds;
  request->deadline = DeadlineAfter(request->timeoutSeconds);
  request->onWrite = std::move(done);
  impl_->Submit(std::move(request));
}

void LocalCloudStore::SetOffline(bool offline) { impl_->offline = offline; }

void LocalCloudStore::SetFailing(bool failing) { impl_->failing = failing; }

void LocalCloudStore::SetDelay(double seconds) { impl_->delaySeconds = seconds > 0 ? seconds : 0; }

bool LocalCloudStore::WriteDocumentForTesting(const std::filesystem::path& folder, const std::string& path,
                                              const CloudDocument& document, std::string* error) {
  std::string why;
  sqlite3* db = OpenStore(folder, why);
  bool committed = false;
  // The empty function means nobody is asked before the commit.
  if (db) ReplaceDocument(db, path, document, why, {}, committed);
  sqlite3_close(db);
  if (!committed && error) *error = why;
  return committed;
}

std::optional<CloudDocument> LocalCloudStore::ReadDocumentForTesting(const std::filesystem::path& folder,
                                                                     const std::string& path) {
  std::string why;
  sqlite3* db = OpenStore(folder, why);
  CloudDocument document;
  bool found = false;
  const bool read = db && ReadDocument(db, path, document, found, why);
  sqlite3_close(db);
  // A failed read and a missing document both give nullopt; the reason is not passed on.
  if (!read || !found) return std::nullopt;
  return document;
}

}  // namespace Kestrune
