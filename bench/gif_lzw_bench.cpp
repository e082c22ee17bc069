// The GIF recorder's LZW coder over a full 640x480 frame, as a recording codes the first picture of
// each screen: one of 16 colours as presentations draw them (bands, boxes, lines of text, a dithered
// fill), and a photo-like one of 256 (a gradient under noise). Beside it, memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "host/gif_lzw.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

std::vector<uint8_t> Presentation() {
  std::vector<uint8_t> frame(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) frame[y * kWidth + x] = static_cast<uint8_t>(1 + y / 60);
  std::mt19937 random(1);
  for (int box = 0; box < 6; ++box) {
    const int left = static_cast<int>(random() % 500), top = static_cast<int>(random() % 380);
    const auto colour = static_cast<uint8_t>(random() % 16);
    for (int y = top; y < top + 90; ++y)
      for (int x = left; x < left + 130; ++x) frame[y * kWidth + x] = colour;
  }
  std::array<std::array<uint8_t, 8>, 26> glyphs;
  for (auto& glyph : glyphs)
    for (auto& row : glyph) row = static_cast<uint8_t>(random() & random() & 0x7e);
  for (int line = 0; line < 20; ++line)
    for (int column = 4; column < 76; ++column) {
      if (random() % 6 == 0) continue;
      const auto& glyph = glyphs[random() % glyphs.size()];
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          if (glyph[y] >> x & 1) frame[(80 + line * 16 + y) * kWidth + column * 8 + x] = 15;
    }
  for (int y = 400; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) frame[y * kWidth + x] = static_cast<uint8_t>((x + y) % 2 ? 7 : 8);
  return frame;
}

std::vector<uint8_t> Photo() {
  std::vector<uint8_t> frame(kWidth * kHeight);
  uint32_t seed = 1;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      seed = seed * 1103515245 + 12345;
      const int noise = static_cast<int>(seed >> 16) % 9 - 4;
      frame[y * kWidth + x] = static_cast<uint8_t>((x * 3 + y * 2) / 8 + noise);
    }
  return frame;
}

void Compress(benchmark::State& state, const std::vector<uint8_t>& frame, int code_size) {
  kelpy::host::detail::LzwEncoder encoder;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto& code = encoder.Compress(frame.data(), frame.size(), code_size);
    bytes = code.size();
    benchmark::DoNotOptimize(code.data());
    benchmark::ClobberMemory();
  }
  state.counters["code_bytes"] = static_cast<double>(bytes);
}

void LzwCompress16Colours(benchmark::State& state) {
  static const std::vector<uint8_t> frame = Presentation();
  Compress(state, frame, 4);
}
BENCHMARK(LzwCompress16Colours)->Unit(benchmark::kMicrosecond);

void LzwCompress256Colours(benchmark::State& state) {
  static const std::vector<uint8_t> frame = Photo();
  Compress(state, frame, 8);
}
BENCHMARK(LzwCompress256Colours)->Unit(benchmark::kMicrosecond);

// The reference: the frame's bytes copied, a pass over the same memory.
void ReferenceMemcpyFrame(benchmark::State& state) {
  static const std::vector<uint8_t> frame = Presentation();
  std::vector<uint8_t> copy(frame.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), frame.data(), frame.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ReferenceMemcpyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
