// The graphics kit's primitives, each on a 640x480 page of mode 18 (256 colours where that matters),
// and beside them the plain loops they are measured against (the Reference benchmarks), compiled here
// with the same flags: memset and memcpy of the same bytes, a textbook Bresenham loop, a glyph blit
// without clipping, a row-wise memcpy. Each reference's buffers escape (DoNotOptimize of their
// address) and each iteration ends in ClobberMemory, so no write of either side can be dropped.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/rom_font.h"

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

constexpr int kWidth = 640, kHeight = 480;
constexpr std::size_t kScreenBytes = std::size_t{kWidth} * kHeight;

void BM_FullScreenRect(benchmark::State& state) {
  Mode(25);
  for (auto _ : state) {
    GfxRect(0, 639, 0, 479);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kScreenBytes);
}
BENCHMARK(BM_FullScreenRect);

void BM_ReferenceMemsetScreen(benchmark::State& state) {
  std::vector<uint8_t> page(kScreenBytes);
  benchmark::DoNotOptimize(page.data());  // the page escapes, so ClobberMemory keeps every write
  uint8_t colour = 1;
  for (auto _ : state) {
    std::memset(page.data(), colour++, page.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kScreenBytes);
}
BENCHMARK(BM_ReferenceMemsetScreen);

void BM_FullScreenPut(benchmark::State& state) {
  Mode(25);
  std::vector<uint8_t> block(GfxImageSize(kWidth, kHeight));
  GfxMove(0, kHeight - 1);
  GfxGetImage(block, kWidth, kHeight);
  for (std::size_t i = 8; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7);
  for (auto _ : state) {
    GfxPutImage(block, kWidth, kHeight);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kScreenBytes);
}
BENCHMARK(BM_FullScreenPut);

void BM_PageCopy(benchmark::State& state) {
  Mode(25);
  GfxRect(0, 639, 0, 479);
  for (auto _ : state) {
    GfxCopyPage(0, 1);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kScreenBytes);
}
BENCHMARK(BM_PageCopy);

// Two pages in one buffer, the second half a memory page off the first. Two vectors of their own lie
// 16 bytes apart below 4096, so that each load of the copy looks like one to the page just stored
// (4K aliasing), which slows memcpy by a fifth to a third and would flatter the kit.
void BM_ReferenceMemcpyScreen(benchmark::State& state) {
  static_assert(kScreenBytes % 4096 == 0);
  std::vector<uint8_t> buffer(2 * kScreenBytes + 2048, 3);
  uint8_t* from = buffer.data();
  uint8_t* to = from + kScreenBytes + 2048;
  benchmark::DoNotOptimize(from);
  benchmark::DoNotOptimize(to);
  for (auto _ : state) {
    std::memcpy(to, from, kScreenBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kScreenBytes);
}
BENCHMARK(BM_ReferenceMemcpyScreen);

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
  Mode(25);
  int colour = 1;
  for (auto _ : state) {
    GfxSetColor(colour);
    GfxPaint(320, 240);
    colour = colour % 15 + 1;
  }
  state.SetBytesProcessed(state.iterations() * kScreenBytes);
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

// 1000 lines between points spread over the screen, in every direction.
struct Segment {
  int x0, y0, x1, y1;
};

const std::vector<Segment>& Segments() {
  static const std::vector<Segment> segments = [] {
    std::vector<Segment> all;
    uint32_t seed = 12345;
    auto next = [&seed](int range) {
      seed = seed * 1103515245 + 12345;
      return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
    };
    for (int i = 0; i < 1000; ++i) all.push_back({next(kWidth), next(kHeight), next(kWidth), next(kHeight)});
    return all;
  }();
  return segments;
}

void BM_Lines1000(benchmark::State& state) {
  Mode(25);
  for (auto _ : state) {
    for (const Segment& s : Segments()) {
      GfxMove(s.x0, s.y0);
      GfxDrawTo(s.x1, s.y1);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Lines1000);

void PlainLine(uint8_t* page, int x0, int y0, int x1, int y1, uint8_t colour) {
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  for (int error = dx + dy;;) {
    page[y0 * kWidth + x0] = colour;
    if (x0 == x1 && y0 == y1) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

void BM_ReferencePlainBresenham1000(benchmark::State& state) {
  std::vector<uint8_t> page(kScreenBytes);
  benchmark::DoNotOptimize(page.data());
  for (auto _ : state) {
    for (const Segment& s : Segments()) PlainLine(page.data(), s.x0, s.y0, s.x1, s.y1, 15);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ReferencePlainBresenham1000);

constexpr char kTextLine[] = "The quick brown fox jumps over the lazy dog, 0123456789 times.";
constexpr int kTextLength = sizeof kTextLine - 1;

void BM_TextLine(benchmark::State& state) {
  Mode(18);
  for (auto _ : state) {
    GfxMove(0, 100);
    GfxText(kTextLine, kTextLength);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTextLength);
}
BENCHMARK(BM_TextLine);

// The same 8x16 glyphs set into a plain page: no justification, no clipping, no mode.
void BM_ReferencePlainGlyphBlit(benchmark::State& state) {
  std::vector<uint8_t> page(kScreenBytes);
  benchmark::DoNotOptimize(page.data());
  for (auto _ : state) {
    for (int i = 0; i < kTextLength; ++i) {
      const auto rows = kelpy::gfx::RomGlyph(16, static_cast<uint8_t>(kTextLine[i]));
      for (int r = 0; r < 16; ++r) {
        uint8_t* row = page.data() + (85 + r) * kWidth + i * 8;
        for (int c = 0; c < 8; ++c) {
          if (rows[r] & (0x80 >> c)) row[c] = 15;
        }
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTextLength);
}
BENCHMARK(BM_ReferencePlainGlyphBlit);

void BM_GetPutImage(benchmark::State& state) {
  Mode(25);
  std::vector<uint8_t> block(GfxImageSize(200, 150));
  for (auto _ : state) {
    GfxMove(100, 249);
    GfxGetImage(block, 200, 150);
    GfxMove(300, 400);
    GfxPutImage(block, 200, 150);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GetPutImage);

// The same block out of a page and into it again, a row at a time.
void BM_ReferenceRowwiseMemcpy200x150(benchmark::State& state) {
  std::vector<uint8_t> page(kScreenBytes, 5), block(200 * 150);
  benchmark::DoNotOptimize(page.data());
  benchmark::DoNotOptimize(block.data());
  for (auto _ : state) {
    for (int r = 0; r < 150; ++r)
      std::memcpy(block.data() + r * 200, page.data() + (100 + r) * kWidth + 100, 200);
    for (int r = 0; r < 150; ++r)
      std::memcpy(page.data() + (251 + r) * kWidth + 300, block.data() + r * 200, 200);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ReferenceRowwiseMemcpy200x150);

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
