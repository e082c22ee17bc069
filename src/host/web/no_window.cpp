// Under node there is no screen to open a window on: the player runs headless or not at all.
#include "host/backend.h"

namespace kelpy::host::detail {

const Backend* WindowBackend(std::string& error) {
  error = "no display available; use --headless to run without a window";
  return nullptr;
}

}  // namespace kelpy::host::detail
