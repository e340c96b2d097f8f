#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Whole-file writes that a crash cannot tear: the bytes go to a temporary file in the same folder ("<name>.tmp"),
// which is flushed to disk and then renamed over the target, and the folder is flushed so the rename itself
// survives a power cut. A crash at any point leaves either the old file or the new one, never a mix; a leftover
// temporary file is simply overwritten by the next write.
class AtomicFile {
 public:
  // `mode` is the permission of the new file (0600 for secrets). On failure the target is untouched, the error
  // text is stored in `error` when given, and false is returned.
  static bool Write(const std::filesystem::path& file, std::string_view bytes, unsigned mode = 0644,
                    std::string* error = nullptr);
  // The whole file, or nullopt when it cannot be read.
  static std::optional<std::string> Read(const std::filesystem::path& file);
  static std::filesystem::path TempPathFor(const std::filesystem::path& file);

  // Tests only: called after the temporary file is complete and before the rename (a test can end the process
  // there to play a crash).
  static void SetBeforeRenameHookForTesting(std::function<void(const std::filesystem::path& temp)> hook);

  // The steps of one write, for tests that follow a write from outside (a crash test killing the process).
  enum class Phase { Writing, Flushing, Renaming };
  // Tests only: called as each step of a write to `file` (the target, not the temporary file) begins.
  static void SetPhaseHookForTesting(std::function<void(Phase phase, const std::filesystem::path& file)> hook);
};

}  // namespace engine
