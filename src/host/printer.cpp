// The printer: the file named on the command line, else the default print queue (host/print_queue.h).
#include "host/printer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/print_queue.h"

namespace kelpy::host {

namespace {

std::FILE* printer_file = nullptr;

}  // namespace

bool UsePrinterFile(const std::string& path, std::string& error) {
  if (printer_file) std::fclose(printer_file);
  printer_file = std::fopen(path.c_str(), "ab");
  if (!printer_file) error = "cannot open the printer file " + path + ": " + std::strerror(errno);
  return printer_file != nullptr;
}

int PrinterStatus() {
  return printer_file ? kPrinterReady : detail::QueueStatus();
}

bool BeginPrint(std::string_view title) {
  return printer_file ? true : detail::QueueBegin(title);
}

bool PrintBytes(std::string_view bytes) {
  if (printer_file) return std::fwrite(bytes.data(), 1, bytes.size(), printer_file) == bytes.size();
  return detail::QueueWrite(bytes);
}

void EndPrint() {
  if (printer_file) {
    std::fflush(printer_file);
    return;
  }
  detail::QueueEnd();
}

}  // namespace kelpy::host
