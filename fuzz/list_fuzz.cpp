// Any bytes as a list file: read into the screen list, whose entries must keep the list's limits.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "navigation/screen_list.h"
#include "scratch_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelpy;
  fuzzing::EnterScratchDir("list_fuzz");
  fuzzing::Store("kelpy.cfg", std::span<const uint8_t>(data, size));
  LoadScreenList("kelpy.cfg");
  if (ScreenCount < 0 || static_cast<std::size_t>(ScreenCount) > kScreenListMax) std::abort();
  if (ListFailed != (ScreenCount == 0)) std::abort();
  for (int i = 0; i < ScreenCount; ++i)
    if (ScreenList[i].empty() || ScreenList[i].size() > kScreenEntryMax) std::abort();
  return 0;
}
