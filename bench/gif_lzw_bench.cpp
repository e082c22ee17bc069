// The GIF recorder's LZW coder over a full 640x480 frame, as a recording codes the first picture of
// each screen: one of 16 colours as presentations draw them (bands, boxes, lines of text, a dithered
// fill), and a photo-like one of 256 (a gradient under noise); and over the changes a recording codes
// most: text scrolled up a line, each pixel that did not change transparent or drawn as it was, and a
// step of a fade of 256 colours, its recoloured pixels sent and the others transparent or drawn.
// Beside them, memcpy of the same bytes.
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

// Lines of white text on black, of glyphs eight pixels square.
std::vector<uint8_t> Text(unsigned seed) {
  std::vector<uint8_t> frame(kWidth * kHeight);
  std::mt19937 random(seed);
  std::array<std::array<uint8_t, 8>, 40> glyphs;
  for (auto& glyph : glyphs)
    for (auto& row : glyph) row = static_cast<uint8_t>(random() & random() & 0x7e);
  for (int line = 0; line < kHeight / 16; ++line) {
    const int length = static_cast<int>(random() % 80);
    for (int column = 0; column < length; ++column) {
      if (random() % 6 == 0) continue;
      const auto& glyph = glyphs[random() % glyphs.size()];
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          if (glyph[y] >> x & 1) frame[(line * 16 + y) * kWidth + column * 8 + x] = 15;
    }
  }
  return frame;
}

// A change as the recorder codes it: pixels that stay as `before` showed them `transparent` in the
// values, and drawn as they are in the choices.
struct Change {
  std::vector<uint8_t> values, others;
};

Change ChangeOf(const std::vector<uint8_t>& before, const std::vector<uint8_t>& now, uint8_t transparent) {
  Change change{now, now};
  for (std::size_t i = 0; i < now.size(); ++i)
    if (now[i] == before[i]) change.values[i] = transparent;
  return change;
}

Change TextScrolled() {
  const std::vector<uint8_t> before = Text(2);
  std::vector<uint8_t> now(before.begin() + 16 * kWidth, before.end());
  const std::vector<uint8_t> last = Text(3);
  now.insert(now.end(), last.begin(), last.begin() + 16 * kWidth);
  return ChangeOf(before, now, 1);
}

// A sky of one index a row over 150 rows, a disc before it, bands of boxes below, and a line of text:
// a step of a fade recolours the sky and the disc, so those are sent and the rest is not.
Change FadeStep() {
  std::vector<uint8_t> frame(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const int dx = x - 320, dy = y - 260;
      uint8_t index = static_cast<uint8_t>(40 + y * 150 / kHeight);
      if (dx * dx + dy * dy < 90 * 90 && y < 260) index = 200;
      if (y >= 260) index = static_cast<uint8_t>(1 + x / 40 + (y - 260) / 16 % 2 * 16);
      if (y >= 440 && y < 448 && x % 8 < 5) index = 255;
      frame[y * kWidth + x] = index;
    }
  Change change{frame, frame};
  for (std::size_t i = 0; i < frame.size(); ++i)
    if (frame[i] < 40 || frame[i] == 255) change.values[i] = 0;
  return change;
}

void Compress(benchmark::State& state, const std::vector<uint8_t>& frame, int code_size,
              const uint8_t* others = nullptr) {
  kelpy::host::detail::LzwEncoder encoder;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto& code = encoder.Compress(frame.data(), frame.size(), code_size, others);
    bytes = code.size();
    benchmark::DoNotOptimize(code.data());
    benchmark::ClobberMemory();
  }
  state.counters["code_bytes"] = static_cast<double>(bytes);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * frame.size()));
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

void LzwCompressTextScrolled(benchmark::State& state) {
  static const Change change = TextScrolled();
  Compress(state, change.values, 4, change.others.data());
}
BENCHMARK(LzwCompressTextScrolled)->Unit(benchmark::kMicrosecond);

void LzwCompressFadeStep(benchmark::State& state) {
  static const Change change = FadeStep();
  Compress(state, change.values, 8, change.others.data());
}
BENCHMARK(LzwCompressFadeStep)->Unit(benchmark::kMicrosecond);

// The reference: the frame's bytes copied, a pass over the same memory.
void ReferenceMemcpyFrame(benchmark::State& state) {
  static const std::vector<uint8_t> frame = Presentation();
  std::vector<uint8_t> copy(frame.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), frame.data(), frame.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * frame.size()));
}
BENCHMARK(ReferenceMemcpyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
