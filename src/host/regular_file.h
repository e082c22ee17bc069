// The rule for every file read: only a regular file (once links are followed) is opened, never
// blocking on a FIFO nor opening a device, and nothing is read beyond a bound. For files named by a
// path (our own options, the tools); host/file_read.h finds a presentation's files by DOS name first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelpy::host {

// A close-on-exec descriptor of the regular file at `path`, or -1 with errno set (EISDIR for a
// directory, EINVAL for anything else that is not a regular file); its size put in `size` when that is
// not null.
int OpenRegularFile(const std::string& path, int64_t* size = nullptr);
// As OpenRegularFile for a path just seen to be a regular file: opened and checked on the descriptor
// alone, its size then put in `size` when that is not null.
int OpenSeenRegularFile(const std::string& path, int64_t* size);
// What a failed OpenRegularFile's errno says: "not found", "is a directory", "is not a regular file",
// "cannot be read".
std::string UnreadableReason(int error);
// At most `limit` bytes of the open file (all of it when shorter) in one read of its size; the
// descriptor is closed. nullopt when it cannot be read.
std::optional<std::vector<uint8_t>> ReadAndClose(int fd, std::size_t limit);
// The two together; nullopt with the reason in `reason`.
std::optional<std::vector<uint8_t>> ReadRegularFile(const std::string& path, std::size_t limit,
                                                    std::string& reason);
// The whole file, which must hold at most `most` bytes; nullopt with the reason in `reason` ("is larger
// than N MB" for one that holds more).
std::optional<std::vector<uint8_t>> ReadWholeRegularFile(const std::string& path, std::size_t most,
                                                         std::string& reason);

}  // namespace kelpy::host
