// Which file a path reaches, however it is spelt: "x", "./x", ".//x" and a link to x are one file.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

struct stat;

namespace kelpy::host {

struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  auto operator<=>(const FileIdentity&) const = default;
};

// The device and inode of the file at `path` (links followed); nullopt when it cannot be asked.
std::optional<FileIdentity> IdentifyFile(const std::string& path);
// The same, of an open file.
std::optional<FileIdentity> IdentifyOpenFile(int fd);
FileIdentity IdentityOf(const struct stat& info);

}  // namespace kelpy::host
