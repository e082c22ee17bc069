// The one shared text-file slot, through which the list, the resume file and printing go.
// Errors stay pending for the caller that made the open or create; errors from closing never reach one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/file_read.h"
#include "host/file_rewrite.h"

namespace kelpy {

struct DataFileSlot {
  std::string name;           // as given (a DOS name)
  host::FileReader reader;    // open for reading
  host::FileRewrite rewrite;  // open for writing
  // What has been read of the file and not yet taken: buffer[buffer_pos, buffer_end).
  std::vector<uint8_t> buffer;
  std::size_t buffer_pos = 0, buffer_end = 0;
  int64_t read_offset = 0;   // where the next read starts
  int64_t size_at_open = 0;  // reads end here, where the file ended when it was opened
  int pending_error = 0;     // 0: none
  bool line_fed = false;     // the last line read held a line feed that ended no line
};
inline DataFileSlot DataFile;

void AssignDataFile(std::string_view name);
void ResetDataFile();    // open for reading; DataFile.pending_error tells the result
void RewriteDataFile();  // create or empty for writing; DataFile.pending_error tells the result
// The file made to hold exactly `text`, as RewriteDataFile, WriteDataText and CloseDataFile would,
// but left as it is when it holds that already: nothing is written or synced for nothing.
void WriteWholeDataFile(std::string_view text);
void CloseDataFile();
// Reads the next text line: a CR ends it, an LF right after a CR belongs to the line end, a lone LF
// does not end a line (DataFile.line_fed tells of one, kept or skipped), Ctrl-Z ends the file. At most
// `max` characters are kept; the rest of the line is passed over without being kept.
bool ReadDataLine(std::string& line, std::size_t max);
bool DataFileAtEnd();
void WriteDataText(std::string_view text);

}  // namespace kelpy
