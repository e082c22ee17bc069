// The phrase scanner over 16 MB of Live Text lines in memory, fed in the blocks the search reads, for
// a phrase found nowhere: with the widest compares the processor has and with SSE2's, plain and
// scrambled. Beside it, compiled here with the same flags, the references: memchr for a byte the
// text lacks over the same blocks (libc's pass over memory, the speed a scan cannot beat) and a
// plain loop that folds each byte and compares the phrase where its first character stands.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/scramble.h"
#include "livetext/phrase_scanner.h"

namespace {

constexpr std::size_t kTextBytes = 16 << 20;
constexpr std::size_t kBlock = 48 * 4096;  // as the search reads
constexpr std::string_view kPhrase = "silver kettle";

// Lines of 6 to 15 words of a lighthouse keeper's vocabulary, CR LF ended.
const std::string& Text() {
  static const std::string text = [] {
    static constexpr const char* kWords[] = {
        "the",    "a",      "keeper", "lamp",  "light", "tower", "harbour", "ship", "rope", "anchor",
        "tide",   "wave",   "storm",  "night", "coast", "rock",  "signal",  "fog",  "bell", "shore",
        "island", "window", "stair",  "oil",   "wick",  "glass", "beam",    "sea",  "gull", "cliff"};
    std::string all;
    uint32_t seed = 7;
    auto next = [&seed](uint32_t range) {
      seed = seed * 1103515245 + 12345;
      return (seed >> 8) % range;
    };
    while (all.size() < kTextBytes) {
      const uint32_t words = 6 + next(10);
      for (uint32_t w = 0; w < words; ++w) {
        if (w > 0) all += ' ';
        all += kWords[next(std::size(kWords))];
      }
      all += "\r\n";
    }
    all.resize(kTextBytes);
    return all;
  }();
  return text;
}

const std::string& ScrambledText() {
  static const std::string text = kelpy::Scrambled(Text()).substr(kelpy::kScrambleMarkerSize);
  return text;
}

void Scan(benchmark::State& state, const std::string& text, bool scrambled,
          kelpy::PhraseScanner::Compares compares) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  for (auto _ : state) {
    kelpy::PhraseScanner scanner(kPhrase, scrambled, compares);
    bool found = false;
    for (std::size_t at = 0; at < text.size() && !found; at += kBlock)
      found = scanner.Feed(bytes + at, std::min(kBlock, text.size() - at));
    benchmark::DoNotOptimize(found || scanner.Finish());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void ScanWidest16MB(benchmark::State& state) {
  Scan(state, Text(), false, kelpy::PhraseScanner::Compares::Widest);
}
BENCHMARK(ScanWidest16MB)->Unit(benchmark::kMillisecond);

void ScanSse2_16MB(benchmark::State& state) {
  Scan(state, Text(), false, kelpy::PhraseScanner::Compares::Sse2);
}
BENCHMARK(ScanSse2_16MB)->Unit(benchmark::kMillisecond);

void ScanScrambledWidest16MB(benchmark::State& state) {
  Scan(state, ScrambledText(), true, kelpy::PhraseScanner::Compares::Widest);
}
BENCHMARK(ScanScrambledWidest16MB)->Unit(benchmark::kMillisecond);

void ReferenceMemchr16MB(benchmark::State& state) {
  const std::string& text = Text();
  for (auto _ : state) {
    const void* found = nullptr;
    for (std::size_t at = 0; at < text.size() && found == nullptr; at += kBlock)
      found = std::memchr(text.data() + at, '\x01', std::min(kBlock, text.size() - at));
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ReferenceMemchr16MB)->Unit(benchmark::kMillisecond);

char Fold(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

void ReferencePlainLoop16MB(benchmark::State& state) {
  const std::string& text = Text();
  std::string upper(kPhrase);
  for (char& c : upper) c = Fold(c);
  for (auto _ : state) {
    bool found = false;
    for (std::size_t at = 0; at + upper.size() <= text.size() && !found; ++at) {
      if (Fold(text[at]) != upper[0]) continue;
      std::size_t i = 1;
      while (i < upper.size() && Fold(text[at + i]) == upper[i]) ++i;
      found = i == upper.size();
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ReferencePlainLoop16MB)->Unit(benchmark::kMillisecond);

}  // namespace
