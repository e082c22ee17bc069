/*
 * Thin wrappers over two POSIX calls, whose failure comes back as plain false.
 */
#include "host/process.h"

#include <unistd.h>

namespace kelpy::host {

bool ChangeDirectory(const std::string& path) {
  return ::chdir(path.c_str()) == 0;
}

bool OutputIsTerminal() {
  return ::isatty(STDOUT_FILENO) == 1;
}

}  // namespace kelpy::host
