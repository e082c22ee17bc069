#include "host/processor.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#include <sys/platform/x86.h>
#endif

#include <cstdint>

namespace kelpy::host {

// The C library asked the processor and the system once at start, as every program's start does: its
// answer is read, for each question to the processor is slow in a virtual machine.
bool ProcessorHasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
  return CPU_FEATURE_ACTIVE(AVX2);
#else
  return false;
#endif
}

#if defined(__x86_64__) || defined(__i386__)
namespace {

constexpr std::uintptr_t kLine = kCacheLine;

[[gnu::target("clflushopt")]] void EvictOrdered(std::uintptr_t from, std::uintptr_t to) {
  for (std::uintptr_t line = from; line < to; line += kLine) _mm_clflushopt(reinterpret_cast<void*>(line));
  _mm_sfence();
}

void EvictOneByOne(std::uintptr_t from, std::uintptr_t to) {
  for (std::uintptr_t line = from; line < to; line += kLine) _mm_clflush(reinterpret_cast<void*>(line));
}

}  // namespace
#endif

void EvictFromCaches([[maybe_unused]] const void* data, [[maybe_unused]] std::size_t size) {
#if defined(__x86_64__) || defined(__i386__)
  if (size == 0) return;
  const auto from = reinterpret_cast<std::uintptr_t>(data) & ~(kLine - 1);
  const auto to = reinterpret_cast<std::uintptr_t>(data) + size;
  static const bool ordered = CPU_FEATURE_ACTIVE(CLFLUSHOPT);
  if (ordered)
    EvictOrdered(from, to);
  else
    EvictOneByOne(from, to);
#endif
}

}  // namespace kelpy::host
