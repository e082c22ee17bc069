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

}  // namespace kelpy::host

namespace kelpy::host::detail {

// `name` (a DOS name, backslashes allowed) found under `base` ("" for the current directory),
// each part matched case-blind when it does not exist as written.
std::optional<std::string> ResolveIn(const std::string& base, std::string_view name);

}  // namespace kelpy::host::detail
