#include "common/data_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "host/host.h"

namespace kelpy {

namespace {

constexpr uint8_t kCtrlZ = 26;
constexpr uint8_t kCR = '\r';
constexpr uint8_t kLF = '\n';
// Few large reads: a line that runs on for a gigabyte is passed over at the speed of the disk.
constexpr std::size_t kReadBlock = 1 << 16;

void ForgetBuffer() {
  DataFile.buffer_pos = DataFile.buffer_end = 0;
  DataFile.read_offset = 0;
}

void CloseQuietly() {
  DataFile.reader.Close();
  if (DataFile.rewrite.IsOpen()) (void)DataFile.rewrite.Finish();
  ForgetBuffer();
}

// True when a byte is there to take, reading the next block when the buffer is used up. While a
// line's rest is passed over (`past_holes`), the holes of a sparse file are not read: they hold only
// zeros, and a zero ends no line.
bool FillBuffer(bool past_holes) {
  if (DataFile.buffer_pos < DataFile.buffer_end) return true;
  if (DataFile.buffer.size() < kReadBlock) DataFile.buffer.resize(kReadBlock);
  if (past_holes) DataFile.read_offset = DataFile.reader.DataFrom(DataFile.read_offset);
  DataFile.buffer_pos = 0;
  // Reads stop where the file ended when it was opened, so a file that grows while it is read (a
  // print into the printed file itself) still comes to its end.
  const int64_t left = std::max<int64_t>(DataFile.size_at_open - DataFile.read_offset, 0);
  DataFile.buffer_end = DataFile.reader.ReadAt(DataFile.read_offset, DataFile.buffer.data(),
                                               static_cast<std::size_t>(std::min<int64_t>(left, kReadBlock)));
  DataFile.read_offset += static_cast<int64_t>(DataFile.buffer_end);
  return DataFile.buffer_end > 0;
}

}  // namespace

void AssignDataFile(std::string_view name) {
  DataFile.pending_error = 0;
  CloseQuietly();
  DataFile.name = std::string(name);
}

void ResetDataFile() {
  DataFile.pending_error = 0;
  CloseQuietly();
  host::FileReader opened = host::OpenDosFile(DataFile.name);
  DataFile.pending_error = opened.IsOpen() ? 0 : (errno ? errno : ENOENT);
  DataFile.reader = std::move(opened);
  DataFile.size_at_open = DataFile.reader.SizeAtOpen();
}

void RewriteDataFile() {
  DataFile.pending_error = 0;
  CloseQuietly();
  // An existing file of the same name in another case is the one DOS would overwrite.
  DataFile.name = host::MatchDosName(DataFile.name).value_or(DataFile.name);
  DataFile.rewrite = host::FileRewrite::Start(DataFile.name, DataFile.pending_error);
}

void WriteWholeDataFile(std::string_view text) {
  DataFile.pending_error = 0;
  CloseQuietly();
  if (host::AlreadyHolds(host::MatchDosName(DataFile.name).value_or(DataFile.name), text)) return;
  RewriteDataFile();
  if (DataFile.pending_error != 0) return;
  WriteDataText(text);
  CloseDataFile();
}

void CloseDataFile() {
  DataFile.pending_error = 0;
  CloseQuietly();
}

bool DataFileAtEnd() {
  return !FillBuffer(false) || DataFile.buffer[DataFile.buffer_pos] == kCtrlZ;
}

bool ReadDataLine(std::string& line, std::size_t max) {
  line.clear();
  DataFile.line_fed = false;
  if (DataFileAtEnd()) return false;
  while (FillBuffer(line.size() >= max)) {
    const uint8_t* from = DataFile.buffer.data() + DataFile.buffer_pos;
    const std::size_t held = DataFile.buffer_end - DataFile.buffer_pos;
    const auto* cr = static_cast<const uint8_t*>(std::memchr(from, kCR, held));
    const auto* end_of_file = static_cast<const uint8_t*>(std::memchr(from, kCtrlZ, cr ? cr - from : held));
    const uint8_t* stop = end_of_file ? end_of_file : cr ? cr : from + held;
    const auto part = static_cast<std::size_t>(stop - from);
    if (!DataFile.line_fed && std::memchr(from, kLF, part)) DataFile.line_fed = true;
    line.append(reinterpret_cast<const char*>(from), std::min(part, max - line.size()));
    DataFile.buffer_pos += part;
    // Ctrl-Z stays where it is: the next read finds the file ended there.
    if (end_of_file) break;
    if (cr) {
      ++DataFile.buffer_pos;
      if (FillBuffer(false) && DataFile.buffer[DataFile.buffer_pos] == kLF) ++DataFile.buffer_pos;
      break;
    }
  }
  return true;
}

void WriteDataText(std::string_view text) {
  if (!DataFile.rewrite.IsOpen()) return;
  int error = 0;
  if (!DataFile.rewrite.Write(text, error)) DataFile.pending_error = error;
}

}  // namespace kelpy
