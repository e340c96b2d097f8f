// UserDataSystem: the save file "Master.dat", its backup and the cloud staging copy.
//
// Every file is written whole and crash-safely (a temporary file, flushed, renamed over the old one), so a crash
// leaves the old file or the new one. Every file is read whole into memory, verified against the schema and
// checked against the load rules before any holder changes: a file that fails changes nothing and tells no
// subscriber, and the next file is tried.

#include <charconv>
#include <cstdio>
#include <exception>
#include <string>
#include <system_error>

#include "core/tables/Tables.h"
#include "engine/base/Log.h"
#include "engine/base/TimeSpan.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Paths.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/time/Time.h"
#include "game/GameSystems.h"
#include "game/TimeSystem.h"
#include "player/MiniGameRecord.h"
#include "player/RootRecord.h"
#include "player/SaveBufferBuild.h"
#include "player/SaveTableCheck.h"
#include "player/SeasonalRecord.h"
#include "player/ShopRecord.h"
#include "player/StageRecord.h"
#include "player/TrophyRecord.h"
#include "player/UserDataSystem.h"
#include "savedata/SaveBuffer.h"
#include "savedata/SaveBuilder.h"
#include "savedata/SaveIntegrity.h"

namespace Kestrune {

namespace {

constexpr const char* kStagingSuffix = "backup";

bool Exists(const std::filesystem::path& file) {
  std::error_code ec;
  return std::filesystem::exists(file, ec);
}

// The whole file, in memory from the allocator (aligned for every scalar the verifier checks); false when it
// cannot be read.
bool ReadWholeFile(const std::filesystem::path& file, std::vector<uint8_t>& bytes, std::string& error) {
  // One read of the whole file at its size, with no stream buffer in between.
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  std::FILE* in = ec ? nullptr : std::fopen(file.c_str(), "rb");
  if (!in) {
    error = "cannot open";
    return false;
  }
  std::setvbuf(in, nullptr, _IONBF, 0);
  bytes.resize(static_cast<size_t>(size));
  // A file that shrank meanwhile reads short and fails; one that grew is read to the size it had.
  const bool whole = std::fread(bytes.data(), 1, bytes.size(), in) == bytes.size();
  std::fclose(in);
  if (!whole) {
    error = "cannot read";
    return false;
  }
  return true;
}

// The save builder, kept from one save to the next on the thread that saves (the main thread), so that a save
// like the last one grows no memory; with the size to make room for: the last save's, or the file loaded.
struct KeptBuilder {
  flatbuffers::FlatBufferBuilder fbb = Data::NewSaveBuilder();
  size_t lastSize = 0;
};

KeptBuilder& SaveBuilder() {
  thread_local KeptBuilder kept;
  return kept;
}

// A save file's path, made again only when the folder, the name or the suffix changed: every save asks for it.
struct KeptPath {
  std::string folder, name, suffix;
  std::filesystem::path path;

  // The same path as GetSaveFilePath (no suffix) or GetBackUpSaveFilePath(suffix).
  const std::filesystem::path& Of(const std::string& fileName, std::string_view fileSuffix) {
    const std::filesystem::path& now = engine::Paths::PersistentDataFolder();
    if (path.empty() || folder != now.native() || name != fileName || suffix != fileSuffix) {
      path = now / fileName;
      if (!fileSuffix.empty()) {
        path += ".";
        path += fileSuffix;
      }
      folder = now.native();
      name = fileName;
      suffix = fileSuffix;
    }
    return path;
  }
};

KeptPath& SavePath() {
  thread_local KeptPath kept;
  return kept;
}

KeptPath& BackupPath() {
  thread_local KeptPath kept;
  return kept;
}

std::optional<int64_t> ParseTicks(std::string_view text) {
  int64_t ticks = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, ticks);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return ticks;
}

}  // namespace

// ---- Paths -----------------------------------------------------------------------------------------------------

std::filesystem::path UserDataSystem::GetSaveFilePath() const {
  return engine::Paths::PersistentDataPath() / dataFileName;
}

std::filesystem::path UserDataSystem::GetLoadTestFilePath() const {
  return engine::Paths::PersistentDataPath() / loadTestDataFileName;
}

std::filesystem::path UserDataSystem::GetBackUpSaveFilePath(std::string_view suffix) const {
  std::filesystem::path path = GetSaveFilePath();
  path += ".";
  path += std::string(suffix);
  return path;
}

std::filesystem::path UserDataSystem::GetRejectedStagingFilePath() const {
  std::filesystem::path path = GetBackUpSaveFilePath(kStagingSuffix);
  path += ".rejected";
  return path;
}

// ---- Saving ----------------------------------------------------------------------------------------------------

void UserDataSystem::Update() { Update(engine::Time::unscaledDeltaTime()); }

void UserDataSystem::Update(float unscaledDeltaTime) {
  if (!saving) return;
  if (deltaTime > saveWaitStandardTime) {
    saving = false;
    SaveFile();  // a failed write asks for the next deferred save itself
    deltaTime = 0;
  } else {
    deltaTime += unscaledDeltaTime;
  }
}

void UserDataSystem::Save(bool Immediately) {
  if (Immediately)
    SaveFile();
  else
    RequestDeferredSave();
}

namespace {

// Builds the save of `user` over `out` (its memory kept), with room left for the integrity check. Every record is
// a part kept from the last save (savedata/SaveBuilder.h): a save makes again only the parts whose values changed,
// and a save in which none changed is the last save's bytes.
void BuildSaveIntoOrThrow(UserDataSystem& user, std::vector<uint8_t>& out) {
  KeptBuilder& kept = SaveBuilder();
  flatbuffers::FlatBufferBuilder& fbb = kept.fbb;
  // Room for the last save and a little growth, the vtables' scratch list included.
  Data::StartKeptSave(fbb, kept.lastSize + kept.lastSize / 8 + 1024);
  RootRecord::Offsets offsets;
  RootRecord::WriteAccountRecords(fbb, user, offsets);
  if (user.mainData->StageData)
    offsets.stagedatalist = StageRecord::Write(fbb, *user.mainData->StageData, user.mainData->CurStageIdx);
  RootRecord::WriteCollections(fbb, user, offsets);
  offsets.shopdata = ShopRecord::Write(fbb, user.ShopData.get());
  RootRecord::WriteProgress(fbb, user, offsets);
  offsets.seasonaldata = SeasonalRecord::Write(fbb, user.seasonalData.get());
  offsets.trophydatas = TrophyRecord::Write(fbb, user.Trophydatas);
  offsets.minigamedata = MiniGameRecord::Write(fbb, user.Minigamedata.get());

  auto& queued = user.cb_SaveAddDatas;
  flatbuffers::uoffset_t root = 0;
  if (queued.empty()) {
    root = RootRecord::WriteRoot(fbb, user, offsets).o;
  } else {
    // Root-field writes queued from elsewhere run once each; the list keeps its memory for the next save. One
    // queued while they run waits for the next save, as before.
    Data::WriteOutsideParts(fbb);
    Data::UserDataBuilder rootBuilder(fbb);
    const size_t count = queued.size();
    for (size_t i = 0; i < count; ++i) {
      auto add = std::move(queued[i]);
      if (add) add(rootBuilder);
    }
    queued.erase(queued.begin(), queued.begin() + static_cast<std::ptrdiff_t>(count));
    RootRecord::AddRootFields(rootBuilder, user, offsets);
    root = rootBuilder.Finish().o;
  }
  Data::FinishKeptSave(fbb, root, out, Data::kIntegrityTrailerSize);
  kept.lastSize = out.size();
}

void BuildSaveInto(UserDataSystem& user, std::vector<uint8_t>& out) {
  try {
    BuildSaveIntoOrThrow(user, out);
  } catch (...) {
    // A queued add names offsets of the builder it was queued in: after a failed save none may run in the next.
    user.cb_SaveAddDatas.clear();
    throw;
  }
}

}  // namespace

void BuildSaveBufferInto(UserDataSystem& user, std::vector<uint8_t>& out) { BuildSaveInto(user, out); }

std::vector<uint8_t> UserDataSystem::BuildSaveBuffer() {
  std::vector<uint8_t> bytes;
  BuildSaveInto(*this, bytes);
  return bytes;
}

SaveResult UserDataSystem::SaveFile() {
  if (!isSafeData) return SaveResult::Refused;
  try {
    // Over the last save's bytes, which nothing reads while the new ones are built.
    BuildSaveInto(*this, flatBufferBytes_);
    flatBufferUserData = Data::GetUserData(flatBufferBytes_.data());
    Data::AppendIntegrityCheck(flatBufferBytes_);
  } catch (const std::exception& e) {
    engine::Log::Info("Failed Save File  = {}", e.what());
    RequestDeferredSave();
    return SaveResult::WriteFailed;
  }

  const std::string_view bytes(reinterpret_cast<const char*>(flatBufferBytes_.data()), flatBufferBytes_.size());
  SaveResult result = SaveResult::Written;
  std::string error;
  if (!engine::AtomicFile::Write(SavePath().Of(dataFileName, {}), bytes, 0644, &error)) {
    engine::Log::Info("Failed Save File  = {}", error);
    // Retried by the next deferred save, so the change is not lost with this run.
    RequestDeferredSave();
    result = SaveResult::WriteFailed;
  }
  WriteBackupWhenDue(flatBufferBytes_);
  engine::PreferenceStore::Default().Save();
  return result;
}

void UserDataSystem::WriteBackupWhenDue(const std::vector<uint8_t>& bytes) {
  // A run that logged errors may hold damaged data; the last backup stays as it was.
  if (GameSystems::Current().GetErrorCount() > 0) {
    engine::Log::Info("Error Log is Larger than 0");
    return;
  }
  engine::PreferenceStore& prefs = engine::PreferenceStore::Default();
  const engine::DateTime now = TimeSystem::GetCurTime();
  if (prefs.HasKey(backupTimeKey)) {
    // A stamp that does not read as ticks, or lies in the future (a clock set back), counts as due: otherwise
    // one bad value would stop the backups for good, or until the clock caught up.
    const std::optional<int64_t> stamp = ParseTicks(prefs.GetStringView(backupTimeKey));
    if (stamp && *stamp <= now.Ticks()) {
      const int64_t elapsed = (now.Ticks() - *stamp) / engine::TimeSpan::TicksPerSecond;
      if (elapsed < backupPeriod) return;
    }
  }
  std::string error;
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!engine::AtomicFile::Write(BackupPath().Of(dataFileName, backupFormat), view, 0644, &error)) {
    engine::Log::Info("Failed Save File  = {}", error);
    return;
  }
  prefs.SetString(backupTimeKey, std::to_string(now.Ticks()));
}

// ---- Loading ---------------------------------------------------------------------------------------------------

// The integrity check lives after the finished buffer (savedata/SaveIntegrity.h): the buffer's root offset stays
// the file's first word, so older builds, flatc and the cloud copy read the same file as before, and a file
// written before the check has no tag and loads as it always did. A file whose buffer no longer matches its
// check was changed on disk, however well it verifies, and the next file is tried.
bool UserDataSystem::LoadBuffer(std::vector<uint8_t> bytes, bool replaceModeRoots,
                                const std::filesystem::path& source) {
  const std::string name = source.filename().string();
  const Data::IntegrityResult integrity = Data::CheckIntegrity(bytes);
  if (!integrity) {
    engine::Log::Info("Failed Load File {} = the bytes do not match the file's check", name);
    return false;
  }
  const Data::SaveReadResult read = Data::ReadUserData(integrity.buffer);
  if (!read) {
    engine::Log::Info("Failed Load File {} = {}", name, Data::SaveReadErrorText(read.error));
    return false;
  }
  std::string error;
  std::optional<RootRecord> record = RootRecord::Read(*read.root, error);
  if (!record) {
    engine::Log::Info("Failed Load File {} = {}", name, error);
    return false;
  }
  if (std::optional<SaveTableFault> fault = CheckSaveAgainstTables(*record, Tables::Instance())) {
    if (fault->damaged) {
      engine::Log::Info("Failed Load File {} = {}", name, fault->text);
      return false;
    }
    loadDesignFault = name + ": " + fault->text;
    engine::Log::Warning("Save file {}: {}; no file is changed", name, fault->text);
    return false;
  }
  // Every record passed: from here on the holders change.
  SaveBuilder().lastSize = bytes.size();
  flatBufferBytes_ = std::move(bytes);
  flatBufferUserData = Data::GetUserData(flatBufferBytes_.data());
  record->ApplyTo(*this, replaceModeRoots);
  return true;
}

bool UserDataSystem::LoadFile(const std::filesystem::path& file, bool replaceModeRoots) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadWholeFile(file, bytes, error)) {
    engine::Log::Info("Failed Load File {} = {}", file.filename().string(), error);
    return false;
  }
  return LoadBuffer(std::move(bytes), replaceModeRoots, file);
}

bool UserDataSystem::ConnectReadOnlyDatas() {
  if (!flatBufferUserData) return false;
  std::string error;
  std::optional<RootRecord> record = RootRecord::Read(*flatBufferUserData, error);
  if (!record) {
    engine::Log::Info("Failed Load File = {}", error);
    return false;
  }
  record->ApplyTo(*this, false);
  return true;
}

void UserDataSystem::EnterMainModeAfterLoad() {
  ChangeDataMode(Kestrune::DataState::Main);
  if (!CurMode) CurMode = mainData.get();
}

namespace {

// A save that names a row the design tables lack: the files stay as they are and nothing is saved this run, so
// that with the table mended the next start loads them. The holders keep what they had.
LoadResult StopOnDesignFault(UserDataSystem& user) {
  user.isSafeData = false;
  user.ChangeDataMode(DataState::Main);
  if (!user.CurMode) user.CurMode = user.mainData.get();
  return LoadResult::AllFailed;
}

bool StoppedOnDesignData(const UserDataSystem& user) { return !user.loadDesignFault.empty(); }

}  // namespace

LoadResult UserDataSystem::Load() {
  startedOverDamagedSave = false;
  loadDesignFault.clear();
  const std::filesystem::path staging = GetBackUpSaveFilePath(kStagingSuffix);
  if (Exists(staging)) {
    if (LoadFile(staging, true)) {
      isSafeData = true;
      // The copy is dropped only once "Master.dat" holds it; until then the next start loads it again.
      if (SaveFile() == SaveResult::Written) {
        std::error_code ec;
        std::filesystem::remove(staging, ec);
      }
      return LoadResult::Staging;
    }
    if (StoppedOnDesignData(*this)) return StopOnDesignFault(*this);
    // Set aside where no load looks, so that it does not stop every start-up; kept for inspection.
    std::error_code ec;
    std::filesystem::rename(staging, GetRejectedStagingFilePath(), ec);
    if (ec) std::filesystem::remove(staging, ec);
  }

  bool found = false;
  const std::filesystem::path master = GetSaveFilePath();
  if (Exists(master)) {
    found = true;
    if (LoadFile(master, false)) {
      isSafeData = true;
      return LoadResult::SaveFile;
    }
    if (StoppedOnDesignData(*this)) return StopOnDesignFault(*this);
  }
  // The backup stands in for a save file that failed, and for one that is missing: without it a new game would
  // start whose next backup write replaces the player's progress.
  const std::filesystem::path backup = GetBackUpSaveFilePath(backupFormat);
  if (Exists(backup)) {
    found = true;
    if (LoadFile(backup, false)) {
      isSafeData = true;
      SaveFile();
      return LoadResult::Backup;
    }
    if (StoppedOnDesignData(*this)) return StopOnDesignFault(*this);
  }
  if (!found) {
    isSafeData = true;
    EnterMainModeAfterLoad();
    return LoadResult::NoFile;
  }
  // Nothing could be loaded. The damaged files are kept for recovery under new names, where no load looks, and
  // the new game that follows is saved as usual; refusing every save instead would let the player play a game
  // that is never kept. A file that cannot be moved keeps saving refused, so that it is never overwritten.
  const bool masterAside = SetAsideDamagedFile(master);
  const bool backupAside = SetAsideDamagedFile(backup);
  isSafeData = masterAside && backupAside;
  startedOverDamagedSave = true;
  EnterMainModeAfterLoad();
  return LoadResult::AllFailed;
}

std::filesystem::path UserDataSystem::GetDamagedFilePath(const std::filesystem::path& file) const {
  const std::string stamp = TimeSystem::GetCurTime().ToString("yyyyMMdd-HHmmss");
  std::filesystem::path path = file;
  path += ".damaged-" + stamp;
  // Two damaged files within one second keep each other.
  for (int n = 2; Exists(path); ++n) {
    path = file;
    path += ".damaged-" + stamp + "-" + std::to_string(n);
  }
  return path;
}

bool UserDataSystem::SetAsideDamagedFile(const std::filesystem::path& file) {
  if (!Exists(file)) return true;
  const std::filesystem::path aside = GetDamagedFilePath(file);
  std::error_code ec;
  std::filesystem::rename(file, aside, ec);
  if (ec) {
    engine::Log::Warning("Save file {} cannot be loaded nor moved to {} ({}); saving is off for this run",
                         file.filename().string(), aside.filename().string(), ec.message());
    return false;
  }
  engine::Log::Warning("Save file {} cannot be loaded; kept as {} and a new game starts", file.filename().string(),
                       aside.filename().string());
  return true;
}

bool UserDataSystem::LoadBackupFile() {
  const std::filesystem::path backup = GetBackUpSaveFilePath(backupFormat);
  if (!Exists(backup) || !LoadFile(backup, false)) return false;
  isSafeData = true;
  startedOverDamagedSave = false;
  SaveFile();
  return true;
}

LoadResult UserDataSystem::LoadTestData() {
  const std::filesystem::path test = GetLoadTestFilePath();
  if (!Exists(test)) {
    EnterMainModeAfterLoad();
    return LoadResult::NoFile;
  }
  loadDesignFault.clear();
  if (LoadFile(test, false)) {
    isSafeData = true;
    return LoadResult::SaveFile;
  }
  if (StoppedOnDesignData(*this)) return StopOnDesignFault(*this);
  if (LoadBackupFile()) return LoadResult::Backup;
  if (StoppedOnDesignData(*this)) return StopOnDesignFault(*this);
  // Nothing changed: the holders keep the data loaded before, which may still be saved.
  EnterMainModeAfterLoad();
  return LoadResult::AllFailed;
}

}  // namespace Kestrune
