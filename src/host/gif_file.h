// The recording's file: giflib writes the blocks of the GIF around the codes our coder makes, into a
// buffer of ours that goes to the file in large writes rather than one for each block of 255 bytes.
// Not for two threads at once.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct GifFileType;

namespace kelpy::host::detail {

// An image's code and the table it was coded for.
struct CodedImage {
  int table_size = 0;
  int transparent = -1;  // -1: none
  std::vector<uint8_t> code;
};

// Where an image lies on the canvas.
struct ImagePlace {
  int left = 0, top = 0, width = 0, height = 0;
};

using ColourTable = std::array<uint32_t, 256>;  // 0xRRGGBB

class GifFile {
 public:
  GifFile() = default;
  GifFile(const GifFile&) = delete;
  GifFile& operator=(const GifFile&) = delete;
  ~GifFile();

  // Creates the file; false when it cannot be.
  bool Open(const std::string& path);
  // The canvas and the file's own colour table, the first `table_size` of `table` (none when 0): an
  // image whose table is the same goes without one of its own.
  void WriteHeader(int width, int height, const ColourTable& table, int table_size);
  // The image shown for `delay` centiseconds, in the first coded.table_size colours of `table`.
  void WriteImage(const ImagePlace& place, const ColourTable& table, int delay, const CodedImage& coded);
  // The picture held for `delay` centiseconds more.
  void WriteHold(int delay);
  // Completes the file and closes it; false when this or any write before failed.
  bool Close();
  bool Failed() const { return failed_; }

 private:
  static int Output(GifFileType* gif, const uint8_t* bytes, int count);
  bool Flush();
  void WriteControl(int delay, int transparent);
  void Fail();

  GifFileType* gif_ = nullptr;
  int fd_ = -1;
  bool failed_ = false;
  std::vector<uint8_t> buffer_;
  std::vector<uint32_t> global_table_;
};

}  // namespace kelpy::host::detail
