#include "common/data_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "host/file_read.h"
#include "host/host.h"

namespace kelpy {

namespace {

namespace fs = std::filesystem;

constexpr int kCtrlZ = 26;
constexpr int kTempAttempts = 16;

// Makes the directory entry of a finished rename durable too.
void SyncDirectoryOf(const std::string& path) {
  const fs::path dir = fs::path(path).parent_path();
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

void CloseQuietly() {
  if (!DataFile.file) return;
  // Flushed and synced first, so that a full disk or a crash cannot leave a half-written file behind.
  bool ok = !DataFile.writing || (std::fflush(DataFile.file) == 0 && fsync(fileno(DataFile.file)) == 0);
  ok = std::fclose(DataFile.file) == 0 && ok;
  DataFile.file = nullptr;
  if (DataFile.writing && !DataFile.temp_path.empty()) {
    // The new contents replace the old file only once they are whole on disk.
    if (ok && ::rename(DataFile.temp_path.c_str(), DataFile.name.c_str()) == 0)
      SyncDirectoryOf(DataFile.name);
    else
      ::unlink(DataFile.temp_path.c_str());
    DataFile.temp_path.clear();
  }
  DataFile.writing = false;
}

// A name of its own beside `target`: a file of the user's, or a link planted where a fixed name
// would be, is never opened, since the file is made new and never through a link.
int CreateTemp(const std::string& target, mode_t mode, std::string& temp_path) {
  const fs::path path(target);
  for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
    uint64_t random = 0;
    if (::getrandom(&random, sizeof random, GRND_NONBLOCK) != sizeof random)
      random = static_cast<uint64_t>(::getpid()) << 32 ^ static_cast<uint64_t>(std::clock()) ^ attempt;
    char suffix[20];
    std::snprintf(suffix, sizeof suffix, "%012llx", static_cast<unsigned long long>(random & 0xFFFFFFFFFFFF));
    temp_path = (path.parent_path() / ("." + path.filename().string() + "." + suffix)).string();
    const int fd = ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      // The new file keeps the old one's permissions rather than the umask's.
      (void)::fchmod(fd, mode);
      return fd;
    }
    if (errno != EEXIST) break;
  }
  temp_path.clear();
  return -1;
}

// A file the user has made read-only stays as it is, whoever runs the player.
bool ReadOnly(const std::string& path, const struct stat& info) {
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// The descriptor to write the new contents to: a new file to be renamed over `target` where the
// directory allows it, else `target` itself emptied (never through a link); -1 with errno set when
// neither can be had or `target` must not change.
int OpenForRewrite(const std::string& target, std::string& temp_path) {
  struct stat info {};
  const bool exists = ::lstat(target.c_str(), &info) == 0;
  mode_t mode = 0666;
  if (exists && !S_ISLNK(info.st_mode)) {
    if (!S_ISREG(info.st_mode)) {
      errno = EISDIR;
      return -1;
    }
    if (ReadOnly(target, info)) {
      errno = EACCES;
      return -1;
    }
    mode = info.st_mode & 0777;
  }
  const int fd = CreateTemp(target, mode, temp_path);
  // Only a directory that refuses new files: on a full disk emptying the old file would lose it.
  const bool refused = errno == EACCES || errno == EPERM;
  if (fd >= 0 || !refused || !exists || S_ISLNK(info.st_mode)) return fd;
  return ::open(target.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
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
  DataFile.file = host::OpenDosFile(DataFile.name);
  DataFile.pending_error = DataFile.file ? 0 : (errno ? errno : ENOENT);
  struct stat info {};
  DataFile.bytes_left = DataFile.file && ::fstat(fileno(DataFile.file), &info) == 0 ? info.st_size : 0;
}

void RewriteDataFile() {
  DataFile.pending_error = 0;
  CloseQuietly();
  // An existing file of the same name in another case is the one DOS would overwrite.
  DataFile.name = host::MatchDosName(DataFile.name).value_or(DataFile.name);
  const int fd = OpenForRewrite(DataFile.name, DataFile.temp_path);
  DataFile.file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
  if (fd >= 0 && !DataFile.file) {
    ::close(fd);
    if (!DataFile.temp_path.empty()) ::unlink(DataFile.temp_path.c_str());
  }
  if (!DataFile.file) DataFile.temp_path.clear();
  DataFile.writing = DataFile.file != nullptr;
  DataFile.pending_error = DataFile.file ? 0 : (errno ? errno : EACCES);
}

void CloseDataFile() {
  DataFile.pending_error = 0;
  CloseQuietly();
}

namespace {

// Reads stop where the file ended when it was opened, so a file that grows while it is read (a print
// into the printed file itself) still comes to its end.
int NextByte() {
  if (DataFile.bytes_left <= 0) return EOF;
  const int c = std::fgetc(DataFile.file);
  if (c != EOF) --DataFile.bytes_left;
  return c;
}

void PutBack(int c) {
  std::ungetc(c, DataFile.file);
  ++DataFile.bytes_left;
}

}  // namespace

bool DataFileAtEnd() {
  if (!DataFile.file) return true;
  const int c = NextByte();
  if (c == EOF || c == kCtrlZ) return true;
  PutBack(c);
  return false;
}

bool ReadDataLine(std::string& line, std::size_t max) {
  line.clear();
  DataFile.line_fed = false;
  if (DataFileAtEnd()) return false;
  for (;;) {
    const int c = NextByte();
    if (c == EOF) break;
    if (c == kCtrlZ) {
      PutBack(c);
      break;
    }
    if (c == '\r') {
      const int next = NextByte();
      if (next != '\n' && next != EOF) PutBack(next);
      break;
    }
    if (c == '\n') DataFile.line_fed = true;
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
    if (!DataFile.temp_path.empty()) ::unlink(DataFile.temp_path.c_str());
    DataFile.temp_path.clear();
    DataFile.writing = false;
  }
}

}  // namespace kelpy
