// The printer: a file named on the command line, always ready, or else the default print queue.
#pragma once

#include <string>
#include <string_view>

namespace kelpy::host {

// Makes `path` the printer, opened now for appending so that nothing printed earlier is lost. False
// with the reason in `error` when it cannot be opened (see host/output_file.h for what may be opened).
bool UsePrinterFile(const std::string& path, std::string& error);

// Whether the printer is the file that the DOS name `name` resolves to (the same file, by device and
// inode): printing it would append to what is being read.
bool PrinterIsFile(std::string_view name);

inline constexpr int kPrinterReady = 1;
inline constexpr int kPrinterOutOfPaper = 2;
inline constexpr int kPrinterProblem = 3;
// 1 ready, 2 out of paper, 3 any other problem (no print library, no server, no default queue, a
// stopped queue); when not ready, one line on stderr says why.
int PrinterStatus();

// One print: a job titled `title`, its bytes, then its end. Each returns false on an error, said in one
// line on stderr, after which the print is over (EndPrint is still called and does nothing more); the
// end of a print that worked says on stderr where it went.
bool BeginPrint(std::string_view title);
bool PrintBytes(std::string_view bytes);
void EndPrint();

}  // namespace kelpy::host
