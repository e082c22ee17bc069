// Any bytes as the files of a presentation, split at each pair of NUL bytes: A.SCR, the screen played;
// B.SCR and C.SCR for its includes and chains; F.QFN for its text. They are read by the screen file
// reader, plain or scrambled, and carried out by the dispatcher on a headless kit that sees no input,
// following a few chains as the presentation loop would. Whatever the bytes, what must hold for every
// screen holds after each: the player's clock never runs back, every page holds only colours its mode
// stores, and the strings and tables keep the lengths the system gives them.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "common/shared.h"
#include "fonts/fonts.h"
#include "fuzz_kit.h"
#include "gfx/kit.h"
#include "host/host.h"
#include "host/printer.h"
#include "scratch_dir.h"
#include "script/reader.h"
#include "ui/draw_state.h"
#include "ui/input.h"
#include "ui/message_box.h"
#include "ui/status_bar.h"
#include "ui/video_mode.h"

namespace {

using kelpy::fuzzing::Broken;

constexpr const char* kFiles[] = {"A.SCR", "B.SCR", "C.SCR", "F.QFN"};
constexpr int kChainsFollowed = 4;

// What ends a run when the screen waits for input that never comes, or the window is closed.
struct RunEnded {};
void CheckScreen();
[[noreturn]] void EndRun() {
  CheckScreen();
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
  InitProgramFlags();
  InitReader();
  Presentation.CurrentScreenName = "A.SCR";
  InitInput();
  InitPointer();
  InitDrawState();
  InitMessageBoxes();
  InitStatusBar();
  InitInteraction();
  SelectVideoMode(16);
}

uint32_t LastClock = 0;

void CheckClock() {
  const uint32_t now = kelpy::host::Now();
  if (now < LastClock) Broken("screen_fuzz", "the player's clock ran back");
  LastClock = now;
}

// Every page of the mode as large as the mode, and every pixel a colour the mode stores.
void CheckPages() {
  const kelpy::gfx::Kit& kit = kelpy::gfx::State();
  if (kit.info->text) return;
  const auto size = static_cast<std::size_t>(kit.info->width) * kit.info->height;
  const auto mask = static_cast<uint8_t>(kit.info->colours - 1);
  if (kit.active_page < 0 || kit.active_page >= static_cast<int>(kit.pages.size()))
    Broken("screen_fuzz", "the active page is no page");
  for (const auto& page : kit.pages) {
    if (page.Size() != size) Broken("screen_fuzz", "a page is not the mode's size");
    if (std::any_of(page.Pixels().begin(), page.Pixels().end(),
                    [mask](uint8_t index) { return (index & ~mask) != 0; }))
      Broken("screen_fuzz", "a page holds a colour its mode cannot store");
  }
}

void CheckLimits() {
  using namespace kelpy;
  if (Presentation.CurrentScreenName.size() > kScreenNameMax)
    Broken("screen_fuzz", "CurrentScreenName is over 60 characters");
  if (Reader.ScriptLine.size() > kScriptLineMax) Broken("screen_fuzz", "ScriptLine is over 100 characters");
  if (InputText.size() > kInputTextMax) Broken("screen_fuzz", "InputText is over 80 characters");
  if (HotSpotTable.count > kHotSpotMax) Broken("screen_fuzz", "HotSpotTable holds more than 30 hot spots");
  for (std::size_t i = 0; i < HotSpotTable.count; ++i)
    if (HotSpotTable.entries[i].Target.size() > kHotSpotTargetMax)
      Broken("screen_fuzz", "a hot spot's target is over 18");
  if (MessageBox.MessageLineCount > MessageBox.MessageLines.size())
    Broken("screen_fuzz", "more than 20 message lines");
}

void CheckScreen() {
  CheckClock();
  CheckPages();
  CheckLimits();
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
  LastClock = host::Now();
  try {
    for (int chain = 0; chain < kChainsFollowed; ++chain) {
      RunScreen("");
      CheckScreen();
      if (!Presentation.ChainRequested) break;
    }
  } catch (const RunEnded&) {
  }
  CloseScreenFile();
  FreeFonts();
  return 0;
}
