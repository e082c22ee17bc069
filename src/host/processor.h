// What the processor offers beyond the instructions every x86-64 has.
#pragma once

#include <cstddef>

namespace kelpy::host {

// Whether the processor has AVX2 and the system saves its registers; false off x86.
bool ProcessorHasAvx2();

// The bytes of a cache line on the processors this is built for.
inline constexpr std::size_t kCacheLine = 64;

// The cache lines of `size` bytes at `data` put out of every processor's caches (written back where
// changed); nothing off x86.
void EvictFromCaches(const void* data, std::size_t size);

}  // namespace kelpy::host
