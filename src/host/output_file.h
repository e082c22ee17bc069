// Our own output files (the --record GIF), made before the run so that one that cannot be made is
// found out before anything is shown.
#pragma once

#include <string>

namespace kelpy::host {

// Creates the file at `path` when it is not there, leaving what it holds when it is; false when it
// cannot be opened for writing.
bool CanCreateOutputFile(const std::string& path);

}  // namespace kelpy::host
