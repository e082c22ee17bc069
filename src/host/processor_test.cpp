#include "host/processor.h"

#include <gtest/gtest.h>

namespace kelpy::host {
namespace {

#if defined(__x86_64__) || defined(__i386__)
// The answer read from the C library is the compiler's own check, which asks the processor anew.
TEST(Processor, HasAvx2AsTheCompilersOwnCheckFinds) {
  EXPECT_EQ(ProcessorHasAvx2(), __builtin_cpu_supports("avx2") != 0);
}
#endif

}  // namespace
}  // namespace kelpy::host
