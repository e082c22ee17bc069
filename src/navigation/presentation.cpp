/*
 * Runs the presentation: it shows the current screen, offers the menu bar and acts on the answer
 * until the user confirms quitting. CurrentScreen is the position in the list, while
 * CurrentScreenName is what ShowScreen runs; PresentationLoop sets the name from the position, and
 * hot spots replace the name alone. Actions mostly just change CurrentScreen, and the next pass
 * brings it into range and shows it. MenuChoice carries over from one pass to the next and decides
 * whether the screen is drawn again.
 */
#include "navigation/presentation.h"

#include <string>

#include "common/shared.h"
#include "gfx/gfx.h"
#include "host/file_read.h"
#include "host/host.h"
#include "navigation/menu_bar.h"
#include "navigation/screen_list.h"
#include "navigation/search.h"
#include "navigation/window_title.h"
#include "script/reader.h"
#include "ui/draw_state.h"
#include "ui/input.h"
#include "ui/message_box.h"
#include "ui/status_bar.h"
#include "ui/video_mode.h"

namespace kelpy {

namespace {

// Each tick waits 18 ms, so 50 of them take 900 ms plus the time spent polling between them.
constexpr int32_t kTicksPerSecond = 50;
constexpr uint32_t kTickPauseMs = 18;
constexpr int32_t kDefaultAutoSeconds = 15;
constexpr std::size_t kGotoDigitsMax = 5;

// Lets Back, Next and Goto set the number freely: Back on screen 1 stays there, and Next on the
// last screen stays on the last. The lower limit is applied second, so an empty list gives 1 and
// not 0.
void ClampCurrentScreen() {
  if (CurrentScreen > ScreenCount) CurrentScreen = ScreenCount;
  if (CurrentScreen < 1) CurrentScreen = 1;
}

// Screens count from 1 and the list from 0. There is no range check, so the number has to be
// within the list.
const std::string& ScreenEntry(int32_t number) {
  return ScreenList[static_cast<std::size_t>(number - 1)];
}

bool HotSpotHit(const HotSpot& spot) {
  return spot.x1 <= PointerX && PointerX <= spot.x2 && spot.y1 <= PointerY && PointerY <= spot.y2;
}

// Waits until the user picks a hot spot; where hot spots overlap, the one defined last wins.
void WaitForHotSpot() {
  PointerX = static_cast<int16_t>(GfxMaxX() / 2);
  PointerY = static_cast<int16_t>(GfxMaxY() / 2);
  RedrawPointer();
  ShowPointer();
  // An accept or cancel away from the hot spots starts the wait again; cancel over a spot picks it
  // just as accept does.
  for (;;) {
    FlushInput();
    do PollInput();
    while (!AcceptFlag && !CancelFlag);
    bool hit = false;
    for (std::size_t i = 0; i < HotSpotTable.count && i < kHotSpotMax; ++i) {
      if (!HotSpotHit(HotSpotTable.entries[i])) continue;
      CurrentScreenName = HotSpotTable.entries[i].Target;
      hit = true;
    }
    if (hit) break;
  }
  // Sends ShowScreen round again with the target's name.
  ChainRequested = true;
}

void ActOnMenuChoice(bool& quit) {
  switch (MenuChoice) {
    case kMenuHelp:
      ShowHelp();
      break;
    case kMenuBack:
      --CurrentScreen;
      break;
    case kMenuNext:
      ++CurrentScreen;
      break;
    case kMenuMove:
      MoveMenuBar();
      break;
    case kMenuResume:
      ReadResumeFile();
      break;
    case kMenuAuto:
      RunAutoMode();
      break;
    case kMenuGoto:
      GotoScreen();
      break;
    case kMenuFind:
      SearchScreens();
      break;
    case kMenuQuit:
      quit = ConfirmQuit();
      break;
    default:
      break;
  }
}

// Expects the capitals that SelectMenuItem leaves in KeyCode.
void ActOnKey(bool& quit) {
  switch (KeyCode) {
    case kScanF1:
    case 'H':
      ShowHelp();
      break;
    case 'B':
      --CurrentScreen;
      break;
    case 'N':
      ++CurrentScreen;
      break;
    case 'M':
      MoveMenuBar();
      // A key leaves MenuChoice at kMenuNone, so it is set here to keep the next pass from
      // redrawing the screen, as when the item is clicked.
      MenuChoice = kMenuMove;
      break;
    case 'R':
      ReadResumeFile();
      break;
    case 'A':
      RunAutoMode();
      break;
    case 'G':
      GotoScreen();
      break;
    case 'S':
    case 'F':
      SearchScreens();
      break;
    case 'Q':
      quit = ConfirmQuit();
      break;
    default:
      break;
  }
}

// The next character typed, without the mouse.
uint8_t NextTypedKey() {
  while (!host::KeyWaiting()) host::Poll();
  return host::ReadKey();
}

}  // namespace

void PresentationLoop() {
  bool quit = false;
  // Any value other than kMenuNoRedraw and kMenuMove would do here; it makes the first pass show
  // its screen.
  MenuChoice = kMenuNext;
  CurrentScreen = 1;
  MenuBar.X = 0;
  MenuBar.Y = 0;
  while (!quit) {
    ClampCurrentScreen();
    CurrentScreenName = ScreenEntry(CurrentScreen);
    if (MenuChoice != kMenuNoRedraw && MenuChoice != kMenuMove) ShowScreen("");
    RunMenuBar();
    // Cancel is turned into a click on Quit, so it goes through ConfirmQuit as well.
    if (CancelFlag) {
      MenuChoice = kMenuQuit;
      AcceptFlag = true;
    }
    if (HelpFlag) ShowHelp();
    if (AcceptFlag)
      ActOnMenuChoice(quit);
    else
      ActOnKey(quit);
  }
}

// Shows CurrentScreenName and then whatever it chains to. The name "STOP" ends a chain without
// running anything, but only after the erase.
void ShowScreen(std::string_view search_phrase) {
  do {
    // Screens that chain to each other for ever still let time and the window go on, with the last
    // screen on show.
    host::Pump();
    FlushInput();
    HidePointer();
    if (!SkipErase) GfxErase();
    if (CurrentScreenName == "STOP") return;
    ShowWindowTitle();
    RunScreen(search_phrase);
    // Auto mode neither waits at hot spots nor follows chains, which could hold up the cycle.
    if (AutoModeActive) return;
    if (HotSpotTable.count > 0) WaitForHotSpot();
  } while (ChainRequested);
  FlushInput();
}

void RunAutoMode() {
  AutoModeActive = true;
  AskAutoDelay();
  CycleScreens();
  AutoModeActive = false;
  ShowWindowTitle();
  // Leaves the last screen of the cycle on show; CurrentScreen still points to it.
  MenuChoice = kMenuNoRedraw;
}

void AskAutoDelay() {
  ClearMessage();
  MessageCentred = false;
  for (const char* line :
       {"This option will display the screens", "in order and repeat until any key", "is pressed.", "",
        "How long to display each screen?", "Please type a time in seconds.", " "})
    AddMessageLine(line);
  InputLine(-1, -1);
  int32_t seconds = 0;
  if (!ReadInteger(InputText, seconds)) seconds = kDefaultAutoSeconds;
  // An answer of 10 gives 500 ticks, and one that is no number gives 15 * 50 = 750. Multiplying
  // unsigned lets a huge answer wrap instead of overflowing a signed value.
  AutoDelayTicks = static_cast<int32_t>(static_cast<uint32_t>(seconds) * kTicksPerSecond);
}

void CycleScreens() {
  for (;;) {
    FlushInput();
    // Starts with the screen after the current one and goes from the last back to 1.
    if (++CurrentScreen > ScreenCount) CurrentScreen = 1;
    CurrentScreenName = ScreenEntry(CurrentScreen);
    ShowScreen("");
    int32_t remaining = AutoDelayTicks;
    // Polls once before the countdown, so accept or cancel can end the cycle even when the delay
    // is 0 and the loop below is skipped.
    PollInput();
    if (AcceptFlag || CancelFlag) return;
    while (remaining > 0) {
      PollInput();
      if (AcceptFlag || CancelFlag) return;
      if (KeyCode != kNoKey) {
        // Drops the key that stopped the cycle, so that it does not count as a menu command too.
        FlushInput();
        return;
      }
      host::Wait(kTickPauseMs);
      --remaining;
    }
  }
}

void GotoScreen() {
  GfxErase();
  CurrentScreenName = GotoScreenFile;
  // Without a readable goto file, only the prompt appears on the erased screen.
  if (host::DosFileReadable(CurrentScreenName)) ShowScreen("");
  std::string number;
  const std::string prompt = NarrowMode ? "Type number: " : "Type a number, then press [Enter]: ";
  FlushInput();
  ShowStatusBar(prompt);
  uint8_t key = 0;
  while (key != kEnter) {
    ShowStatusBar(prompt + number);
    key = NextTypedKey();
    // Leaves CurrentScreen as it was.
    if (key == kEscape || key == 'Q') {
      RestoreStatusBar();
      return;
    }
    if (key >= '0' && key <= '9' && number.size() < kGotoDigitsMax) number.push_back(static_cast<char>(key));
    if (key == kBackspace && !number.empty()) number.pop_back();
  }
  RestoreStatusBar();
  // At most five digits keep the value to 99999, well within range for stoi. A number beyond the
  // list is brought back by ClampCurrentScreen, so 0 shows screen 1. Enter alone keeps the current
  // screen.
  if (!number.empty()) CurrentScreen = std::stoi(number);
  FlushInput();
}

bool ConfirmQuit() {
  // Keys typed earlier must not answer the question. Anything but 'Y' counts as no.
  FlushInput();
  ClearMessage();
  AddMessageLine("Quit? (y/n)");
  AskMessage(-1, -1);
  return KeyCode == 'Y';
}

}  // namespace kelpy
