// Reading the files a presentation names. Each is found by its DOS name through the resolver, and only
// a regular file can be opened: a directory, a FIFO or a device (or a link to one) cannot, so that no
// read blocks for ever or runs on without end, and nothing read is larger than the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelpy::host {

// An open regular file, read at any offset; closed when it goes. An empty reader (none open) reads
// nothing and has size 0.
class FileReader {
 public:
  FileReader() = default;
  FileReader(FileReader&& other) noexcept;
  FileReader& operator=(FileReader&& other) noexcept;
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  ~FileReader();

  bool IsOpen() const { return fd_ >= 0; }
  // The size the file has now.
  int64_t Size() const;
  // The size it had when it was opened (0 when none is open), known without asking the system again.
  int64_t SizeAtOpen() const { return size_at_open_; }
  // Up to `count` bytes from `offset` into `into`; fewer only at the end of the file or on an error.
  std::size_t ReadAt(int64_t offset, void* into, std::size_t count) const;
  // The first offset from `offset` on that may hold a byte other than 0: the end of the hole of a
  // sparse file that `offset` lies in (Size() when the rest is one hole), else `offset` itself, as
  // where the file system cannot tell.
  int64_t DataFrom(int64_t offset) const;
  void Close();

 private:
  friend FileReader OpenDosFile(std::string_view name);
  FileReader(int fd, int64_t size_at_open) : fd_(fd), size_at_open_(fd >= 0 ? size_at_open : 0) {}
  int fd_ = -1;
  int64_t size_at_open_ = 0;
};

// The file open for reading, or an empty reader with errno set when it cannot be opened.
FileReader OpenDosFile(std::string_view name);
// Why OpenDosFile would fail ("not found", "is a directory", "is not a regular file", "cannot be
// read"); nullopt when it would succeed.
std::optional<std::string> WhyUnreadable(std::string_view name);
// Whether OpenDosFile would succeed, without keeping the file open.
inline bool DosFileReadable(std::string_view name) {
  return !WhyUnreadable(name).has_value();
}
// The file's first `limit` bytes (all of it when it is shorter) in one read; nullopt when it cannot be
// opened or read.
std::optional<std::vector<uint8_t>> ReadDosFile(std::string_view name, std::size_t limit);

}  // namespace kelpy::host
