/*
 * Reduces a file to the device and inode numbers that stat reports, by path or by open descriptor;
 * both ways end in IdentityOf, so their results can be compared.
 */
#include "host/file_identity.h"

#include <sys/stat.h>

namespace kelpy::host {

FileIdentity IdentityOf(const struct stat& info) {
  return FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

std::optional<FileIdentity> IdentifyFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return IdentityOf(info);
}

std::optional<FileIdentity> IdentifyOpenFile(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return std::nullopt;
  return IdentityOf(info);
}

}  // namespace kelpy::host
