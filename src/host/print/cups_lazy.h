// The print library, loaded on the first print rather than when the program starts: it brings some
// thirty libraries of its own, most runs never print, and a system may have none. Its functions are
// reached through one table, filled once with each function's own type.
#pragma once

#include <cups/cups.h>

#include <string>

namespace kelpy::host::detail {

struct PrintLibrary {
  decltype(&::cupsCopyDestInfo) copy_dest_info;
  decltype(&::cupsCreateDestJob) create_dest_job;
  decltype(&::cupsDoRequest) do_request;
  decltype(&::cupsEncryption) encryption;
  decltype(&::cupsFinishDestDocument) finish_dest_document;
  decltype(&::cupsFreeDestInfo) free_dest_info;
  decltype(&::cupsFreeDests) free_dests;
  decltype(&::cupsGetNamedDest) get_named_dest;
  decltype(&::cupsLastErrorString) last_error_string;
  decltype(&::cupsServer) server;
  decltype(&::cupsStartDestDocument) start_dest_document;
  decltype(&::cupsWriteRequestData) write_request_data;
  decltype(&::httpAssembleURIf) assemble_uri;
  decltype(&::httpClose) close;
  decltype(&::httpConnect2) connect;
  decltype(&::httpSetTimeout) set_timeout;
  decltype(&::ippAddString) add_string;
  decltype(&::ippAddStrings) add_strings;
  decltype(&::ippDelete) delete_message;
  decltype(&::ippFindAttribute) find_attribute;
  decltype(&::ippGetBoolean) get_boolean;
  decltype(&::ippGetCount) get_count;
  decltype(&::ippGetInteger) get_integer;
  decltype(&::ippGetStatusCode) get_status_code;
  decltype(&::ippGetString) get_string;
  decltype(&::ippNewRequest) new_request;
  decltype(&::ippPort) port;
};

// The print library, loaded on the first call and kept; nullptr, with the reason in `why`, when it or
// one of its functions cannot be found (the same answer on every later call).
const PrintLibrary* LoadPrintLibrary(std::string& why);

}  // namespace kelpy::host::detail
