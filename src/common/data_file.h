// The one shared text-file slot, through which the list, the resume file and printing go.
// Errors stay pending for the caller that made the open or create; errors from closing never reach one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace kelpy {

struct DataFileSlot {
  std::string name;  // as given (a DOS name)
  std::FILE* file = nullptr;
  bool writing = false;
  std::string temp_path;   // while writing a new file: its path, renamed over `name` when closed;
                           // empty when `name` itself is rewritten
  int pending_error = 0;   // 0: none
  bool line_fed = false;   // the last line read held a line feed that ended no line
  int64_t bytes_left = 0;  // reading: what the file held when it was opened and is not read yet
};
inline DataFileSlot DataFile;

void AssignDataFile(std::string_view name);
void ResetDataFile();    // open for reading; DataFile.pending_error tells the result
void RewriteDataFile();  // create or empty for writing; DataFile.pending_error tells the result
void CloseDataFile();
// Reads the next text line: a CR ends it, an LF right after a CR belongs to the line end, a lone LF
// does not end a line (DataFile.line_fed tells of one, kept or skipped), Ctrl-Z ends the file. At most
// `max` characters are kept, the rest skipped.
bool ReadDataLine(std::string& line, std::size_t max);
bool DataFileAtEnd();
void WriteDataText(std::string_view text);

}  // namespace kelpy
