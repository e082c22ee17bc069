#include "host/wav.h"

#include <array>
#include <limits>

namespace kelpy::host::detail {

namespace {

constexpr uint32_t kHeaderBytes = 44;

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
  Finish();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return false;
  sample_rate_ = sample_rate;
  data_bytes_ = 0;
  WriteHeader();
  return true;
}

void WavWriter::WriteHeader() {
  std::array<uint8_t, kHeaderBytes> header{};
  uint8_t* at = header.data();
  PutTag(at, "RIFF");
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
  std::fwrite(header.data(), 1, header.size(), file_);
}

void WavWriter::Append(const int16_t* samples, std::size_t count) {
  if (!file_) return;
  // A RIFF file cannot grow past 4 GiB: the recording stops there rather than wrap its sizes.
  const uint32_t room = (std::numeric_limits<uint32_t>::max() - kHeaderBytes - data_bytes_) / 2;
  if (count > room) count = room;
  std::array<uint8_t, 2> bytes{};
  for (std::size_t i = 0; i < count; ++i) {
    const auto value = static_cast<uint16_t>(samples[i]);
    bytes = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    std::fwrite(bytes.data(), 1, bytes.size(), file_);
  }
  data_bytes_ += static_cast<uint32_t>(count * 2);
}

void WavWriter::Finish() {
  if (!file_) return;
  std::fseek(file_, 0, SEEK_SET);
  WriteHeader();
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace kelpy::host::detail
