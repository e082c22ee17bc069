// Decoding and showing a full-screen 256-colour PCX: the pictures of a presentation appear at once.
// The picture is photo-like (a gradient under noise, so few runs); KELPY_BENCH_PCX names a file to
// use instead, which bench/pcx_against_pillow.sh sets to time the same file as another decoder.
// Beside the decoder, a plain run-length loop over the same bytes, compiled here with the same flags.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "gfx/gfx.h"
#include "gfx/picture.h"
#include "picture_files.h"

namespace {

kelpy::pictures::Image Photo() {
  kelpy::pictures::Image image{640, 480, {}, {}};
  uint32_t seed = 1;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      seed = seed * 1103515245 + 12345;
      const int noise = static_cast<int>(seed >> 16) % 9 - 4;
      image.pixels.push_back(static_cast<uint8_t>((x * 3 + y * 2) / 8 + noise));
    }
  for (uint32_t i = 0; i < 256; ++i) image.palette.push_back(i << 16 | (255 - i) << 8 | (i * 7 % 256));
  return image;
}

const char* GivenFile() {
  return std::getenv("KELPY_BENCH_PCX");
}

const std::vector<uint8_t>& PhotoPcx() {
  static const std::vector<uint8_t> bytes = [] {
    if (GivenFile() == nullptr) return kelpy::pictures::EncodePcx(Photo(), {});
    std::ifstream in(GivenFile(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  return bytes;
}

void DecodePcx640x480(benchmark::State& state) {
  const auto& bytes = PhotoPcx();
  const kelpy::gfx::PictureSink sink{
      .begin = [](const kelpy::gfx::Picture&) {},
      .row = [](int32_t, std::span<const uint8_t> indices) { benchmark::DoNotOptimize(indices.data()); },
  };
  for (auto _ : state) benchmark::DoNotOptimize(kelpy::gfx::DecodePcx(bytes, sink));
}
BENCHMARK(DecodePcx640x480)->Unit(benchmark::kMillisecond);

// The reference: a textbook run-length loop over the same bytes, a byte at a time, each row handed on
// as the decoder hands its rows to the sink (8-bit, one-plane pictures only).
void ReferencePlainPcxRle640x480(benchmark::State& state) {
  const auto& bytes = PhotoPcx();
  if (bytes.size() < 128 || bytes[3] != 8 || bytes[65] != 1) {
    state.SkipWithError("the reference reads 8-bit one-plane pictures only");
    return;
  }
  const std::size_t width = static_cast<std::size_t>(bytes[66] | bytes[67] << 8);
  const int height = (bytes[10] | bytes[11] << 8) - (bytes[6] | bytes[7] << 8) + 1;
  const std::size_t end = bytes.size() - 769;
  std::vector<uint8_t> row(width);
  benchmark::DoNotOptimize(row.data());
  for (auto _ : state) {
    std::size_t at = 128;
    for (int y = 0; y < height; ++y) {
      std::size_t filled = 0;
      while (filled < width && at < end) {
        const uint8_t byte = bytes[at++];
        if (byte < 0xC0) {
          row[filled++] = byte;
          continue;
        }
        const uint8_t value = at < end ? bytes[at++] : 0;
        for (int n = byte & 0x3F; n > 0 && filled < width; --n) row[filled++] = value;
      }
      benchmark::ClobberMemory();
    }
  }
}
BENCHMARK(ReferencePlainPcxRle640x480)->Unit(benchmark::kMillisecond);

// The kit's part of showing it, from the file's bytes in memory to the pixels on the page.
void ShowPcxBytes640x480(benchmark::State& state) {
  kelpy::GfxSetDisplay(kelpy::Display::Svga);
  kelpy::GfxSetMode(25);
  for (auto _ : state)
    benchmark::DoNotOptimize(kelpy::gfx::ShowPictureBytes(PhotoPcx(), 0, kelpy::gfx::DecodePcx));
}
BENCHMARK(ShowPcxBytes640x480)->Unit(benchmark::kMillisecond);

// From the file's name to the pixels on the page: opening, reading, decoding and drawing.
void ShowPcx640x480(benchmark::State& state) {
  const auto written = std::filesystem::temp_directory_path() / "kelpy_bench_photo.pcx";
  if (GivenFile() == nullptr) {
    std::ofstream(written, std::ios::binary)
        .write(reinterpret_cast<const char*>(PhotoPcx().data()),
               static_cast<std::streamsize>(PhotoPcx().size()));
  }
  const std::string path = GivenFile() != nullptr ? GivenFile() : written.string();
  kelpy::GfxSetDisplay(kelpy::Display::Svga);
  kelpy::GfxSetMode(25);
  for (auto _ : state) benchmark::DoNotOptimize(kelpy::GfxShowPcx(path, 0));
  if (GivenFile() == nullptr) std::filesystem::remove(written);
}
BENCHMARK(ShowPcx640x480)->Unit(benchmark::kMillisecond);

}  // namespace
