/*
 * Wraps dlopen and dlsym: Open collects handles, Find searches them in the order they were opened,
 * and the destructor closes those still listed.
 */
#include "host/loaded_libraries.h"

#include <dlfcn.h>

namespace kelpy::host::detail {

LoadedLibraries::~LoadedLibraries() {
  for (void* handle : handles_) ::dlclose(handle);
}

bool LoadedLibraries::Open(const char* name, std::string& why) {
  void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = ::dlerror();
    why = reason ? reason : name;
    return false;
  }
  handles_.push_back(handle);
  return true;
}

void* LoadedLibraries::Find(const char* name) {
  void* found = nullptr;
  for (std::size_t i = 0; i < handles_.size() && !found; ++i) found = ::dlsym(handles_[i], name);
  // Later misses leave the first name in place.
  if (!found && missing_.empty()) missing_ = name;
  return found;
}

}  // namespace kelpy::host::detail
