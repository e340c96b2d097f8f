#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "player/ICloudDocumentStore.h"

namespace Kestrune {

// The cloud document database, played on this machine: one SQLite file in a folder of its own, apart from the
// player's data, so that two game folders (two devices) can share one store, and wiping a device's data leaves
// its cloud copy. Requests run one after another on a worker thread; each answers once on the main thread.
//
// Like the real service, it serves a user only their own document, "USERDATA/" + their id, and refuses any
// other path. A replace is one transaction: the old fields go and the new ones come together, or nothing
// changes. A request that outlasts its time-out answers TimedOut, and a replace that timed out is never
// committed afterwards.
class LocalCloudStore final : public ICloudDocumentStore {
 public:
  static constexpr const char* kFolderVariable = "KR_CLOUD_DIR";
  static constexpr const char* kFileName = "cloud_documents.sqlite3";
  static constexpr std::string_view kUserCollection = "USERDATA/";

  // The store's folder: the one set by SetFolder, else the environment variable KR_CLOUD_DIR, else
  // magic_academy_cloud beside the default persistent data folder ($XDG_DATA_HOME or ~/.local/share).
  static std::filesystem::path Folder();
  // An empty path goes back to the environment.
  static void SetFolder(const std::filesystem::path& folder);

  using UserSource = std::function<std::optional<std::string>()>;
  // Opens the store file in `folder`, making both when missing. `signedInUser` is read on the main thread at
  // each request: the identity the request is made with.
  explicit LocalCloudStore(UserSource signedInUser, const std::filesystem::path& folder = Folder());
  ~LocalCloudStore() override;
  LocalCloudStore(const LocalCloudStore&) = delete;
  LocalCloudStore& operator=(const LocalCloudStore&) = delete;

  bool IsOpen() const;
  // Why the file could not be opened; empty when it was.
  const std::string& OpenError() const;
  const std::filesystem::path& File() const;

  // Nothing is kept on the device, so there is nothing to turn off.
  void DisableOfflineCache() override {}
  void Get(const std::string& path, double timeoutSeconds, std::function<void(CloudReadResult)> done) override;
  void Replace(const std::string& path, CloudDocument document, double timeoutSeconds,
               std::function<void(CloudWriteResult)> done) override;

  // The access rule: a signed-in user may read and replace "USERDATA/" + their own id, and nothing else.
  static bool MayAccess(std::string_view path, const std::optional<std::string>& userId);

  // For tests: while offline every request answers Offline, while failing every request answers Error, and a
  // delay holds each request that long on the worker before it runs. They apply to requests not yet run.
  void SetOffline(bool offline);
  void SetFailing(bool failing);
  void SetDelay(double seconds);

  // For tests playing another client: write or read a document straight in the store file of `folder`, past
  // the access rule, on a connection of their own. The write replaces the whole document.
  static bool WriteDocumentForTesting(const std::filesystem::path& folder, const std::string& path,
                                      const CloudDocument& document, std::string* error = nullptr);
  static std::optional<CloudDocument> ReadDocumentForTesting(const std::filesystem::path& folder,
                                                             const std::string& path);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Kestrune
