// A build without the print system: the default queue is always "Problem with printer", and each try
// says why on stderr; a printer file still prints.
#include "host/print_queue.h"

#include "host/host.h"
#include "host/printer.h"

namespace kelpy::host::detail {

namespace {

void SayWhy() {
  Say("cannot print: this kelpy was built without printing; name a printer file with --print-to");
}

}  // namespace

int QueueStatus() {
  SayWhy();
  return kPrinterProblem;
}

bool QueueBegin(std::string_view) {
  SayWhy();
  return false;
}

bool QueueWrite(std::string_view) {
  return false;
}

void QueueEnd() {}

}  // namespace kelpy::host::detail
