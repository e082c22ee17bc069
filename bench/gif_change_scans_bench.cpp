// The GIF recorder's passes over a change's pixels, plain and wide, on the change a recording takes most:
// a window of text in 16 colours scrolled up five lines of pixels, 527 x 138 of a 640 x 200 picture, as
// the demo's Live Text scrolls. Take copies the rectangle now and marks what differs from the picture
// written; FindShown finds the indices its changed pixels show; Split makes its two versions for the
// coder and counts their runs. Beside them, memcpy of the rectangle's rows. TakeInto takes the change
// into a buffer that a coding thread has read, as the recorder does: given back as the thread left it,
// or put out of the caches first, as the recorder's pool has it.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "host/gif_change_scans.h"
#include "host/processor.h"

namespace {

using kelpy::host::detail::ChangeScans;
using kelpy::host::detail::DifferBytes;

constexpr std::size_t kPitch = 640, kRows = 200;
constexpr std::size_t kLeft = 40, kTop = 24, kWidth = 527, kHeight = 138, kCount = kWidth * kHeight;

// Lines of glyphs in colour 15 on a background of 1, every 10 rows of pixels, `shift` rows up.
std::vector<uint8_t> Window(int shift) {
  std::vector<uint8_t> picture(kPitch * kRows, 1);
  std::mt19937 random(5);
  for (std::size_t line = 0; line * 10 < kRows + 10; ++line)
    for (std::size_t column = 0; column < kPitch / 8; ++column) {
      const auto glyph = random();
      for (std::size_t y = 0; y < 8; ++y) {
        const auto row = static_cast<long>(line * 10 + y) - shift;
        if (row < static_cast<long>(kTop) || row >= static_cast<long>(kTop + kHeight)) continue;
        for (std::size_t x = 0; x < 8; ++x)
          if (glyph >> ((y * 8 + x) % 32) & 1)
            picture[static_cast<std::size_t>(row) * kPitch + column * 8 + x] = 15;
      }
    }
  return picture;
}

struct Scroll {
  std::vector<uint8_t> latest = Window(5), written = Window(0);
  std::vector<uint8_t> now = std::vector<uint8_t>(kCount),
                       differs = std::vector<uint8_t>(DifferBytes(kCount));
  std::vector<uint8_t> transparent_or = std::vector<uint8_t>(kCount), drawn_or = std::vector<uint8_t>(kCount);
};

const ChangeScans* ScansOf(bool wide) {
  return wide ? kelpy::host::detail::WideScans() : &kelpy::host::detail::PlainScans();
}

void Take(benchmark::State& state, bool wide) {
  const ChangeScans* scans = ScansOf(wide);
  if (!scans) return state.SkipWithError("this processor has no AVX2");
  Scroll scroll;
  const std::size_t from = kTop * kPitch + kLeft;
  // After the first take the picture written shows what the latest does: each pass does the same work
  // whatever differs.
  for (auto _ : state) {
    scans->take(scroll.latest.data() + from, scroll.written.data() + from, kPitch, kWidth, kHeight,
                scroll.now.data(), scroll.differs.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCount));
}

// The change taken once, as the coding thread gets it.
Scroll Taken() {
  Scroll scroll;
  const std::size_t from = kTop * kPitch + kLeft;
  kelpy::host::detail::PlainScans().take(scroll.latest.data() + from, scroll.written.data() + from, kPitch,
                                         kWidth, kHeight, scroll.now.data(), scroll.differs.data());
  return scroll;
}

void FindShown(benchmark::State& state, bool wide) {
  const ChangeScans* scans = ScansOf(wide);
  if (!scans) return state.SkipWithError("this processor has no AVX2");
  const Scroll scroll = Taken();
  const kelpy::host::detail::IndexFlags none = {};
  for (auto _ : state) {
    const auto shown = scans->find_shown(scroll.now.data(), scroll.differs.data(), kCount, none);
    benchmark::DoNotOptimize(shown);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCount));
}

void Split(benchmark::State& state, bool wide) {
  const ChangeScans* scans = ScansOf(wide);
  if (!scans) return state.SkipWithError("this processor has no AVX2");
  Scroll scroll = Taken();
  const kelpy::host::detail::IndexFlags none = {};
  for (auto _ : state) {
    const auto runs = scans->split(scroll.now.data(), scroll.differs.data(), kCount, none, 0, 15,
                                   scroll.transparent_or.data(), scroll.drawn_or.data());
    benchmark::DoNotOptimize(runs);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCount));
}

// Each take goes into the next of a few buffers, which another thread then reads through, as a coding
// thread reads the change it codes, and evicts from the caches when `evicted`; the take waits for that.
void TakeInto(benchmark::State& state, bool evicted) {
  const ChangeScans& scans = kelpy::host::detail::Scans();
  Scroll scroll;
  constexpr int kBuffers = 4;
  std::vector<std::vector<uint8_t>> nows(kBuffers, std::vector<uint8_t>(kCount)),
      differs(kBuffers, std::vector<uint8_t>(DifferBytes(kCount)));
  std::atomic<int> taken{-1}, read{-1};
  std::thread coder([&] {
    uint64_t sum = 0;
    for (int next = 0;; ++next) {
      int at;
      while ((at = taken.load(std::memory_order_acquire)) < next)
        if (at == -2) {
          benchmark::DoNotOptimize(sum);
          return;
        }
      const auto& now = nows[next % kBuffers];
      for (std::size_t i = 0; i < now.size(); i += 64) sum += now[i];
      if (evicted) {
        kelpy::host::EvictFromCaches(now.data(), now.size());
        kelpy::host::EvictFromCaches(differs[next % kBuffers].data(), differs[next % kBuffers].size());
      }
      read.store(next, std::memory_order_release);
    }
  });
  const std::size_t from = kTop * kPitch + kLeft;
  int next = 0;
  for (auto _ : state) {
    scans.take(scroll.latest.data() + from, scroll.written.data() + from, kPitch, kWidth, kHeight,
               nows[next % kBuffers].data(), differs[next % kBuffers].data());
    benchmark::ClobberMemory();
    state.PauseTiming();
    taken.store(next, std::memory_order_release);
    while (read.load(std::memory_order_acquire) < next) {
    }
    ++next;
    state.ResumeTiming();
  }
  taken.store(-2, std::memory_order_release);
  coder.join();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCount));
}

BENCHMARK_CAPTURE(TakeInto, ReadElsewhere, false)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(TakeInto, ReadElsewhereAndEvicted, true)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(Take, Plain, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Take, Wide, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FindShown, Plain, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FindShown, Wide, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Split, Plain, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Split, Wide, true)->Unit(benchmark::kMicrosecond);

// The reference: the rectangle's rows copied out, a pass over the same memory.
void ReferenceMemcpyRows(benchmark::State& state) {
  Scroll scroll;
  for (auto _ : state) {
    for (std::size_t y = 0; y < kHeight; ++y)
      std::memcpy(scroll.now.data() + y * kWidth, scroll.latest.data() + (kTop + y) * kPitch + kLeft, kWidth);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCount));
}
BENCHMARK(ReferenceMemcpyRows)->Unit(benchmark::kMicrosecond);

}  // namespace
