/*
 * Loads the CUPS library at run time and hands out a table of its functions. LoadPrintLibrary runs
 * Load once and answers from the stored result; Load opens the library and has BindAll fill the
 * table. One missing function makes the whole table unavailable, and the library is then closed
 * when Load returns.
 */
#include "host/print/cups_lazy.h"

#include "host/loaded_libraries.h"

namespace kelpy::host::detail {

namespace {

constexpr const char* kCupsLibrary = "libcups.so.2";

// Bind casts whatever address it finds to the slot's type, so the compiler cannot catch a name
// paired with the wrong slot.
void BindAll(LoadedLibraries& libraries, PrintLibrary& t) {
  libraries.Bind(t.copy_dest_info, "cupsCopyDestInfo");
  libraries.Bind(t.create_dest_job, "cupsCreateDestJob");
  libraries.Bind(t.do_request, "cupsDoRequest");
  libraries.Bind(t.encryption, "cupsEncryption");
  libraries.Bind(t.finish_dest_document, "cupsFinishDestDocument");
  libraries.Bind(t.free_dest_info, "cupsFreeDestInfo");
  libraries.Bind(t.free_dests, "cupsFreeDests");
  libraries.Bind(t.get_named_dest, "cupsGetNamedDest");
  libraries.Bind(t.last_error_string, "cupsLastErrorString");
  libraries.Bind(t.server, "cupsServer");
  libraries.Bind(t.start_dest_document, "cupsStartDestDocument");
  libraries.Bind(t.write_request_data, "cupsWriteRequestData");
  libraries.Bind(t.assemble_uri, "httpAssembleURIf");
  libraries.Bind(t.close, "httpClose");
  libraries.Bind(t.connect, "httpConnect2");
  libraries.Bind(t.set_timeout, "httpSetTimeout");
  libraries.Bind(t.add_string, "ippAddString");
  libraries.Bind(t.add_strings, "ippAddStrings");
  libraries.Bind(t.delete_message, "ippDelete");
  libraries.Bind(t.find_attribute, "ippFindAttribute");
  libraries.Bind(t.get_boolean, "ippGetBoolean");
  libraries.Bind(t.get_count, "ippGetCount");
  libraries.Bind(t.get_integer, "ippGetInteger");
  libraries.Bind(t.get_status_code, "ippGetStatusCode");
  libraries.Bind(t.get_string, "ippGetString");
  libraries.Bind(t.new_request, "ippNewRequest");
  libraries.Bind(t.port, "ippPort");
}

// When `ready` is false the table may hold null pointers or pointers into a closed library, so it
// must not be used.
struct Loaded {
  PrintLibrary table{};
  bool ready = false;
  std::string why;
};

Loaded Load() {
  Loaded loaded;
  LoadedLibraries libraries;
  std::string reason;
  if (!libraries.Open(kCupsLibrary, reason)) {
    loaded.why = "cannot load the print library: " + reason;
    return loaded;
  }
  BindAll(libraries, loaded.table);
  // Missing is also empty before any lookup, so this test means something only after BindAll.
  loaded.ready = libraries.Missing().empty();
  if (loaded.ready)
    libraries.Keep();
  else
    loaded.why = std::string(kCupsLibrary) + " has no " + libraries.Missing();
  return loaded;
}

}  // namespace

const PrintLibrary* LoadPrintLibrary(std::string& why) {
  static const Loaded loaded = Load();
  if (!loaded.ready) why = loaded.why;
  return loaded.ready ? &loaded.table : nullptr;
}

}  // namespace kelpy::host::detail
