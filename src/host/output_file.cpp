#include "host/output_file.h"

#include <fcntl.h>
#include <unistd.h>

namespace kelpy::host {

bool CanCreateOutputFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace kelpy::host
