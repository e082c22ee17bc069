/*
 * Looks for the demo relative to the running executable, found through Linux's /proc, so the
 * working directory plays no part.
 */
#include "host/demo_place.h"

#include <filesystem>
#include <system_error>

namespace kelpy::host {

std::optional<std::string> DemoListFile() {
  std::error_code failed;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (failed) return std::nullopt;
  const std::filesystem::path dir = program.parent_path();
  for (const std::filesystem::path& place : {(dir / KELPY_DEMO_FROM_BIN).lexically_normal(), dir / "demo"}) {
    const std::filesystem::path list = place / "kelpy.cfg";
    // With the error code passed, a missing file gives false instead of throwing.
    if (std::filesystem::is_regular_file(list, failed)) return list.string();
  }
  return std::nullopt;
}

}  // namespace kelpy::host
