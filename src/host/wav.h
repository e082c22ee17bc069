// A 16-bit mono WAV file written as the sound is made; its sizes are filled in when it is finished.
// The first write that fails is said on stderr (the run then exits with 1) and ends the recording.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace kelpy::host::detail {

class WavWriter {
 public:
  bool Open(const std::string& path, int sample_rate);
  void Append(const int16_t* samples, std::size_t count);
  // Writes the header with the final sizes and closes the file; nothing when it is not open.
  void Finish();
  bool IsOpen() const { return file_ != nullptr; }

 private:
  bool WriteHeader();
  void Fail(int error);

  std::FILE* file_ = nullptr;
  std::string path_;
  int sample_rate_ = 0;
  uint32_t data_bytes_ = 0;
};

}  // namespace kelpy::host::detail
