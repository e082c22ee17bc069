// Printing in a browser: a print collects its bytes and hands them to the page, which opens the
// browser's print dialog on them; --print-to writes the same bytes into a file of the page's storage
// besides, as on the desktop. Under node only the file exists: without one the printer is not there.
#include <emscripten.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/printer.h"

namespace kelpy::host {

namespace {

std::FILE* printer_file = nullptr;
std::string job_title;
std::string job;
bool job_open = false;

EM_JS(int, kelpy_page_can_print, (), { return Module["onPrint"] ? 1 : 0; });

EM_JS(void, kelpy_page_print, (const char* title, const char* bytes, int size),
      { Module["onPrint"](UTF8ToString(title), HEAPU8.slice(bytes, bytes + size)); });

}  // namespace

bool UsePrinterFile(const std::string& path, std::string& error) {
  if (printer_file) std::fclose(printer_file);
  printer_file = std::fopen(path.c_str(), "ab");
  if (!printer_file) error = "cannot open the printer file " + path + ": " + std::strerror(errno);
  return printer_file != nullptr;
}

int PrinterStatus() {
  return printer_file || kelpy_page_can_print() ? kPrinterReady : kPrinterProblem;
}

bool BeginPrint(std::string_view title) {
  job.clear();
  job_title = title;
  job_open = printer_file || kelpy_page_can_print();
  return job_open;
}

bool PrintBytes(std::string_view bytes) {
  if (!job_open) return false;
  job.append(bytes);
  return !printer_file || std::fwrite(bytes.data(), 1, bytes.size(), printer_file) == bytes.size();
}

void EndPrint() {
  if (printer_file) std::fflush(printer_file);
  if (job_open && kelpy_page_can_print())
    kelpy_page_print(job_title.c_str(), job.data(), static_cast<int>(job.size()));
  job_open = false;
  job.clear();
}

}  // namespace kelpy::host
