// Reading the files a presentation names. Each is found by its DOS name through the resolver, and only
// a regular file can be opened: a directory, a FIFO or a device (or a link to one) cannot, so that no
// read blocks for ever or runs on without end, and nothing read is larger than the file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelpy::host {

// The file open for reading, or nullptr with errno set when it cannot be opened.
std::FILE* OpenDosFile(std::string_view name);
// Whether OpenDosFile would succeed, without keeping the file open.
bool DosFileReadable(std::string_view name);
// Why OpenDosFile would fail ("not found", "is a directory", "is not a regular file", "cannot be
// read"); nullopt when it would succeed.
std::optional<std::string> WhyUnreadable(std::string_view name);
// The file's first `limit` bytes (all of it when it is shorter) in one read; nullopt when it cannot be
// opened or read.
std::optional<std::vector<uint8_t>> ReadDosFile(std::string_view name, std::size_t limit);

}  // namespace kelpy::host
