// The printer: the file named on the command line, else the default print queue (host/print_queue.h).
#include "host/printer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/file_identity.h"
#include "host/host.h"
#include "host/output_file.h"
#include "host/print_queue.h"

namespace kelpy::host {

namespace {

// Chooses the route for the calls below: the file when set, the default queue when null.
std::FILE* printer_file = nullptr;
std::string printer_path;

// The print into the printer file in progress.
struct FilePrint {
  std::string title;
  // Cleared by the first failed write, so later PrintBytes calls fail and EndPrint reports no
  // success.
  bool open = false;
};
FilePrint file_print;

void CannotPrintToFile(const char* reason) {
  Say("cannot print: " + file_print.title + " to " + printer_path + ": " + reason);
  file_print.open = false;
}

}  // namespace

bool UsePrinterFile(const std::string& path, std::string& error) {
  // The old file is closed before the new one is tried, so a failed open leaves printing to the
  // queue.
  if (printer_file) std::fclose(printer_file);
  std::string reason;
  printer_file = OpenOutputStream(path, OutputMode::Append, reason);
  printer_path = path;
  if (!printer_file) error = reason;
  return printer_file != nullptr;
}

bool PrinterIsFile(std::string_view name) {
  if (!printer_file) return false;
  const auto path = ResolveDosName(name);
  const auto printer = IdentifyOpenFile(fileno(printer_file));
  // Compares the files' identities, not their names, so a different name for the same file
  // matches. `printer` is tested first so that two failed lookups cannot count as a match.
  return path && printer && printer == IdentifyFile(*path);
}

int PrinterStatus() {
  return printer_file ? kPrinterReady : detail::QueueStatus();
}

bool BeginPrint(std::string_view title) {
  if (!printer_file) return detail::QueueBegin(title);
  file_print = FilePrint{.title = std::string(title), .open = true};
  return true;
}

bool PrintBytes(std::string_view bytes) {
  if (!printer_file) return detail::QueueWrite(bytes);
  if (!file_print.open) return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), printer_file) == bytes.size()) return true;
  CannotPrintToFile(std::strerror(errno));
  return false;
}

// A print that worked says where it went.
void EndPrint() {
  if (!printer_file) {
    detail::QueueEnd();
    return;
  }
  // fwrite may only have filled the stream's buffer, so a full disk can first show here.
  // CannotPrintToFile then clears `open`, which skips the success message below.
  if (file_print.open && std::fflush(printer_file) != 0) CannotPrintToFile(std::strerror(errno));
  if (file_print.open) Say("printed " + file_print.title + " to " + printer_path);
  file_print = FilePrint{};
}

}  // namespace kelpy::host
