#include "host/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "host/dos_names.h"
#include "host/host.h"
#include "host/regular_file.h"

namespace kelpy::host {

namespace {

int OpenRegular(std::string_view name, int64_t* size = nullptr) {
  // A name the kept listings hold as written needs no look at its directory before the open: the open
  // and the check on its descriptor are the look, and where they fail, the resolver looks again.
  if (const auto listed = ListedAsWritten(name)) {
    const int fd = OpenSeenRegularFile(*listed, size);
    if (fd >= 0) return fd;
  }
  const auto found = ResolveDosFile(name);
  if (!found) {
    errno = ENOENT;
    return -1;
  }
  // The resolver's own look at the file stands for the one before the open.
  return found->regular ? OpenSeenRegularFile(found->path, size) : OpenRegularFile(found->path, size);
}

}  // namespace

FileReader::FileReader(FileReader&& other) noexcept : fd_(other.fd_), size_at_open_(other.size_at_open_) {
  other.fd_ = -1;
  other.size_at_open_ = 0;
}

FileReader& FileReader::operator=(FileReader&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    size_at_open_ = other.size_at_open_;
    other.fd_ = -1;
    other.size_at_open_ = 0;
  }
  return *this;
}

FileReader::~FileReader() {
  Close();
}

int64_t FileReader::Size() const {
  struct stat info {};
  return fd_ >= 0 && ::fstat(fd_, &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
}

std::size_t FileReader::ReadAt(int64_t offset, void* into, std::size_t count) const {
  if (fd_ < 0 || offset < 0) return 0;
  auto* bytes = static_cast<uint8_t*>(into);
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n =
        ::pread(fd_, bytes + got, count - got, static_cast<off_t>(offset) + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
    // Short where the file ended when it was opened (or later): the end, with no read more to say so.
    if (got < count && offset + static_cast<int64_t>(got) >= size_at_open_) break;
  }
  return got;
}

int64_t FileReader::DataFrom(int64_t offset) const {
#ifdef SEEK_DATA
  if (fd_ < 0) return offset;
  const off_t data = ::lseek(fd_, static_cast<off_t>(offset), SEEK_DATA);
  if (data >= 0) return std::max<int64_t>(data, offset);
  // No data after `offset`: the rest of the file is one hole.
  if (errno == ENXIO) return std::max<int64_t>(Size(), offset);
#endif
  // A system that cannot tell where holes are reads them.
  return offset;
}

void FileReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_at_open_ = 0;
}

FileReader OpenDosFile(std::string_view name) {
  int64_t size = 0;
  const int fd = OpenRegular(name, &size);
  return FileReader(fd, size);
}

std::optional<std::string> WhyUnreadable(std::string_view name) {
  const int fd = OpenRegular(name);
  if (fd >= 0) {
    ::close(fd);
    return std::nullopt;
  }
  return UnreadableReason(errno);
}

std::optional<std::vector<uint8_t>> ReadDosFile(std::string_view name, std::size_t limit) {
  const int fd = OpenRegular(name);
  if (fd < 0) return std::nullopt;
  return ReadAndClose(fd, limit);
}

}  // namespace kelpy::host
