#include "host/file_read.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "host/host.h"
#include "host/regular_file.h"

namespace kelpy::host {

namespace {

int OpenRegular(std::string_view name) {
  const auto path = ResolveDosName(name);
  if (!path) {
    errno = ENOENT;
    return -1;
  }
  return OpenRegularFile(*path);
}

}  // namespace

std::FILE* OpenDosFile(std::string_view name) {
  const int fd = OpenRegular(name);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "rb");
  if (!file) ::close(fd);
  return file;
}

bool DosFileReadable(std::string_view name) {
  const int fd = OpenRegular(name);
  if (fd < 0) return false;
  ::close(fd);
  return true;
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
