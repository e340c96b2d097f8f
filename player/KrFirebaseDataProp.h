#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "player/ICloudDocumentStore.h"

namespace Kestrune {

// The cloud copy of the save file as one document holds it.
struct FirebaseUserData {
  std::vector<uint8_t> binary;  // the whole save file
  int64_t saveDate = 0;         // ticks of the game time of the upload
  std::string userid;
  std::string binary_str;  // the same bytes in Base64 (empty when absent)

  CloudDocument ToDocument() const;
  // The record, or nothing when a field holds a value of another kind. Missing fields keep their defaults.
  static std::optional<FirebaseUserData> FromDocument(const CloudDocument& document);
};

// How a cloud-copy operation ended. A failure is never reported as NoStoredCopy: the data popup takes that as
// leave to upload over the stored copy.
enum class CloudOutcome {
  Done,
  NoStoredCopy,  // the user has no document (save date 0, nothing downloaded)
  NoUser,        // nobody is signed in
  NoSaveFile,    // an upload without a save file on the device
  Failed,
};

enum class CloudFailure {
  None,
  Offline,
  StoreError,
  TimedOut,
  Denied,      // the store refused the path
  BadData,     // the bytes fail the size cap, the Base64 decode, the user check or the load check
  UnsafeData,  // an upload while the save data is not safe (the last load failed)
  FileError,   // the save file could not be read, or the staging file not written
};

const char* CloudOutcomeName(CloudOutcome outcome);
const char* CloudFailureName(CloudFailure failure);

struct CloudResult {
  CloudOutcome outcome = CloudOutcome::Failed;
  CloudFailure failure = CloudFailure::None;  // set when outcome is Failed
  std::string detail;

  bool Succeeded() const { return outcome == CloudOutcome::Done; }
};

// The cloud copy of the save file: upload the save file, ask for the stored copy's time, and download the stored
// copy into the staging file that the next load restores. The document of a user is "USERDATA/" + user id.
//
// Every operation reports exactly once, on the main thread, in a later dispatcher drain (never inside the call),
// with a CloudResult; nothing downloaded reaches the staging file unless it passes the same check as a load.
// Results still on their way when the facade is destroyed are dropped.
class KrFirebaseDataProp {
 public:
  static constexpr const char* dbPath = "USERDATA/";
  // The largest save file that goes up or comes down. Saves are a few kilobytes; this only stops a document
  // from any client from making us decode or check something huge.
  static constexpr size_t kMaxSaveBytes = 4u << 20;

  // Whether `bytes` pass the whole-file check of a load: the save verifier, then the load rules. `bytes` must
  // start on an 8-byte boundary.
  static bool PassesLoadCheck(std::span<const uint8_t> bytes);

  // What the cloud copy needs of the save file and of the loader.
  struct SaveFileLinks {
    std::function<std::filesystem::path()> saveFilePath;     // "Master.dat"
    std::function<std::filesystem::path()> stagingFilePath;  // the save file's path + ".backup"
    // Whether these bytes pass the whole-file check of a load. The bytes start on an 8-byte boundary.
    std::function<bool(std::span<const uint8_t>)> passesLoadCheck;
    // False after a failed load: nothing may be written from the data then.
    std::function<bool()> isSafeData;

    // The files and the safe flag of the running game's player data (GameSystems), looked up at each call, with
    // PassesLoadCheck; while there is no player data, "Master.dat" in the persistent data folder, counted as
    // safe. The default.
    static SaveFileLinks OfRunningGame();
  };
  // The signed-in cloud user's id; none (or empty) when nobody is signed in. Read at each operation.
  using UserSource = std::function<std::optional<std::string>()>;

  KrFirebaseDataProp();
  ~KrFirebaseDataProp();
  KrFirebaseDataProp(const KrFirebaseDataProp&) = delete;
  KrFirebaseDataProp& operator=(const KrFirebaseDataProp&) = delete;

  // Wiring, done by the outside-services hub before Init. Links left empty keep those of OfRunningGame.
  void SetStore(std::shared_ptr<ICloudDocumentStore> store);
  void SetUserSource(UserSource users);
  void SetSaveFileLinks(SaveFileLinks links);
  // The time-out of every request to the store.
  double requestTimeoutSeconds = ICloudDocumentStore::kDefaultTimeoutSeconds;

  // Sets up the database client: no offline cache, so every read asks the store.
  void Init();

  // Replaces the user's document with the save file. Refused while the data is not safe, and for bytes that fail
  // the load check.
  void UpLoadData(std::function<void(const CloudResult&)> onEnd = {});
  // The stored copy's save date (ticks); 0 with NoStoredCopy when the user has none, and 0 on every failure.
  void GetSaveDate(std::function<void(const CloudResult&, int64_t saveDate)> OnReturn);
  // Writes the stored copy as the staging file, once it passed the size cap, the decode, the user check and the
  // load check; otherwise leaves every file as it was.
  void DownLoadData(std::function<void(const CloudResult&)> OnEnd);

 private:
  // The bytes a document would stage for `userId`, or why not (BadData).
  struct Checked {
    std::vector<uint8_t> bytes;
    CloudResult result;
  };
  Checked CheckDownloaded(const CloudDocument& document, const std::string& userId) const;
  std::optional<std::string> CurrentUserId() const;
  // Runs `work` in a later drain on the main thread, unless this facade is gone by then.
  void Later(std::function<void()> work) const;

  std::shared_ptr<ICloudDocumentStore> store_;
  UserSource users_;
  SaveFileLinks links_;
  std::shared_ptr<char> alive_;
};

}  // namespace Kestrune
