// DOS names on a case-sensitive file system.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelpy::host::detail {

// `name` (a DOS name, backslashes allowed) found under `base` ("" for the current directory),
// each part matched case-blind when it does not exist as written.
std::optional<std::string> ResolveIn(const std::string& base, std::string_view name);

}  // namespace kelpy::host::detail
