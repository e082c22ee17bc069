// Shared libraries opened only when a feature that needs them is first used (printing, video), and
// the functions the feature calls, found in them by name.
#pragma once

#include <string>
#include <vector>

namespace kelpy::host::detail {

class LoadedLibraries {
 public:
  LoadedLibraries() = default;
  LoadedLibraries(const LoadedLibraries&) = delete;
  LoadedLibraries& operator=(const LoadedLibraries&) = delete;
  // The libraries are closed again unless kept.
  ~LoadedLibraries();

  // Opens `name` beside those open already; false with the loader's reason in `why` when it cannot.
  bool Open(const char* name, std::string& why);
  // `slot` becomes the function `name` of the first open library that has it, or null; the first name
  // that none has is kept as Missing().
  template <typename Function>
  void Bind(Function& slot, const char* name) {
    slot = reinterpret_cast<Function>(Find(name));
  }
  // The first function Bind did not find; empty when it found them all.
  const std::string& Missing() const { return missing_; }
  // The libraries stay open for the rest of the run: the functions bound are in use.
  void Keep() { handles_.clear(); }

 private:
  void* Find(const char* name);

  std::vector<void*> handles_;
  std::string missing_;
};

}  // namespace kelpy::host::detail
