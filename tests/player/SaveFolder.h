#pragma once

// A persistent data folder of its own for a save test, with helpers to read, write and damage the files in it.

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/Paths.h"
#include "engine/platform/PreferenceStore.h"

namespace playertest {

class SaveFolder {
 public:
  SaveFolder() {
    std::string pattern = (Root() / "kr_save_XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    engine::Paths::SetPersistentDataPath(dir_);
  }
  ~SaveFolder() {
    engine::AtomicFile::SetPhaseHookForTesting(nullptr);
    engine::Paths::SetPersistentDataPath({});
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  SaveFolder(const SaveFolder&) = delete;
  SaveFolder& operator=(const SaveFolder&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path Master() const { return dir_ / "Master.dat"; }
  std::filesystem::path Backup() const { return dir_ / "Master.dat.savebackup"; }
  std::filesystem::path Staging() const { return dir_ / "Master.dat.backup"; }
  std::filesystem::path TestSave() const { return dir_ / "LoadData.dat"; }

  static bool Exists(const std::filesystem::path& file) { return std::filesystem::exists(file); }
  static std::vector<uint8_t> Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void Write(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static void Truncate(const std::filesystem::path& file, size_t keep) {
    auto bytes = Read(file);
    bytes.resize(std::min(keep, bytes.size()));
    Write(file, bytes);
  }
  // The preference store of this folder, read from its file as it is now.
  engine::PreferenceStore Preferences() const {
    return engine::PreferenceStore(dir_ / engine::PreferenceStore::kFileName);
  }

 private:
  // Every save flushes its files to disk; where the machine has a memory file system the tests use it, so that
  // hundreds of saves stay fast.
  static std::filesystem::path Root() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return std::filesystem::temp_directory_path();
  }

  std::filesystem::path dir_;
};

}  // namespace playertest
