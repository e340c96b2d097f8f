#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace Kestrune {

// One field of a cloud document, in the kinds a document database keeps: none, integer, real, text, bytes.
using CloudBytes = std::vector<uint8_t>;
using CloudValue = std::variant<std::monostate, int64_t, double, std::string, CloudBytes>;
// A whole document: its fields by name.
using CloudDocument = std::map<std::string, CloudValue>;

enum class CloudStoreStatus {
  Ok,        // done; a read found the document
  NotFound,  // a read: no document at that path
  Offline,   // the store could not be reached
  Denied,    // the access rule refused the path: only the signed-in user's own document is served
  Error,     // the store failed
  TimedOut,  // no answer within the request's time-out
};

inline const char* CloudStoreStatusName(CloudStoreStatus status) {
  switch (status) {
    case CloudStoreStatus::Ok: return "Ok";
    case CloudStoreStatus::NotFound: return "NotFound";
    case CloudStoreStatus::Offline: return "Offline";
    case CloudStoreStatus::Denied: return "Denied";
    case CloudStoreStatus::Error: return "Error";
    case CloudStoreStatus::TimedOut: return "TimedOut";
  }
  return "Error";
}

struct CloudReadResult {
  CloudStoreStatus status = CloudStoreStatus::Error;
  CloudDocument document;  // filled when status is Ok
  std::string error;       // why it failed; empty otherwise
};

struct CloudWriteResult {
  CloudStoreStatus status = CloudStoreStatus::Error;
  std::string error;
};

// A cloud document database, as the cloud copy of the save file uses it: one document read or replaced by its
// path, for the signed-in user (the store knows who that is, as a real client does).
//
// Every request returns at once and its `done` runs exactly once, on the main thread (through
// engine::MainThreadDispatcher), never inside the call itself. A request that gets no answer within its time-out
// ends as TimedOut; a replace that timed out may or may not have been stored, so treat it as failed.
class ICloudDocumentStore {
 public:
  static constexpr double kDefaultTimeoutSeconds = 15.0;

  virtual ~ICloudDocumentStore() = default;

  // Reads must go to the store itself, never to a copy kept on the device, so an answer is never stale and
  // a failure to reach the store shows as one.
  virtual void DisableOfflineCache() = 0;

  // A time-out that is not above 0 means kDefaultTimeoutSeconds.
  virtual void Get(const std::string& path, double timeoutSeconds, std::function<void(CloudReadResult)> done) = 0;
  // Replaces the whole document (every earlier field goes) in one step: either all of it is stored or none.
  virtual void Replace(const std::string& path, CloudDocument document, double timeoutSeconds,
                       std::function<void(CloudWriteResult)> done) = 0;
};

}  // namespace Kestrune
