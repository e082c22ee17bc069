// Finding the window backend: linked in (KELPY_WINDOW_STATIC), or a module loaded with dlopen on the
// first window, whose one entry takes the host's services and gives the backend's table.
#include "host/backend.h"

#ifndef KELPY_WINDOW_STATIC

#include <dlfcn.h>

#include <array>
#include <filesystem>
#include <system_error>

#endif

namespace kelpy::host::detail {

#ifdef KELPY_WINDOW_STATIC

const Backend* WindowBackend(std::string&) {
  return OpenWindowBackend(Services());
}

#else

namespace {

constexpr const char* kModuleName = "kelpy-window.so";
constexpr const char* kEntryName = "kelpy_window_backend";

// Beside the program (the build tree), then in the library folder the install puts it in.
std::array<std::filesystem::path, 2> ModulePlaces() {
  std::error_code failed;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
  const std::filesystem::path dir = failed ? std::filesystem::path(".") : program.parent_path();
  return {dir / kModuleName, (dir / KELPY_MODULE_FROM_BIN / kModuleName).lexically_normal()};
}

const Backend* Load(std::string& error) {
  std::string reason = "not found (--headless plays without a window)";
  for (const std::filesystem::path& place : ModulePlaces()) {
    std::error_code failed;
    if (!std::filesystem::exists(place, failed)) continue;
    void* module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      reason = ::dlerror();
      continue;
    }
    if (const auto entry = reinterpret_cast<WindowEntry>(::dlsym(module, kEntryName)))
      if (const Backend* backend = entry(Services())) return backend;
    reason = place.string() + " has no window backend";
    ::dlclose(module);
  }
  error = std::string("cannot load the window module ") + kModuleName + ": " + reason;
  return nullptr;
}

}  // namespace

// Loaded once and kept: the window and sound libraries start threads of their own.
const Backend* WindowBackend(std::string& error) {
  static std::string load_error;
  static const Backend* const backend = Load(load_error);
  if (!backend) error = load_error;
  return backend;
}

#endif

}  // namespace kelpy::host::detail
