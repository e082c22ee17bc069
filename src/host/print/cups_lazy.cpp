#include "host/print/cups_lazy.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "host/state.h"

namespace kelpy::host::detail {

namespace {

constexpr const char* kCupsLibrary = "libcups.so.2";

[[noreturn]] void CannotPrint(const char* what) {
  ReportFailure(std::string("cannot load the print library ") + kCupsLibrary + ": " + what);
  std::exit(ExitStatus());
}

}  // namespace

void* CupsFunction(const char* name) {
  static void* const library = ::dlopen(kCupsLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!library) CannotPrint(::dlerror());
  void* const function = ::dlsym(library, name);
  if (!function) CannotPrint(::dlerror());
  return function;
}

}  // namespace kelpy::host::detail
