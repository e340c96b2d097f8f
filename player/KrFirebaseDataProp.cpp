/*
 * Moves the save file between the device and one cloud document per user. An upload reads and
 * checks the local file, then replaces the document; a download checks the document's bytes, then
 * writes them to the staging file. Endings decided before the store is asked are posted through
 * Later, while the others are reported from the store's own callback. Both paths hold a weak
 * reference to alive_, so a result that outlives the facade is dropped. The store, the user source
 * and the links are read when an operation starts or ends, so they must be wired beforehand.
 */
#include "player/KrFirebaseDataProp.h"

#include <fstream>
#include <system_error>
#include <utility>

#include "engine/base/Base64.h"
#include "engine/base/Dispatcher.h"
#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Paths.h"
#include "game/GameSystems.h"
#include "game/TimeSystem.h"
#include "player/RootRecord.h"
#include "player/UserDataSystem.h"
#include "savedata/SaveBuffer.h"
#include "savedata/SaveIntegrity.h"

namespace Kestrune {

namespace {

constexpr const char* kBinary = "binary";
constexpr const char* kSaveDate = "saveDate";
constexpr const char* kUserId = "userid";
constexpr const char* kBinaryStr = "binary_str";

// The save file's name and the suffix of the cloud staging copy beside it.
constexpr const char* kSaveFileName = "Master.dat";
// Has no dot of its own; the fallback in OfRunningGame adds one, which gives "Master.dat.backup".
constexpr const char* kStagingSuffix = "backup";

// The longest Base64 text whose bytes can stay within the cap.
constexpr size_t kMaxBase64Chars = (KrFirebaseDataProp::kMaxSaveBytes + 2) / 3 * 4;

CloudResult Outcome(CloudOutcome outcome) { return CloudResult{outcome, CloudFailure::None, {}}; }

CloudResult Failure(CloudFailure failure, std::string detail) {
  return CloudResult{CloudOutcome::Failed, failure, std::move(detail)};
}

// A store result other than Ok and NotFound, as the caller sees it.
CloudResult FromStoreFailure(CloudStoreStatus status, const std::string& error) {
  // Ok and NotFound are listed only so that the switch names each status. If one did arrive here
  // it would end as StoreError, never as a success.
  switch (status) {
    case CloudStoreStatus::Offline: return Failure(CloudFailure::Offline, error);
    case CloudStoreStatus::Denied: return Failure(CloudFailure::Denied, error);
    case CloudStoreStatus::TimedOut: return Failure(CloudFailure::TimedOut, error);
    case CloudStoreStatus::Ok:
    case CloudStoreStatus::NotFound:
    case CloudStoreStatus::Error: break;
  }
  return Failure(CloudFailure::StoreError, error);
}

// Missing is kept apart from Error because an upload reports it as NoSaveFile, which is not a
// failure.
enum class FileRead { Ok, Missing, TooLarge, Error };

// The whole file into storage from operator new, so the verifier gets the alignment it needs.
FileRead ReadWholeFile(const std::filesystem::path& file, std::vector<uint8_t>& bytes) {
  std::error_code ec;
  // The error_code form reports trouble without throwing, and a query that fails ends as Error, so
  // an unreachable folder is not taken for a missing save.
  const bool exists = std::filesystem::exists(file, ec);
  if (ec) return FileRead::Error;
  if (!exists) return FileRead::Missing;
  if (!std::filesystem::is_regular_file(file, ec)) return FileRead::Error;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) return FileRead::Error;
  // Tested before the buffer is sized, so an oversized file costs no memory. The cap is 4 << 20 =
  // 4194304 bytes, and a file of exactly that size still passes.
  if (size > KrFirebaseDataProp::kMaxSaveBytes) return FileRead::TooLarge;
  std::ifstream in(file, std::ios::binary);
  if (!in) return FileRead::Error;
  bytes.resize(static_cast<size_t>(size));
  // A file that shrank since its size was taken gives a short read and ends as Error. An empty
  // file skips the read and returns Ok with no bytes, which leaves the verdict to the load check.
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    return FileRead::Error;
  }
  // Nothing may follow what the size promised (a file growing under us is not a save to trust).
  if (in.peek() != std::ifstream::traits_type::eof()) return FileRead::Error;
  return FileRead::Ok;
}

void LogFailure(const char* operation, const CloudResult& result) {
  // Endings such as NoUser or NoStoredCopy are ordinary and leave no log line.
  if (result.outcome != CloudOutcome::Failed) return;
  engine::Log::Info("Cloud {} failed: {} {}", operation, CloudFailureName(result.failure), result.detail);
}

}  // namespace

const char* CloudOutcomeName(CloudOutcome outcome) {
  switch (outcome) {
    case CloudOutcome::Done: return "Done";
    case CloudOutcome::NoStoredCopy: return "NoStoredCopy";
    case CloudOutcome::NoUser: return "NoUser";
    case CloudOutcome::NoSaveFile: return "NoSaveFile";
    case CloudOutcome::Failed: return "Failed";
  }
  return "Failed";
}

const char* CloudFailureName(CloudFailure failure) {
  switch (failure) {
    case CloudFailure::None: return "None";
    case CloudFailure::Offline: return "Offline";
    case CloudFailure::StoreError: return "StoreError";
    case CloudFailure::TimedOut: return "TimedOut";
    case CloudFailure::Denied: return "Denied";
    case CloudFailure::BadData: return "BadData";
    case CloudFailure::UnsafeData: return "UnsafeData";
    case CloudFailure::FileError: return "FileError";
  }
  return "None";
}

// The member types select the kinds stored in the variant (bytes, integer, text), and FromDocument
// accepts exactly those kinds back.
CloudDocument FirebaseUserData::ToDocument() const {
  CloudDocument document;
  document[kBinary] = binary;
  document[kSaveDate] = saveDate;
  document[kUserId] = userid;
  document[kBinaryStr] = binary_str;
  return document;
}

std::optional<FirebaseUserData> FirebaseUserData::FromDocument(const CloudDocument& document) {
  FirebaseUserData data;
  // A field set to none reads as absent; any other kind than the record's is a document we cannot read.
  auto take = [&document]<class T>(const char* name, T& out) {
    // The type of `out` selects the kind, with no conversion: a saveDate stored as a real makes
    // the whole document unreadable, while an absent one leaves 0.
    auto it = document.find(name);
    if (it == document.end() || std::holds_alternative<std::monostate>(it->second)) return true;
    if (const T* value = std::get_if<T>(&it->second)) {
      out = *value;
      return true;
    }
    return false;
  };
  if (!take(kBinary, data.binary) || !take(kSaveDate, data.saveDate) || !take(kUserId, data.userid) ||
      !take(kBinaryStr, data.binary_str)) {
    return std::nullopt;
  }
  return data;
}

// Each stage works on the result of the one before: the integrity check yields a buffer,
// ReadUserData finds the root in it, and RootRecord::Read applies the load rules to that root. The
// record is then dropped; only whether one came out counts.
bool KrFirebaseDataProp::PassesLoadCheck(std::span<const uint8_t> bytes) {
  const Data::IntegrityResult integrity = Data::CheckIntegrity(bytes);
  if (!integrity) return false;
  const Data::SaveReadResult read = Data::ReadUserData(integrity.buffer);
  if (!read) return false;
  std::string error;
  return RootRecord::Read(*read.root, error).has_value();
}

KrFirebaseDataProp::SaveFileLinks KrFirebaseDataProp::SaveFileLinks::OfRunningGame() {
  // Null until the game has made its player data; the files then lie where its defaults put them.
  auto running = []() -> const UserDataSystem* { return GameSystems::Current().UserData; };
  SaveFileLinks links;
  // Captures the lookup, not its result: a pointer fetched here would miss player data made later.
  links.saveFilePath = [running] {
    const UserDataSystem* user = running();
    return user ? user->GetSaveFilePath() : engine::Paths::PersistentDataPath() / kSaveFileName;
  };
  links.stagingFilePath = [running] {
    if (const UserDataSystem* user = running()) return user->GetBackUpSaveFilePath(kStagingSuffix);
    std::filesystem::path path = engine::Paths::PersistentDataPath() / kSaveFileName;
    path += ".";
    path += kStagingSuffix;
    return path;
  };
  links.passesLoadCheck = &KrFirebaseDataProp::PassesLoadCheck;
  links.isSafeData = [running] {
    const UserDataSystem* user = running();
    // A new game that follows a damaged save kept aside must not replace the player's copy in the cloud either.
    return !user || (user->isSafeData && !user->startedOverDamagedSave);
  };
  return links;
}

// The token's value means nothing. The facade is its only lasting owner, so destroying the facade
// expires the weak references held by pending callbacks.
KrFirebaseDataProp::KrFirebaseDataProp() : links_(SaveFileLinks::OfRunningGame()), alive_(std::make_shared<char>()) {}

KrFirebaseDataProp::~KrFirebaseDataProp() = default;

void KrFirebaseDataProp::SetStore(std::shared_ptr<ICloudDocumentStore> store) { store_ = std::move(store); }

void KrFirebaseDataProp::SetUserSource(UserSource users) { users_ = std::move(users); }

// Replaces the links as a set: one left empty returns to its default even if an earlier call had
// set it.
void KrFirebaseDataProp::SetSaveFileLinks(SaveFileLinks links) {
  // A link left out keeps the verifier-only default rather than leaving a call to nothing.
  SaveFileLinks defaults = SaveFileLinks::OfRunningGame();
  if (!links.saveFilePath) links.saveFilePath = std::move(defaults.saveFilePath);
  if (!links.stagingFilePath) links.stagingFilePath = std::move(defaults.stagingFilePath);
  if (!links.passesLoadCheck) links.passesLoadCheck = std::move(defaults.passesLoadCheck);
  if (!links.isSafeData) links.isSafeData = std::move(defaults.isSafeData);
  links_ = std::move(links);
}

// Does nothing without a store, and a store set afterwards is not told to drop its cache, so
// SetStore has to come first.
void KrFirebaseDataProp::Init() {
  if (store_) store_->DisableOfflineCache();
}

// Folds a missing source, a missing id and an empty id into one answer. With an empty id, the
// document path would be the bare prefix and name no user.
std::optional<std::string> KrFirebaseDataProp::CurrentUserId() const {
  if (!users_) return std::nullopt;
  std::optional<std::string> id = users_();
  if (id && id->empty()) return std::nullopt;
  return id;
}

// The token is tested when the work runs, not when it is posted, and the test does not prolong the
// facade's life.
void KrFirebaseDataProp::Later(std::function<void()> work) const {
  engine::MainThreadDispatcher::Post([alive = std::weak_ptr<char>(alive_), work = std::move(work)] {
    if (alive.lock()) work();
  });
}

// The order of the checks decides what is reported: user, safe flag, file, load check, store. With
// neither a save file nor a store, for example, the result is NoSaveFile, not StoreError.
void KrFirebaseDataProp::UpLoadData(std::function<void(const CloudResult&)> onEnd) {
  // Serves the endings decided before the store is asked. Calling onEnd directly here would run it
  // inside the caller's own call.
  auto report = [this, onEnd](CloudResult result) {
    LogFailure("upload", result);
    Later([onEnd, result = std::move(result)] {
      if (onEnd) onEnd(result);
    });
  };
  const std::optional<std::string> user = CurrentUserId();
  if (!user) return report(Outcome(CloudOutcome::NoUser));
  // After a failed load the save file is the damaged one (or data only partly read): sending it would replace
  // the player's good copy.
  if (!links_.isSafeData()) return report(Failure(CloudFailure::UnsafeData, "the save data is not safe"));

  std::vector<uint8_t> bytes;
  switch (ReadWholeFile(links_.saveFilePath(), bytes)) {
    case FileRead::Ok: break;
    case FileRead::Missing: return report(Outcome(CloudOutcome::NoSaveFile));
    case FileRead::TooLarge: return report(Failure(CloudFailure::BadData, "the save file is too large"));
    case FileRead::Error: return report(Failure(CloudFailure::FileError, "the save file cannot be read"));
  }
  // Replacing the document discards the earlier copy, so bytes that a load would refuse must stop
  // here.
  if (!links_.passesLoadCheck(bytes)) {
    return report(Failure(CloudFailure::BadData, "the save file fails the load check"));
  }
  if (!store_) return report(Failure(CloudFailure::StoreError, "no cloud store"));

  FirebaseUserData record;
  // The moment of the upload, not the file's own time; GetSaveDate hands back this value.
  record.saveDate = TimeSystem::GetCurTime().Ticks();
  record.userid = *user;
  record.binary_str = engine::Base64::Encode(std::span<const uint8_t>(bytes));
  // Must follow the encoding, because the move takes the save out of `bytes`.
  record.binary = std::move(bytes);
  store_->Replace(dbPath + *user, record.ToDocument(), requestTimeoutSeconds,
                  [alive = std::weak_ptr<char>(alive_), onEnd](CloudWriteResult written) {
                    // Only the report is dropped here; the store may already hold the new
                    // document.
                    if (!alive.lock()) return;
                    // A replace that timed out counts as Failed with TimedOut, even though the
                    // document may have been stored.
                    CloudResult result = written.status == CloudStoreStatus::Ok
                                             ? Outcome(CloudOutcome::Done)
                                             : FromStoreFailure(written.status, written.error);
                    LogFailure("upload", result);
                    if (onEnd) onEnd(result);
                  });
}

// Fetches the whole document but looks only at its date. Neither the owner nor the save bytes are
// checked, so Done here does not promise that DownLoadData will accept the copy.
void KrFirebaseDataProp::GetSaveDate(std::function<void(const CloudResult&, int64_t)> OnReturn) {
  const std::optional<std::string> user = CurrentUserId();
  if (!user || !store_) {
    // The user is tested first, so with neither a user nor a store the result is NoUser.
    CloudResult result = user ? Failure(CloudFailure::StoreError, "no cloud store") : Outcome(CloudOutcome::NoUser);
    LogFailure("save date", result);
    Later([OnReturn, result] {
      if (OnReturn) OnReturn(result, 0);
    });
    return;
  }
  store_->Get(dbPath + *user, requestTimeoutSeconds,
              [alive = std::weak_ptr<char>(alive_), OnReturn](CloudReadResult read) {
                if (!alive.lock()) return;
                CloudResult result;
                int64_t saveDate = 0;
                // Must be singled out before the general branch: FromStoreFailure would turn it
                // into StoreError, and a user without a copy would look like a failing store.
                if (read.status == CloudStoreStatus::NotFound) {
                  result = Outcome(CloudOutcome::NoStoredCopy);
                } else if (read.status != CloudStoreStatus::Ok) {
                  result = FromStoreFailure(read.status, read.error);
                } else if (auto record = FirebaseUserData::FromDocument(read.document)) {
                  result = Outcome(CloudOutcome::Done);
                  // Stays 0 for a readable document that has no date, which still ends as Done.
                  saveDate = record->saveDate;
                } else {
                  result = Failure(CloudFailure::BadData, "the stored copy is not a save record");
                }
                LogFailure("save date", result);
                if (OnReturn) OnReturn(result, saveDate);
              });
}

// Goes from cheap tests to costly ones and stops at the first that fails; a refusal carries no
// bytes.
KrFirebaseDataProp::Checked KrFirebaseDataProp::CheckDownloaded(const CloudDocument& document,
                                                                const std::string& userId) const {
  auto refuse = [](const char* why) { return Checked{{}, Failure(CloudFailure::BadData, why)}; };
  std::optional<FirebaseUserData> record = FirebaseUserData::FromDocument(document);
  if (!record) return refuse("the stored copy is not a save record");
  // A document can come from any client: it must be this user's own save.
  if (record->userid != userId) return refuse("the stored copy belongs to another user");
  Checked checked;
  // The text wins when both forms are present, as in documents written by UpLoadData. The two are
  // not compared, and text that fails to decode is refused without falling back to `binary`.
  if (!record->binary_str.empty()) {
    // Bounds the text before decoding allocates anything. The limit is (4194304 + 2) / 3 * 4 =
    // 5592408 characters, which can hold 4194306 bytes, two above the cap, so the decoded size is
    // tested again below.
    if (record->binary_str.size() > kMaxBase64Chars) return refuse("the stored copy is too large");
    std::optional<std::vector<uint8_t>> decoded = engine::Base64::Decode(record->binary_str);
    if (!decoded) return refuse("the stored copy's text is not Base64");
    checked.bytes = std::move(*decoded);
  } else {
    checked.bytes = std::move(record->binary);
  }
  if (checked.bytes.size() > kMaxSaveBytes) return refuse("the stored copy is too large");
  // A document with neither form of the save still reads as a record, with both fields at their
  // empty defaults, and ends here.
  if (checked.bytes.empty()) return refuse("the stored copy is empty");
  if (!links_.passesLoadCheck(checked.bytes)) return refuse("the stored copy fails the load check");
  checked.result = Outcome(CloudOutcome::Done);
  return checked;
}

void KrFirebaseDataProp::DownLoadData(std::function<void(const CloudResult&)> OnEnd) {
  const std::optional<std::string> user = CurrentUserId();
  if (!user || !store_) {
    CloudResult result = user ? Failure(CloudFailure::StoreError, "no cloud store") : Outcome(CloudOutcome::NoUser);
    LogFailure("download", result);
    Later([OnEnd, result] {
      if (OnEnd) OnEnd(result);
    });
    return;
  }
  // The user id is captured by value, so the answer is judged against the user it was requested
  // for even if someone else has signed in meanwhile.
  store_->Get(dbPath + *user, requestTimeoutSeconds,
              [this, alive = std::weak_ptr<char>(alive_), userId = *user, OnEnd](CloudReadResult read) {
                // Must come before any use of `this`, since the raw capture does not keep the
                // facade alive.
                if (!alive.lock()) return;
                CloudResult result;
                if (read.status == CloudStoreStatus::NotFound) {
                  result = Outcome(CloudOutcome::NoStoredCopy);
                } else if (read.status != CloudStoreStatus::Ok) {
                  result = FromStoreFailure(read.status, read.error);
                } else {
                  Checked checked = CheckDownloaded(read.document, userId);
                  result = std::move(checked.result);
                  if (result.Succeeded()) {
                    // Crash-safe like the save file: the next load must find the old staging file or the new
                    // one, never a torn one.
                    std::string error;
                    // A view, not a copy; `checked` has to stay in scope until the write returns.
                    const std::string_view bytes(reinterpret_cast<const char*>(checked.bytes.data()),
                                                 checked.bytes.size());
                    // A failed write overwrites the Done that came from the check, so success is
                    // reported only once the staging file is in place.
                    if (!engine::AtomicFile::Write(links_.stagingFilePath(), bytes, 0644, &error)) {
                      result = Failure(CloudFailure::FileError, "the staging file cannot be written: " + error);
                    }
                  }
                }
                LogFailure("download", result);
                if (OnEnd) OnEnd(result);
              });
}

}  // namespace Kestrune
