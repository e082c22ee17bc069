// The graphics kit's primitives, each on a 640x480 page of mode 18 (256 colours where that matters).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "gfx/gfx.h"

namespace kelpy {
namespace {

void Mode(int mode) {
  GfxSetDisplay(Display::Svga);
  GfxSetMode(mode);
  GfxSetColor(15);
}

void BM_Line(benchmark::State& state) {
  Mode(18);
  int i = 0;
  for (auto _ : state) {
    GfxMove(0, i % 480);
    GfxDrawTo(639, 479 - i % 480);
    ++i;
  }
}
BENCHMARK(BM_Line);

void BM_LineMostlyOffScreen(benchmark::State& state) {
  Mode(18);
  for (auto _ : state) {
    GfxMove(-2000000000, -1000000000);
    GfxDrawTo(2000000000, 1000000000);
  }
}
BENCHMARK(BM_LineMostlyOffScreen);

void BM_DashedLine(benchmark::State& state) {
  Mode(18);
  for (auto _ : state) {
    GfxMove(0, 0);
    GfxDashTo(639, 479, 0xF0F0);
  }
}
BENCHMARK(BM_DashedLine);

void BM_FullScreenRect(benchmark::State& state) {
  Mode(18);
  for (auto _ : state) {
    GfxRect(0, 639, 0, 479);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullScreenRect);

void BM_XorBox(benchmark::State& state) {
  Mode(18);
  GfxSetBoxDepth(3, 3);
  for (auto _ : state) GfxXorBox(10, 629, 10, 469);
}
BENCHMARK(BM_XorBox);

void BM_Circle(benchmark::State& state) {
  Mode(18);
  GfxMove(320, 240);
  for (auto _ : state) GfxCircle(static_cast<int>(state.range(0)));
}
BENCHMARK(BM_Circle)->Arg(10)->Arg(200)->Arg(2000000000);

void BM_PaintFullScreen(benchmark::State& state) {
  Mode(18);
  int colour = 1;
  for (auto _ : state) {
    GfxSetColor(colour);
    GfxPaint(320, 240);
    colour = colour % 15 + 1;
  }
}
BENCHMARK(BM_PaintFullScreen);

void BM_PaintMaze(benchmark::State& state) {
  Mode(18);
  for (int y = 2; y < 478; y += 4) GfxRect(y % 8 == 2 ? 0 : 2, y % 8 == 2 ? 637 : 639, y, y + 1);
  int colour = 2;
  for (auto _ : state) {
    GfxSetColor(colour);
    GfxPaint(0, 0);
    colour = colour == 2 ? 3 : 2;
  }
}
BENCHMARK(BM_PaintMaze);

void BM_TextLine(benchmark::State& state) {
  Mode(18);
  const char line[] = "The quick brown fox jumps over the lazy dog, 0123456789 times.";
  for (auto _ : state) {
    GfxMove(0, 100);
    GfxText(line, sizeof line - 1);
  }
}
BENCHMARK(BM_TextLine);

void BM_GetPutImage(benchmark::State& state) {
  Mode(25);
  std::vector<uint8_t> block(GfxImageSize(200, 150));
  for (auto _ : state) {
    GfxMove(100, 249);
    GfxGetImage(block, 200, 150);
    GfxMove(300, 400);
    GfxPutImage(block, 200, 150);
  }
}
BENCHMARK(BM_GetPutImage);

// What a typical screen draws: a background, a framed box, a few lines, circles, a fill and text.
void BM_FrameBuild(benchmark::State& state) {
  Mode(18);
  for (auto _ : state) {
    GfxSetColor(1);
    GfxRect(0, 639, 0, 479);
    GfxSetColor(7);
    GfxSetBoxDepth(2, 2);
    GfxBox(40, 600, 40, 440);
    GfxSetColor(14);
    for (int i = 0; i < 20; ++i) {
      GfxMove(50, 60 + i * 18);
      GfxDrawTo(590, 70 + i * 18);
    }
    GfxSetColor(12);
    GfxMove(320, 240);
    for (int r = 30; r < 34; ++r) GfxCircle(r);
    GfxSetColor(4);
    GfxPaint(320, 240);
    GfxSetColor(15);
    GfxJustify(0, 0);
    GfxMove(320, 100);
    GfxText("A presentation screen", 21);
  }
}
BENCHMARK(BM_FrameBuild);

}  // namespace
}  // namespace kelpy
