#include "host/processor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kelpy::host {
namespace {

#if defined(__x86_64__) || defined(__i386__)
// The answer read from the C library is the compiler's own check, which asks the processor anew.
TEST(Processor, HasAvx2AsTheCompilersOwnCheckFinds) {
  EXPECT_EQ(ProcessorHasAvx2(), __builtin_cpu_supports("avx2") != 0);
}
#endif

// Eviction changes no byte, in or around the range, whatever lines the range starts and ends in.
TEST(Processor, EvictingFromTheCachesKeepsEveryByte) {
  std::vector<uint8_t> bytes(4096);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
  const std::vector<uint8_t> before = bytes;
  for (const auto& [from, size] :
       {std::pair<std::size_t, std::size_t>{0, 0}, {0, 4096}, {1, 63}, {63, 2}, {100, 1000}}) {
    EvictFromCaches(bytes.data() + from, size);
    EXPECT_EQ(bytes, before) << from << "+" << size;
  }
}

}  // namespace
}  // namespace kelpy::host
