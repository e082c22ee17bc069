#include "navigation/search.h"

#include <array>
#include <cmath>
#include <memory>

#include "common/scramble.h"
#include "common/shared.h"
#include "gfx/gfx.h"
#include "host/file_read.h"
#include "livetext/phrase_scanner.h"
#include "navigation/presentation.h"
#include "navigation/screen_list.h"
#include "navigation/window_title.h"
#include "script/reader.h"
#include "ui/draw_state.h"
#include "ui/input.h"
#include "ui/message_box.h"
#include "ui/status_bar.h"

namespace kelpy {

namespace {

constexpr std::size_t kSuffixLength = 4;
constexpr std::array<std::string_view, 4> kSkippedSuffixes = {".EXE", ".BAT", ".COM", ".PCX"};
constexpr std::string_view kFoundHint = "[Enter] to continue, [Esc] to quit";
// The bytes of a Live Text file taken at one read: the scanner finds the same lines whatever the
// size, and few large reads keep the search as fast as the disk.
constexpr std::size_t kReadSize = 48 * 4096;

// Taken at the first Live Text file a search reads and held until the search ends.
std::unique_ptr<uint8_t[]> BlockBuffer;

// The next blocks of the file from `offset`, which moves on past them; their size.
std::size_t ReadBlocks(const host::FileReader& file, int64_t& offset) {
  const std::size_t size = file.ReadAt(offset, BlockBuffer.get(), kReadSize);
  offset += static_cast<int64_t>(size);
  return size;
}

// True when a line of the named Live Text file holds FindText.
bool LiveTextFileHolds(std::string_view name) {
  const host::FileReader file = host::OpenDosFile(name);
  if (!file.IsOpen()) return false;
  if (!BlockBuffer) BlockBuffer.reset(new uint8_t[kReadSize]);  // not zeroed: every byte used is read first
  int64_t offset = 0;
  std::size_t size = ReadBlocks(file, offset);
  const bool scrambled = StartsWithScrambleMarker(BlockBuffer.get(), size);
  PhraseScanner scanner(FindText, scrambled);
  const std::size_t text_start = scrambled ? kScrambleMarkerSize : 0;
  bool found = scanner.Feed(BlockBuffer.get() + text_start, size - text_start);
  // A read short of the blocks asked for ends at the end of the file.
  while (!found && size == kReadSize) {
    size = ReadBlocks(file, offset);
    found = scanner.Feed(BlockBuffer.get(), size);
  }
  if (!found) found = scanner.Finish();
  return found;
}

// The entries in list order; true when the search stopped at one, which is then CurrentScreen.
bool SearchEveryEntry() {
  for (CurrentScreen = 1; CurrentScreen <= ScreenCount; ++CurrentScreen) {
    const std::string& entry = ScreenList[static_cast<std::size_t>(CurrentScreen - 1)];
    if (SkippedBySearch(entry)) continue;
    Presentation.CurrentScreenName = entry;
    ShowSearchProgress();
    SearchScreenFile();
    if (Presentation.SearchStopped) return true;
  }
  return false;
}

}  // namespace

bool SkippedBySearch(std::string_view entry) {
  if (entry.size() <= kSuffixLength) return false;
  const std::string suffix = UpperCase(entry.substr(entry.size() - kSuffixLength));
  for (std::string_view skipped : kSkippedSuffixes)
    if (suffix == skipped) return true;
  return false;
}

std::string SearchProgressText(int32_t current, int32_t count) {
  const double percent = 100.0 / (static_cast<double>(count) / current);
  return std::to_string(std::lround(percent)) + " %";
}

std::string SearchedLiveTextName(std::string_view tv_line) {
  const std::size_t blank = tv_line.rfind(' ');
  return Cut(blank == std::string_view::npos ? tv_line : tv_line.substr(blank + 1), kScreenNameMax);
}

void SearchScreens() {
  ClearMessage();
  AddMessageLine("What are you looking for?");
  InputLine(-1, -1);
  if (InputText.empty()) return;
  GfxErase();
  Presentation.SearchStopped = false;
  FindText = UpperCase(InputText);
  const bool stopped = SearchEveryEntry();
  BlockBuffer.reset();
  if (stopped) {
    Presentation.SearchStopped = false;
    FlushInput();
    RestoreStatusBar();
    return;
  }
  ReportNothingFound();
  CurrentScreen = ScreenCount;
  RestoreStatusBar();
  FlushInput();
}

void SearchScreenFile() {
  OpenScreenFile();
  while (Reader.BytesRemaining > 0) {
    ReadScriptLine();
    const std::string line = Reader.ScriptLine.empty() ? std::string(" ") : Reader.ScriptLine;
    if (line.starts_with("tv")) {
      if (LiveTextFileHolds(SearchedLiveTextName(line))) {
        ShowFoundScreen(FindText);
        return;
      }
      InputState.KeyCode = kNoKey;
    } else if (UpperCase(line).find(FindText) != std::string::npos) {
      ShowFoundScreen("");
    }
    // No input is polled while the search reads: these are the answer given to the last hit.
    if (InputState.CancelFlag || InputState.KeyCode == kEscape) {
      Presentation.SearchStopped = true;
      return;
    }
  }
  CloseScreenFile();
}

void ShowSearchProgress() {
  GfxErase();
  ShowStatusBar(SearchProgressText(CurrentScreen, ScreenCount));
}

void ShowFoundScreen(std::string_view search_phrase) {
  Presentation.SearchStopped = false;
  SetSearchHitTitle(true);
  ShowScreen(search_phrase);
  ShowStatusBar(kFoundHint);
  if (search_phrase.empty()) WaitForInput();
  SetSearchHitTitle(false);
}

void ReportNothingFound() {
  ClearMessage();
  AddMessageLine("Nothing found.");
  AddMessageLine("Press any key.");
  ShowMessageWait(-1, -1);
}

}  // namespace kelpy
