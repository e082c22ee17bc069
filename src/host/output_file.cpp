#include "host/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kelpy::host {

namespace {

constexpr int kOpenFlags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Nullptr when a file of this kind may be written; else what it is.
const char* RefusedKind(mode_t mode) {
  if (S_ISREG(mode) || S_ISCHR(mode)) return nullptr;
  if (S_ISDIR(mode)) return "is a directory";
  if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  if (S_ISBLK(mode)) return "is a block device, not a regular file";
  return "is not a regular file";
}

// Whether the file at `path`, if there is one, is of a kind that may be written.
bool KindAllowed(const std::string& path, std::string& reason) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return true;
  if (const char* refused = RefusedKind(info.st_mode)) {
    reason = refused;
    return false;
  }
  return true;
}

int Refuse(int fd, std::string& reason, const std::string& why) {
  if (fd >= 0) ::close(fd);
  reason = why;
  return -1;
}

}  // namespace

// The kind is looked at before the open, so that a FIFO is never opened, and again on the descriptor,
// in case the name was swapped in between. The open itself never blocks; the writes then do.
int OpenOutputFile(const std::string& path, OutputMode mode, std::string& reason) {
  if (!KindAllowed(path, reason)) return -1;
  const int fd =
      ::open(path.c_str(), kOpenFlags | O_CREAT | (mode == OutputMode::Append ? O_APPEND : 0), 0666);
  if (fd < 0) return Refuse(fd, reason, std::strerror(errno));
  struct stat info {};
  if (::fstat(fd, &info) != 0) return Refuse(fd, reason, std::strerror(errno));
  if (const char* refused = RefusedKind(info.st_mode)) return Refuse(fd, reason, refused);
  if (mode == OutputMode::Replace && S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0)
    return Refuse(fd, reason, std::strerror(errno));
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    return Refuse(fd, reason, std::strerror(errno));
  return fd;
}

std::FILE* OpenOutputStream(const std::string& path, OutputMode mode, std::string& reason) {
  const int fd = OpenOutputFile(path, mode, reason);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, mode == OutputMode::Append ? "ab" : "wb");
  if (!file) Refuse(fd, reason, std::strerror(errno));
  return file;
}

bool CanMakeOutputFile(const std::string& path, std::string& reason) {
  if (!KindAllowed(path, reason)) return false;
  int fd = ::open(path.c_str(), kOpenFlags);
  if (fd < 0 && errno == ENOENT) {
    fd = ::open(path.c_str(), kOpenFlags | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) ::unlink(path.c_str());
  }
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  ::close(fd);
  return true;
}

int WriteAll(int fd, const void* bytes, std::size_t size) {
  const auto* at = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t n = ::write(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace kelpy::host
