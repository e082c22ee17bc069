// The page's print queue: a print collects its bytes and hands them to the page, which opens the
// browser's print dialog on them. A printer file (--print-to) goes before it, as on the desktop.
#include "host/print_queue.h"

#include <emscripten.h>

#include <string>

#include "host/printer.h"

namespace kelpy::host::detail {

namespace {

std::string job_title;
std::string job;
bool job_open = false;

EM_JS(void, kelpy_page_print, (const char* title, const char* bytes, int size),
      { Module["onPrint"](UTF8ToString(title), HEAPU8.slice(bytes, bytes + size)); });

}  // namespace

int QueueStatus() {
  return kPrinterReady;
}

bool QueueBegin(std::string_view title) {
  job_title = title;
  job.clear();
  job_open = true;
  return true;
}

bool QueueWrite(std::string_view bytes) {
  if (job_open) job.append(bytes);
  return job_open;
}

void QueueEnd() {
  if (job_open) kelpy_page_print(job_title.c_str(), job.data(), static_cast<int>(job.size()));
  job_open = false;
  job.clear();
}

}  // namespace kelpy::host::detail
