// DOS names on a case-sensitive file system.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelpy::host {

// A file found by its DOS name: its path, and whether the resolver saw a regular file there (a stat
// it made, or the type a settled listing gives), so that it need not be looked at again before the open.
struct ResolvedFile {
  std::string path;
  bool regular = false;
};

// As ResolveDosName, with what was seen of the file.
std::optional<ResolvedFile> ResolveDosFile(std::string_view name);
// The path of `name` when the settled listings kept of the directories on its way hold each of its
// parts as written, the last as a regular file and the others as directories; no system call is made.
// The listings may be behind the disk: what this gives is only worth opening, and when the open fails,
// ResolveDosFile has the answer.
std::optional<std::string> ListedAsWritten(std::string_view name);

}  // namespace kelpy::host

namespace kelpy::host::detail {

// `name` (a DOS name, backslashes allowed) found under `base` ("" for the current directory),
// each part matched case-blind when it does not exist as written.
std::optional<std::string> ResolveIn(const std::string& base, std::string_view name);

}  // namespace kelpy::host::detail
