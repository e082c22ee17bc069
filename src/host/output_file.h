// The files our own options write (--print-to, --audio-out, --record, --screenshot, a `snap`): a regular
// file, made when it is missing, or a character device such as /dev/null. Anything else (a FIFO, a
// directory, a socket) is refused without blocking, and every descriptor is close-on-exec, so a program
// the player starts never holds one.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace kelpy::host {

enum class OutputMode { Append, Replace };

// A descriptor open for writing, or -1 with the reason ("is a FIFO", "Permission denied" ...) in
// `reason`. Replace empties a regular file, but only once it is known to be one.
int OpenOutputFile(const std::string& path, OutputMode mode, std::string& reason);
// The same as a stream; nullptr with the reason.
std::FILE* OpenOutputStream(const std::string& path, OutputMode mode, std::string& reason);
// Whether OpenOutputFile would succeed, leaving neither a new file nor a changed one behind.
bool CanMakeOutputFile(const std::string& path, std::string& reason);
// Writes the whole of `bytes` to `fd`, going on after an interrupted write: 0, or the error (EIO for a
// write that wrote nothing).
int WriteAll(int fd, const void* bytes, std::size_t size);

}  // namespace kelpy::host
