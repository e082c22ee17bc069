#include "common/data_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "host/host.h"

namespace kelpy {

namespace {

constexpr int kCtrlZ = 26;

void CloseQuietly() {
  if (!DataFile.file) return;
  // Flushed and synced first, so that a full disk or a crash cannot leave a half-written file behind.
  bool ok = !DataFile.writing || (std::fflush(DataFile.file) == 0 && fsync(fileno(DataFile.file)) == 0);
  ok = std::fclose(DataFile.file) == 0 && ok;
  DataFile.file = nullptr;
  if (DataFile.writing) {
    // The new contents replace the old file only once they are whole on disk.
    std::error_code error;
    if (ok) std::filesystem::rename(DataFile.temp_path, DataFile.name, error);
    if (!ok || error) std::filesystem::remove(DataFile.temp_path, error);
    DataFile.writing = false;
  }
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
  const auto path = host::ResolveDosName(DataFile.name);
  DataFile.file = path ? std::fopen(path->c_str(), "rb") : nullptr;
  DataFile.pending_error = DataFile.file ? 0 : (errno ? errno : ENOENT);
}

void RewriteDataFile() {
  DataFile.pending_error = 0;
  CloseQuietly();
  // An existing file of the same name in another case is the one DOS would overwrite.
  const std::string target = host::MatchDosName(DataFile.name).value_or(DataFile.name);
  DataFile.name = target;
  DataFile.temp_path = target + ".new";
  DataFile.file = std::fopen(DataFile.temp_path.c_str(), "wb");
  DataFile.writing = DataFile.file != nullptr;
  DataFile.pending_error = DataFile.file ? 0 : (errno ? errno : EACCES);
}

void CloseDataFile() {
  DataFile.pending_error = 0;
  CloseQuietly();
}

bool DataFileAtEnd() {
  if (!DataFile.file) return true;
  const int c = std::fgetc(DataFile.file);
  if (c == EOF || c == kCtrlZ) return true;
  std::ungetc(c, DataFile.file);
  return false;
}

bool ReadDataLine(std::string& line, std::size_t max) {
  line.clear();
  if (DataFileAtEnd()) return false;
  for (;;) {
    const int c = std::fgetc(DataFile.file);
    if (c == EOF) break;
    if (c == kCtrlZ) {
      std::ungetc(c, DataFile.file);
      break;
    }
    if (c == '\r') {
      const int next = std::fgetc(DataFile.file);
      if (next != '\n' && next != EOF) std::ungetc(next, DataFile.file);
      break;
    }
    if (line.size() < max) line.push_back(static_cast<char>(c));
  }
  return true;
}

void WriteDataText(std::string_view text) {
  if (!DataFile.file || !DataFile.writing) return;
  if (std::fwrite(text.data(), 1, text.size(), DataFile.file) != text.size()) {
    DataFile.pending_error = errno ? errno : EIO;
    // A short write must not replace a good file with a damaged one.
    std::fclose(DataFile.file);
    DataFile.file = nullptr;
    std::error_code error;
    std::filesystem::remove(DataFile.temp_path, error);
    DataFile.writing = false;
  }
}

}  // namespace kelpy
