// Decoding and showing a full-screen 256-colour PCX: the pictures of a presentation appear at once.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "gfx/gfx.h"
#include "gfx/picture.h"
#include "picture_files.h"

namespace {

kelpy::pictures::Image Photo() {
  kelpy::pictures::Image image{640, 480, {}, {}};
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      image.pixels.push_back(static_cast<uint8_t>((x / 3 + y / 2 + (x * y) % 5) % 256));
  for (uint32_t i = 0; i < 256; ++i) image.palette.push_back(i << 16 | (255 - i) << 8 | (i * 7 % 256));
  return image;
}

const std::vector<uint8_t>& PhotoPcx() {
  static const std::vector<uint8_t> bytes = kelpy::pictures::EncodePcx(Photo(), {});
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

void ShowPcx640x480(benchmark::State& state) {
  const auto path = std::filesystem::temp_directory_path() / "kelpy_bench_photo.pcx";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(PhotoPcx().data()),
             static_cast<std::streamsize>(PhotoPcx().size()));
  kelpy::GfxSetDisplay(kelpy::Display::Svga);
  kelpy::GfxSetMode(25);
  for (auto _ : state) benchmark::DoNotOptimize(kelpy::GfxShowPcx(path.string(), 0));
  std::filesystem::remove(path);
}
BENCHMARK(ShowPcx640x480)->Unit(benchmark::kMillisecond);

}  // namespace
