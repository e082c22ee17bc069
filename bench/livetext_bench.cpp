// The Live Text window over a 1 GB file: opening it, jumping to its end and back, and paging, each
// reading one window's worth at most, so each takes the same time whatever the file's size. The file
// is sparse: a megabyte of text lines at each end, holes of zero bytes between.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "livetext/text_window.h"
#include "livetext/viewer.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kFileSize = int64_t{1} << 30;
constexpr int kRows = 24;

std::string TextLines(std::size_t bytes) {
  std::string text;
  for (int i = 0; text.size() < bytes; ++i)
    text += "Line " + std::to_string(i) + " of a long guide: the lighthouse, the harbour and the town.\r\n";
  return text;
}

// Made once, removed when the benchmarks end.
struct LargeFile {
  fs::path path = fs::temp_directory_path() / "kelpy_bench_livetext_1g.txt";
  LargeFile() {
    const std::string text = TextLines(1 << 20);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    fseeko(file, kFileSize - static_cast<off_t>(text.size()), SEEK_SET);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
  ~LargeFile() {
    std::error_code ignored;
    fs::remove(path, ignored);
  }
};

const fs::path& LargePath() {
  static const LargeFile file;
  return file.path;
}

struct Viewer {
  kelpy::LiveTextFile file{kelpy::host::OpenDosFile(LargePath().string())};
  kelpy::TextWindowState window;
  Viewer() {
    window.File = &file;
    window.VisibleLines = kRows;
    kelpy::LoadFromStart(window);
  }
};

void ReportMemory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["max_rss_kb"] = static_cast<double>(usage.ru_maxrss);
}

// A page move with the refill the viewer makes after it, then the page it shows.
void PageDownAndShow(kelpy::TextWindowState& w) {
  kelpy::PageDown(w);
  if (w.TopPos > kelpy::kRefillForwardAt) kelpy::RefillForward(w);
  benchmark::DoNotOptimize(kelpy::AssemblePage(w));
}

void PageUpAndShow(kelpy::TextWindowState& w) {
  kelpy::PageUp(w);
  if (w.TopPos < kelpy::kRefillBackwardAt) kelpy::RefillBackward(w);
  benchmark::DoNotOptimize(kelpy::AssemblePage(w));
}

void Open1GB(benchmark::State& state) {
  LargePath();
  for (auto _ : state) {
    Viewer v;
    benchmark::DoNotOptimize(kelpy::AssemblePage(v.window));
  }
  ReportMemory(state);
}
BENCHMARK(Open1GB)->Unit(benchmark::kMicrosecond);

void EndThenHome1GB(benchmark::State& state) {
  Viewer v;
  for (auto _ : state) {
    kelpy::LoadTail(v.window);
    benchmark::DoNotOptimize(kelpy::AssemblePage(v.window));
    kelpy::LoadFromStart(v.window);
    benchmark::DoNotOptimize(kelpy::AssemblePage(v.window));
  }
  ReportMemory(state);
}
BENCHMARK(EndThenHome1GB)->Unit(benchmark::kMicrosecond);

// Page Down from the start, with the refills the viewer makes, then back up to the start.
void PageDownAndUp1GB(benchmark::State& state) {
  Viewer v;
  constexpr int kPages = 100;
  for (auto _ : state) {
    for (int i = 0; i < kPages; ++i) PageDownAndShow(v.window);
    for (int i = 0; i < kPages; ++i) PageUpAndShow(v.window);
  }
  state.SetItemsProcessed(state.iterations() * 2 * kPages);
  ReportMemory(state);
}
BENCHMARK(PageDownAndUp1GB)->Unit(benchmark::kMillisecond);

// Page Up from the end of the file, where the window slides back a refill at a time.
void PageUpFromTheEnd1GB(benchmark::State& state) {
  Viewer v;
  for (auto _ : state) {
    kelpy::LoadTail(v.window);
    for (int i = 0; i < 10; ++i) PageUpAndShow(v.window);
  }
  state.SetItemsProcessed(state.iterations() * 10);
  ReportMemory(state);
}
BENCHMARK(PageUpFromTheEnd1GB)->Unit(benchmark::kMicrosecond);

}  // namespace
