#include "host/print/cups_lazy.h"

#include <dlfcn.h>

namespace kelpy::host::detail {

namespace {

constexpr const char* kCupsLibrary = "libcups.so.2";

template <typename Function>
bool Find(void* library, const char* name, Function& slot, std::string& why) {
  slot = reinterpret_cast<Function>(::dlsym(library, name));
  if (!slot) why = std::string(kCupsLibrary) + " has no " + name;
  return slot != nullptr;
}

bool FindAll(void* library, PrintLibrary& t, std::string& why) {
  return Find(library, "cupsCopyDestInfo", t.copy_dest_info, why) &&
         Find(library, "cupsCreateDestJob", t.create_dest_job, why) &&
         Find(library, "cupsDoRequest", t.do_request, why) &&
         Find(library, "cupsEncryption", t.encryption, why) &&
         Find(library, "cupsFinishDestDocument", t.finish_dest_document, why) &&
         Find(library, "cupsFreeDestInfo", t.free_dest_info, why) &&
         Find(library, "cupsFreeDests", t.free_dests, why) &&
         Find(library, "cupsGetNamedDest", t.get_named_dest, why) &&
         Find(library, "cupsLastErrorString", t.last_error_string, why) &&
         Find(library, "cupsServer", t.server, why) &&
         Find(library, "cupsStartDestDocument", t.start_dest_document, why) &&
         Find(library, "cupsWriteRequestData", t.write_request_data, why) &&
         Find(library, "httpAssembleURIf", t.assemble_uri, why) && Find(library, "httpClose", t.close, why) &&
         Find(library, "httpConnect2", t.connect, why) &&
         Find(library, "httpSetTimeout", t.set_timeout, why) &&
         Find(library, "ippAddString", t.add_string, why) &&
         Find(library, "ippAddStrings", t.add_strings, why) &&
         Find(library, "ippDelete", t.delete_message, why) &&
         Find(library, "ippFindAttribute", t.find_attribute, why) &&
         Find(library, "ippGetBoolean", t.get_boolean, why) &&
         Find(library, "ippGetCount", t.get_count, why) &&
         Find(library, "ippGetInteger", t.get_integer, why) &&
         Find(library, "ippGetStatusCode", t.get_status_code, why) &&
         Find(library, "ippGetString", t.get_string, why) &&
         Find(library, "ippNewRequest", t.new_request, why) && Find(library, "ippPort", t.port, why);
}

struct Loaded {
  PrintLibrary table{};
  bool ready = false;
  std::string why;
};

Loaded Load() {
  Loaded loaded;
  void* library = ::dlopen(kCupsLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    loaded.why = std::string("cannot load the print library: ") + ::dlerror();
    return loaded;
  }
  loaded.ready = FindAll(library, loaded.table, loaded.why);
  if (!loaded.ready) ::dlclose(library);
  return loaded;
}

}  // namespace

const PrintLibrary* LoadPrintLibrary(std::string& why) {
  static const Loaded loaded = Load();
  if (!loaded.ready) why = loaded.why;
  return loaded.ready ? &loaded.table : nullptr;
}

}  // namespace kelpy::host::detail
