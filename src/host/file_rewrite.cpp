#include "host/file_rewrite.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <utility>

#include "host/file_identity.h"
#include "host/output_file.h"
#include "host/regular_file.h"

namespace kelpy::host {

namespace {

namespace fs = std::filesystem;

constexpr int kTempAttempts = 16;

// Makes the directory entry of a finished rename durable too.
void SyncDirectoryOf(const std::string& path) {
  const fs::path dir = fs::path(path).parent_path();
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

uint64_t TempNameBits(int attempt) {
  uint64_t random = 0;
  if (::getrandom(&random, sizeof random, GRND_NONBLOCK) != sizeof random)
    random = static_cast<uint64_t>(::getpid()) << 32 ^ static_cast<uint64_t>(std::clock()) ^ attempt;
  return random & 0xFFFFFFFFFFFF;
}

// A name of its own beside `target`: a file of the user's, or a link planted where a fixed name
// would be, is never opened, since the file is made new and never through a link. A new file gets
// what the umask leaves of 0666; one that replaces a file gets the old one's permissions.
int CreateTemp(const std::string& target, std::optional<mode_t> keep_mode, std::string& temp_path) {
  const fs::path path(target);
  for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
    char suffix[20];
    std::snprintf(suffix, sizeof suffix, "%012llx", static_cast<unsigned long long>(TempNameBits(attempt)));
    temp_path = (path.parent_path() / ("." + path.filename().string() + "." + suffix)).string();
    const int fd = ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      if (keep_mode) (void)::fchmod(fd, *keep_mode);
      return fd;
    }
    if (errno != EEXIST) break;
  }
  temp_path.clear();
  return -1;
}

// A file the user has made read-only stays as it is, whoever runs the player.
bool ReadOnly(const std::string& path, const struct stat& info) {
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// Only a regular file with no other name is rewritten in place: writing a hard link would change the
// file under its other names too. The file opened is checked to be the one looked at.
int OpenInPlace(const std::string& target, const struct stat& looked_at) {
  if (!S_ISREG(looked_at.st_mode) || looked_at.st_nlink != 1) {
    errno = EACCES;
    return -1;
  }
  const int fd = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat opened {};
  const bool same = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_nlink == 1 &&
                    IdentityOf(opened) == IdentityOf(looked_at);
  if (!same || ::ftruncate(fd, 0) != 0) {
    const int error = same ? errno : EACCES;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// The descriptor to write the new contents to: a new file to be renamed over `target` where the
// directory allows it, else `target` itself emptied (never through a link); -1 with errno set when
// neither can be had or `target` must not change.
int OpenForRewrite(const std::string& target, std::string& temp_path) {
  struct stat info {};
  const bool exists = ::lstat(target.c_str(), &info) == 0;
  std::optional<mode_t> keep_mode;
  if (exists && !S_ISLNK(info.st_mode)) {
    if (!S_ISREG(info.st_mode)) {
      errno = EISDIR;
      return -1;
    }
    if (ReadOnly(target, info)) {
      errno = EACCES;
      return -1;
    }
    keep_mode = info.st_mode & 0777;
  }
  const int fd = CreateTemp(target, keep_mode, temp_path);
  // Only a directory that refuses new files: on a full disk emptying the old file would lose it.
  const bool refused = errno == EACCES || errno == EPERM;
  if (fd >= 0 || !refused || !exists || S_ISLNK(info.st_mode)) return fd;
  return OpenInPlace(target, info);
}

}  // namespace

FileRewrite::FileRewrite(FileRewrite&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      temp_path_(std::move(other.temp_path_)) {}

FileRewrite& FileRewrite::operator=(FileRewrite&& other) noexcept {
  if (this != &other) {
    Abandon();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    temp_path_ = std::move(other.temp_path_);
  }
  return *this;
}

FileRewrite::~FileRewrite() {
  Abandon();
}

FileRewrite FileRewrite::Start(const std::string& path, int& error) {
  FileRewrite rewrite;
  rewrite.path_ = path;
  rewrite.fd_ = OpenForRewrite(path, rewrite.temp_path_);
  error = rewrite.fd_ >= 0 ? 0 : (errno ? errno : EACCES);
  return rewrite;
}

bool FileRewrite::Write(std::string_view bytes, int& error) {
  if (fd_ < 0) {
    error = EBADF;
    return false;
  }
  error = WriteAll(fd_, bytes.data(), bytes.size());
  // A short write must not replace a good file with a damaged one.
  if (error != 0) Abandon();
  return error == 0;
}

bool FileRewrite::Finish() {
  if (fd_ < 0) return false;
  // Synced first, so that a full disk or a crash cannot leave a half-written file behind.
  bool ok = ::fsync(fd_) == 0;
  ok = ::close(std::exchange(fd_, -1)) == 0 && ok;
  if (temp_path_.empty()) return ok;
  // The new contents replace the old file only once they are whole on disk.
  ok = ok && ::rename(temp_path_.c_str(), path_.c_str()) == 0;
  if (ok)
    SyncDirectoryOf(path_);
  else
    ::unlink(temp_path_.c_str());
  temp_path_.clear();
  return ok;
}

bool AlreadyHolds(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool same = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
              info.st_uid == ::geteuid() && (info.st_mode & 07000) == 0 &&
              info.st_size == static_cast<off_t>(bytes.size());
  if (!same) {
    ::close(fd);
    return false;
  }
  // One byte more than expected is asked for, so that a file grown since the fstat differs.
  const auto held = ReadAndClose(fd, bytes.size() + 1);
  return held && std::string_view(reinterpret_cast<const char*>(held->data()), held->size()) == bytes;
}

void FileRewrite::Abandon() {
  if (fd_ < 0) return;
  ::close(std::exchange(fd_, -1));
  if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
  temp_path_.clear();
}

}  // namespace kelpy::host
