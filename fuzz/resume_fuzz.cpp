// Any bytes as the resume file: read as the Res choice does, then written back and read again, which
// must give the same screen.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "navigation/screen_list.h"
#include "scratch_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelpy;
  fuzzing::EnterScratchDir("resume_fuzz");
  fuzzing::Store("resume", std::span<const uint8_t>(data, size));
  CurrentScreen = 1;
  ReadResumeFile();
  const int32_t read = CurrentScreen;
  WriteResumeFile();
  CurrentScreen = read == 1 ? 2 : 1;
  ReadResumeFile();
  if (CurrentScreen != read) std::abort();
  return 0;
}
