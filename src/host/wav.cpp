/*
 * Streams 16-bit mono samples to disk behind a 44-byte header whose sizes are known only at the
 * end. Open writes that header with a zero data size, Append adds samples and counts their bytes,
 * and Finish rewinds to write it again with the total. A null file_ marks the closed state, in
 * which Append and Finish do nothing.
 */
#include "host/wav.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include "host/output_file.h"
#include "host/state.h"

namespace kelpy::host::detail {

namespace {

constexpr uint32_t kHeaderBytes = 44;

// Low byte first, whatever the host's byte order; `at` is a reference, so consecutive calls fill
// the header in sequence.
void Put16(uint8_t*& at, uint32_t value) {
  *at++ = static_cast<uint8_t>(value);
  *at++ = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t*& at, uint32_t value) {
  Put16(at, value & 0xFFFF);
  Put16(at, value >> 16);
}

void PutTag(uint8_t*& at, const char* tag) {
  for (int i = 0; i < 4; ++i) *at++ = static_cast<uint8_t>(tag[i]);
}

}  // namespace

bool WavWriter::Open(const std::string& path, int sample_rate) {
  // Ends an earlier recording while its path and byte count still stand.
  Finish();
  std::string reason;
  file_ = OpenOutputStream(path, OutputMode::Replace, reason);
  if (!file_) return false;
  path_ = path;
  sample_rate_ = sample_rate;
  data_bytes_ = 0;
  // A failure here still returns true: Fail has reported it and closed the file.
  if (!WriteHeader()) Fail(errno);
  return true;
}

void WavWriter::Fail(int error) {
  // An error of 0 is reported as EIO.
  ReportFailure("cannot write the audio file " + path_ + ": " + std::strerror(error ? error : EIO));
  std::fclose(file_);
  file_ = nullptr;
}

bool WavWriter::WriteHeader() {
  std::array<uint8_t, kHeaderBytes> header{};
  uint8_t* at = header.data();
  PutTag(at, "RIFF");
  // Counts what follows this field: 1000 samples give 2000 data bytes and 2036 here.
  Put32(at, kHeaderBytes - 8 + data_bytes_);
  PutTag(at, "WAVE");
  PutTag(at, "fmt ");
  Put32(at, 16);
  Put16(at, 1);  // PCM
  Put16(at, 1);  // mono
  Put32(at, static_cast<uint32_t>(sample_rate_));
  Put32(at, static_cast<uint32_t>(sample_rate_) * 2);
  Put16(at, 2);
  Put16(at, 16);
  PutTag(at, "data");
  Put32(at, data_bytes_);
  return std::fwrite(header.data(), 1, header.size(), file_) == header.size();
}

void WavWriter::Append(const int16_t* samples, std::size_t count) {
  if (!file_) return;
  // A RIFF file cannot grow past 4 GiB: the recording stops there rather than wrap its sizes.
  const uint32_t room = (std::numeric_limits<uint32_t>::max() - kHeaderBytes - data_bytes_) / 2;
  if (count > room) count = room;
  std::vector<uint8_t> bytes(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    // Through unsigned, -2 becomes 0xFFFE and is stored as FE FF.
    const auto value = static_cast<uint16_t>(samples[i]);
    bytes[2 * i] = static_cast<uint8_t>(value);
    bytes[2 * i + 1] = static_cast<uint8_t>(value >> 8);
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) return Fail(errno);
  data_bytes_ += static_cast<uint32_t>(count * 2);
}

// A device that cannot seek (a terminal) keeps the header as first written; a file must take the sizes.
void WavWriter::Finish() {
  if (!file_) return;
  if (std::fflush(file_) != 0) return Fail(errno);
  if (std::fseek(file_, 0, SEEK_SET) == 0) {
    if (!WriteHeader()) return Fail(errno);
  } else if (errno != ESPIPE) {
    return Fail(errno);
  }
  const bool closed = std::fclose(file_) == 0;
  // Saved before later calls can change errno.
  const int error = errno;
  file_ = nullptr;
  if (!closed) ReportFailure("cannot write the audio file " + path_ + ": " + std::strerror(error));
}

}  // namespace kelpy::host::detail
