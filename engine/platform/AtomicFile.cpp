#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

std::function<void(const std::filesystem::path&)>& BeforeRename() {
  static std::function<void(const std::filesystem::path&)> hook;
  return hook;
}

std::function<void(AtomicFile::Phase, const std::filesystem::path&)>& PhaseHook() {
  static std::function<void(AtomicFile::Phase, const std::filesystem::path&)> hook;
  return hook;
}

void EnterPhase(AtomicFile::Phase phase, const std::filesystem::path& file) {
  if (PhaseHook()) PhaseHook()(phase, file);
}

bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}

// A file name made from a part of another and a suffix, in a buffer on the stack when it fits, so that a write
// (every save makes two of these) builds no path on the heap.
class NameText {
 public:
  NameText(std::string_view base, std::string_view suffix) {
    const size_t size = base.size() + suffix.size();
    if (size < sizeof(small_)) {
      std::memcpy(small_, base.data(), base.size());
      std::memcpy(small_ + base.size(), suffix.data(), suffix.size());
      small_[size] = '\0';
      text_ = small_;
    } else {
      big_.reserve(size);
      big_.append(base).append(suffix);
      text_ = big_.c_str();
    }
  }
  NameText(const NameText&) = delete;
  NameText& operator=(const NameText&) = delete;
  const char* c_str() const { return text_; }
  std::string string() const { return text_; }

 private:
  char small_[512];
  std::string big_;
  const char* text_ = small_;
};

// The folder `file` lies in, as parent_path() gives it ("." for a bare name).
std::string_view FolderOf(const std::string& file) {
  const size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return std::string_view(file).substr(0, slash);
}

}  // namespace

std::filesystem::path AtomicFile::TempPathFor(const std::filesystem::path& file) {
  std::filesystem::path temp = file;
  temp += ".tmp";
  return temp;
}

bool AtomicFile::Write(const std::filesystem::path& file, std::string_view bytes, unsigned mode, std::string* error) {
  // The same name as TempPathFor(file).
  const NameText temp(file.native(), ".tmp");
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) return Fail(error, "cannot create " + temp.string());
  // The umask may have widened or narrowed the mode; a leftover temp file may carry another one.
  if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) {
    Fail(error, "cannot set the mode of " + temp.string());
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  EnterPhase(Phase::Writing, file);
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Fail(error, "cannot write " + temp.string());
      ::close(fd);
      ::unlink(temp.c_str());
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  EnterPhase(Phase::Flushing, file);
  if (::fsync(fd) != 0) {
    Fail(error, "cannot flush " + temp.string());
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  if (::close(fd) != 0) {
    Fail(error, "cannot close " + temp.string());
    ::unlink(temp.c_str());
    return false;
  }
  EnterPhase(Phase::Renaming, file);
  if (BeforeRename()) BeforeRename()(std::filesystem::path(temp.c_str()));
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    Fail(error, "cannot rename " + temp.string() + " to " + file.string());
    ::unlink(temp.c_str());
    return false;
  }
  // Flush the folder so the new name is on disk too.
  const NameText folder(FolderOf(file.native()), "");
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

std::optional<std::string> AtomicFile::Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(content).str();
}

void AtomicFile::SetPhaseHookForTesting(std::function<void(Phase, const std::filesystem::path&)> hook) {
  PhaseHook() = std::move(hook);
}

void AtomicFile::SetBeforeRenameHookForTesting(std::function<void(const std::filesystem::path&)> hook) {
  BeforeRename() = std::move(hook);
}

}  // namespace engine
