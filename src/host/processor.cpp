#include "host/processor.h"

#if defined(__x86_64__) || defined(__i386__)
#include <sys/platform/x86.h>
#endif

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

}  // namespace kelpy::host
