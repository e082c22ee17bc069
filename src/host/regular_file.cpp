#include "host/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

namespace kelpy::host {

// The type is looked at before the open, so that a FIFO never blocks the open and a device is never
// opened at all, and again on the descriptor, in case the name was swapped in between.
int OpenRegularFile(const std::string& path, int64_t* size) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return -1;
  if (!S_ISREG(info.st_mode)) {
    errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  return OpenSeenRegularFile(path, size);
}

int OpenSeenRegularFile(const std::string& path, int64_t* size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  if (size) *size = static_cast<int64_t>(info.st_size);
  return fd;
}

std::string UnreadableReason(int error) {
  switch (error) {
    case ENOENT:
      return "not found";
    case EISDIR:
      return "is a directory";
    case EINVAL:
      return "is not a regular file";
    default:
      return "cannot be read";
  }
}

std::optional<std::vector<uint8_t>> ReadAndClose(int fd, std::size_t limit) {
  struct stat info {};
  std::optional<std::vector<uint8_t>> bytes;
  if (::fstat(fd, &info) == 0) {
    // Memory that cannot be had makes the file one that cannot be read, like any other failure.
    try {
      bytes.emplace(std::min(static_cast<std::size_t>(std::max<off_t>(info.st_size, 0)), limit));
    } catch (const std::bad_alloc&) {
      ::close(fd);
      return std::nullopt;
    }
    // One read takes the whole file; more are needed only when a signal or the kernel cuts it short.
    std::size_t got = 0;
    while (got < bytes->size()) {
      const ssize_t n = ::read(fd, bytes->data() + got, bytes->size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        bytes.reset();
        break;
      }
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    // A file that shrank meanwhile gives what it still held.
    if (bytes) bytes->resize(got);
  }
  ::close(fd);
  return bytes;
}

std::optional<std::vector<uint8_t>> ReadRegularFile(const std::string& path, std::size_t limit,
                                                    std::string& reason) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) {
    reason = UnreadableReason(errno);
    return std::nullopt;
  }
  auto bytes = ReadAndClose(fd, limit);
  if (!bytes) reason = "cannot be read";
  return bytes;
}

std::optional<std::vector<uint8_t>> ReadWholeRegularFile(const std::string& path, std::size_t most,
                                                         std::string& reason) {
  // One byte more than allowed is asked for, which tells a file that is too large.
  auto bytes = ReadRegularFile(path, most + 1, reason);
  if (bytes && bytes->size() > most) {
    reason = "is larger than " + std::to_string(most >> 20) + " MB";
    bytes.reset();
  }
  return bytes;
}

}  // namespace kelpy::host
