// Any bytes as the files of a presentation, split at each pair of NUL bytes: A.SCR, the screen played;
// B.SCR and C.SCR for its includes and chains; F.QFN for its text. They are read by the screen file
// reader, plain or scrambled, and carried out by the dispatcher on a headless kit that sees no input,
// following a few chains as the presentation loop would.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "common/shared.h"
#include "fonts/fonts.h"
#include "fuzz_kit.h"
#include "host/host.h"
#include "host/printer.h"
#include "scratch_dir.h"
#include "script/reader.h"
#include "ui/video_mode.h"

namespace {

constexpr const char* kFiles[] = {"A.SCR", "B.SCR", "C.SCR", "F.QFN"};
constexpr int kChainsFollowed = 4;

// What ends a run when the screen waits for input that never comes, or the window is closed.
struct RunEnded {};
[[noreturn]] void EndRun() {
  throw RunEnded{};
}

void StoreFiles(std::span<const uint8_t> bytes) {
  std::size_t start = 0;
  for (const char* name : kFiles) {
    std::size_t end = start;
    while (end + 1 < bytes.size() && !(bytes[end] == 0 && bytes[end + 1] == 0)) ++end;
    if (end + 1 >= bytes.size()) end = bytes.size();
    kelpy::fuzzing::Store(name,
                          bytes.subspan(std::min(start, bytes.size()), end - std::min(start, bytes.size())));
    start = end + 2;
  }
}

void StartScreen() {
  using namespace kelpy;
  ChainRequested = false;
  SkipErase = false;
  SkipFinalWait = false;
  AutoModeActive = false;
  Reader.PendingScreenName.clear();
  Reader.ReplayMode = false;
  CurrentScreenName = "A.SCR";
  InitInteraction();
  SelectVideoMode(16);
}

// Time enough for every wait of a few short screens; a loop of screens ends there.
constexpr uint32_t kPlayerTimeMs = 2000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelpy;
  fuzzing::EnterScratchDir("screen_fuzz");
  fuzzing::StartRun("screen_fuzz", kPlayerTimeMs);
  // Live Text may print: never to a real printer.
  static const bool printer = [] {
    std::string error;
    return host::UsePrinterFile("/dev/null", error);
  }();
  (void)printer;
  host::SetCloseHandler(EndRun);
  host::SetEventsDoneHandler(EndRun);
  StoreFiles(std::span<const uint8_t>(data, size));
  StartScreen();
  try {
    for (int chain = 0; chain < kChainsFollowed; ++chain) {
      RunScreen("");
      if (!ChainRequested) break;
    }
  } catch (const RunEnded&) {
  }
  CloseScreenFile();
  FreeFonts();
  return 0;
}
