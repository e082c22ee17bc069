// The printer: the file named on the command line, else the default print queue (host/print_queue.h).
#include "host/printer.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "host/host.h"
#include "host/output_file.h"
#include "host/print_queue.h"

namespace kelpy::host {

namespace {

std::FILE* printer_file = nullptr;

}  // namespace

bool UsePrinterFile(const std::string& path, std::string& error) {
  if (printer_file) std::fclose(printer_file);
  std::string reason;
  printer_file = OpenOutputStream(path, OutputMode::Append, reason);
  if (!printer_file) error = reason;
  return printer_file != nullptr;
}

bool PrinterIsFile(std::string_view name) {
  const auto path = ResolveDosName(name);
  struct stat printer {};
  struct stat file {};
  return printer_file && path && ::fstat(fileno(printer_file), &printer) == 0 &&
         ::stat(path->c_str(), &file) == 0 && printer.st_dev == file.st_dev && printer.st_ino == file.st_ino;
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
