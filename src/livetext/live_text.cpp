// The Live Text viewer: opening, the input loop with its keys, buttons and pointer moves, AutoScroll,
// the hints and the help box.
#include "livetext/live_text.h"

#include <algorithm>
#include <memory>
#include <string>

#include "common/scramble.h"
#include "common/shared.h"
#include "fonts/fonts.h"
#include "gfx/gfx.h"
#include "host/file_read.h"
#include "host/host.h"
#include "livetext/viewer.h"
#include "ui/draw_state.h"
#include "ui/input.h"
#include "ui/message_box.h"
#include "ui/status_bar.h"
#include "ui/video_mode.h"

namespace kelpy {

namespace {

// Cuts the search text given to LiveText as well as the file name.
constexpr std::size_t kNameMax = 255;
constexpr uint8_t kSpeedHints = 10;  // speed numbers from 10 on show the hints
// Compared after the hint offset is taken off, so a caller reaches it with 20: hints and a
// standing page that, unlike speed 0, the demonstration mode does not turn into speed 2.
constexpr uint8_t kNoAutoScroll = 10;
constexpr uint8_t kAutoModeSpeed = 2;
constexpr int kPointerSlack = 8;
// A line's delay is split into this many short waits, so that a key is noticed between them.
constexpr int kStepsPerLine = 50;
constexpr int kFastSpeed = 4;  // faster speeds start their count at 9
constexpr int kFastStart = 9;
constexpr std::size_t kHighlightColumns = 80;
constexpr int kHitBackground = 7;
constexpr int kHitText = 0;

// The loop looks at the code alone for these keys, so the characters with the same codes act alike:
// Page Down is also 'Q', Page Up 'I', Home 'G', End 'O' and F1 ';'.
constexpr uint8_t kPageDown = kScanPgDn;
constexpr uint8_t kPageUp = kScanPgUp;
constexpr uint8_t kHome = kScanHome;
constexpr uint8_t kEnd = kScanEnd;
constexpr uint8_t kHelpKey = kScanF1;

bool IsDigitKey(uint8_t code) {
  return code >= '1' && code <= '9';
}

// Milliseconds per line at speeds 1 to 8, halved at each step; 9 does not wait; -1 for any other.
int AutoScrollDelay(uint8_t speed) {
  constexpr int kSlowest = 2048;
  // Speed 1 gives 2048, speed 2 gives 1024 and speed 8 gives 2048 >> 7 = 16.
  if (speed >= 1 && speed <= 8) return kSlowest >> (speed - 1);
  return speed == 9 ? 0 : -1;
}

bool ReadMarker(LiveTextFile& file) {
  // A file shorter than the marker passes on the smaller count, so only bytes really read are
  // compared.
  uint8_t first[kScrambleMarkerSize] = {};
  return StartsWithScrambleMarker(first, static_cast<std::size_t>(file.ReadAt(0, first, sizeof first)));
}

// Rows that reach below the screen count (their drawing is clipped to it); a window of no width or no
// height holds no row, and a font of line height 0 shows nothing.
int32_t CountVisibleLines(const LiveTextState& v) {
  if (FontLineHeight == 0 || v.X2 < v.X1) return 0;
  // A part of a row at the bottom does not count: a height of 80 with lines of 16 gives 5 rows, a
  // height of 10 gives none. A bottom above the top would give a negative count, hence the max.
  return std::max((v.Y2 - v.Y1) / FontLineHeight, 0);
}

// Closed makes a second call harmless and tells the callers of AutoScroll that the file is gone.
void CloseLiveText(LiveTextState& v, LiveTextFile& file) {
  if (v.Closed) return;
  FlushInput();
  file.Close();
  v.Closed = true;
  if (v.ShowHints) RestoreStatusBar();
}

void ShowLiveTextHelp() {
  FlushInput();
  ClearMessage();
  MessageBox.MessageLines[0] = "Live Text - Help";
  // 0x19 and 0x18 are the down and up arrows of code page 437.
  MessageBox.MessageLines[1] = std::string("Use ") + '\x19' + ',' + '\x18' + ",[Page Up],[Page Down],";
  MessageBox.MessageLines[2] = "[Home] or [End] to view text.";
  MessageBox.MessageLines[4] = "Press 1 - 9, for AutoScroll.";
  MessageBox.MessageLines[5] = "Higher numbers scroll faster.";
  MessageBox.MessageLines[6] = "Press any key to end AutoScroll.";
  MessageBox.MessageLines[8] = "[S] to search for word or phrase";
  MessageBox.MessageLines[9] = "[P] to make paper copy.";
  MessageBox.MessageLines[11] = "Press [Esc] or right mouse";
  MessageBox.MessageLines[12] = "button to end Live Text.";
  ShowMessageWait(-1, -1);
  FlushInput();
}

// Each pass moves one line, draws the page and then waits in short steps, polling after each. A
// digit changes the speed on the way; another key, either flag or the end of the text stops it. It
// may close the viewer, so callers must check Closed before using the file again.
void AutoScroll(LiveTextState& v, LiveTextFile& file) {
  int delay = AutoScrollDelay(v.Speed);
  FlushInput();
  if (v.ShowHints) ShowStatusBar("[1]-[9]=AutoScroll speed, [Esc]=Quit");
  do {
    // Digit keys give 1 to 9, so this is met only when LiveText was called with a speed above 20,
    // such as 21, which leaves 11.
    if (delay < 0) {
      AcceptFlag = true;
      break;
    }
    LineDown(v.Window);
    DrawPage(v, "");
    // Speed 2 asks for 50 waits of 1024 / 50 = 20 ms, about a second a line. Speed 5 starts at 9
    // and so asks for 41 waits of 128 / 50 = 2 ms, 82 ms in all.
    int count = v.Speed > kFastSpeed ? kFastStart : 0;
    do {
      ++count;
      host::Wait(static_cast<uint32_t>(delay / kStepsPerLine));
      RefillForwardAt(v, kRefillForwardAt);
      PollInput();
      if (IsDigitKey(KeyCode)) {
        v.Speed = static_cast<uint8_t>(KeyCode - '0');
        delay = AutoScrollDelay(v.Speed);
        count = 0;
        // Both loops go on only while KeyCode is kNoKey, so a digit left there would end the
        // scrolling.
        FlushInput();
      }
    } while (KeyCode == kNoKey && count < kStepsPerLine);
  } while (KeyCode == kNoKey && !AcceptFlag && !CancelFlag && !v.Window.ReachedEnd);
  RestoreStatusBar();
  ShowLiveTextHint(v);
  if (v.Window.ReachedEnd && AutoModeActive) CloseLiveText(v, file);
  FlushInput();
}

// The pointer moved more than 8 pixels off the centre line counts as an arrow key.
void PointerAsArrow() {
  // A real key goes before the pointer. The kind is set with the code because the loop takes the
  // arrows only as extended keys.
  if (KeyCode != kNoKey) return;
  if (PointerY > ScreenCentreY + kPointerSlack) {
    KeyCode = kScanDown;
    KeyKind = kExtendedKey;
  } else if (PointerY < ScreenCentreY - kPointerSlack) {
    KeyCode = kScanUp;
    KeyKind = kExtendedKey;
  }
}

// Must let through whatever Act handles, or that entry is never reached. The Down arrow shares its
// code with 'P', so only KeyKind tells scrolling from printing.
bool IsLoopEntry() {
  const uint8_t k = KeyCode;
  return IsDigitKey(k) || k == 'S' || k == 'F' || k == kHelpKey || HelpFlag || AcceptFlag ||
         (k == kScanDown && KeyKind == kExtendedKey) || (k == 'P' && KeyKind == kCharacterKey) ||
         k == kPageDown || k == kPageUp || (k == kScanUp && KeyKind == kExtendedKey) || k == kHome ||
         k == kEnd || CancelFlag;
}

void WaitForLoopEntry() {
  do {
    KeyCode = kNoKey;
    PollInput();
    // Letters are folded before the test, so 's' searches just as 'S' does.
    KeyCode = UpperCaseKey(KeyCode);
    PointerAsArrow();
  } while (!IsLoopEntry());
}

// Carries out every entry of the loop's table that the poll gives; false when the viewer closed.
bool Act(LiveTextState& v, LiveTextFile& file) {
  // Copied first, because the handlers below poll and flush input and so change KeyCode. The tests
  // are separate ifs: a key and a flag from the same poll are both served.
  const uint8_t k = KeyCode;
  const bool extended = KeyKind == kExtendedKey;
  if (IsDigitKey(k)) {
    v.Speed = static_cast<uint8_t>(k - '0');
    AutoScroll(v, file);
    if (v.Closed) return false;
  }
  if (k == 'S' || k == 'F') SearchLiveText(v, AskSearchText(v));
  if (k == kHelpKey || HelpFlag) ShowLiveTextHelp();
  if (AcceptFlag || (k == kScanDown && extended)) {
    LineDown(v.Window);
    RefillForwardAt(v, kRefillForwardAt);
  }
  if (k == 'P' && KeyKind == kCharacterKey) PrintLiveText(v);
  if (k == kPageDown) {
    PageDown(v.Window);
    RefillForwardAt(v, kRefillForwardAt);
  }
  if (k == kPageUp) {
    if (PageUp(v.Window)) FlushInput();
    RefillBackwardAt(v, kRefillBackwardAt);
  }
  if (k == kScanUp && extended && v.Window.TopPos > 1) {
    LineUp(v.Window);
    RefillBackwardAt(v, kRefillBackwardAt);
  }
  if (k == kHome) LoadFromStart(v.Window);
  if (k == kEnd) LoadTail(v.Window);
  return true;
}

}  // namespace

int64_t LiveTextFile::Size() {
  return file_.Size();
}

int32_t LiveTextFile::ReadAt(int64_t offset, uint8_t* into, int32_t count) {
  // A negative count would turn into a huge size_t, so it reads nothing instead.
  return static_cast<int32_t>(file_.ReadAt(offset, into, static_cast<std::size_t>(std::max(count, 0))));
}

void LiveTextFile::Close() {
  file_.Close();
}

void RefillForwardAt(LiveTextState& v, int32_t threshold) {
  // Input is flushed only when the refill reports true, so ordinary scrolling keeps its pending
  // keys.
  if (v.Window.TopPos > threshold && RefillForward(v.Window)) FlushInput();
}

void RefillBackwardAt(LiveTextState& v, int32_t threshold) {
  if (v.Window.TopPos < threshold && RefillBackward(v.Window)) FlushInput();
}

void ShowLiveTextHint(const LiveTextState& v) {
  if (!v.ShowHints) return;
  ShowStatusBar(NarrowMode ? "[F1]=Help/Options [Esc]=Done" : "Use arrow keys. [F1]=Help/Options [Esc]=Done");
}

// Draws every row over its own background, which wipes the previous page. The highlight must
// already be upper-cased, since only the line is folded here.
void DrawPage(LiveTextState& v, std::string_view highlight) {
  PageText page = AssemblePage(v.Window);
  const int height = FontLineHeight;
  for (std::size_t row = 0; row < page.rows.size(); ++row) {
    std::string& line = page.rows[row];
    while (!line.empty() && MeasureText(line) > v.X2 - v.X1) line.pop_back();
    // Looks at the line as trimmed to the window, so a match cut off at the right edge is not
    // highlighted.
    const bool hit =
        !highlight.empty() &&
        UpperCase(std::string_view(line).substr(0, kHighlightColumns)).find(highlight) != std::string::npos;
    const int top = v.Y1 + static_cast<int>(row) * height;
    GfxSetColor(hit ? kHitBackground : v.Background);
    GfxRect(v.X1, v.X2, top, top + height);
    GfxMove(v.X1, top);
    GfxSetColor(hit ? kHitText : ScriptColour);
    DrawTextInFont(line, CurrentFontName);
  }
  // A highlighted page leaves TopPos after its last row; ShowHit then steps back up or restores
  // the position it saved.
  if (!highlight.empty()) v.Window.TopPos = page.after;
}

void LiveText(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::string_view file_name,
              std::string_view search_text, uint8_t speed) {
  SetTextJustify(-1, 1);
  if (file_name.empty()) return;
  // Opened before anything is drawn, so a file that cannot be opened leaves the screen untouched.
  host::FileReader opened = host::OpenDosFile(Cut(file_name, kNameMax));
  if (!opened.IsOpen()) return;
  LiveTextFile file(std::move(opened));
  // The window lives for this call only.
  auto viewer = std::make_unique<LiveTextState>();
  LiveTextState& v = *viewer;
  v.X1 = x1, v.Y1 = y1, v.X2 = x2, v.Y2 = y2;
  v.FileName = Cut(file_name, kNameMax);
  // The window only borrows the file, which is declared before the viewer and therefore outlives
  // it.
  v.Window.File = &file;
  // Taken from the screen just inside the corner, so it must be read before any text is drawn
  // there.
  v.Background = static_cast<uint8_t>(GfxGetPixel(x1 + 4, y1 + 4));
  v.Window.Scrambled = ReadMarker(file);
  v.Closed = false;
  HidePointer();
  v.ShowHints = speed >= kSpeedHints;
  // Speed 12 means hints and speed 2.
  v.Speed = v.ShowHints ? static_cast<uint8_t>(speed - kSpeedHints) : speed;
  if (AutoModeActive && v.Speed == 0) v.Speed = kAutoModeSpeed;
  ShowLiveTextHint(v);
  if (search_text.empty()) LoadFromStart(v.Window);
  GfxMove(x1, y1);
  DrawTextInFont(" ", CurrentFontName);
  SetLineHeight();
  // Divides by FontLineHeight, so it has to follow SetLineHeight.
  v.Window.VisibleLines = CountVisibleLines(v);
  if (search_text.empty()) {
    if (v.Speed > 0 && v.Speed != kNoAutoScroll) {
      AutoScroll(v, file);
      if (v.Closed) return;
    } else {
      DrawPage(v, "");
    }
  } else {
    SearchLiveText(v, Cut(search_text, kNameMax));
  }
  do {
    // Recentred before each wait, so one push of the pointer does not go on counting as an arrow.
    PointerY = ScreenCentreY;
    RedrawPointer();
    if (!AcceptFlag) FlushInput();
    WaitForLoopEntry();
    // False means AutoScroll has already closed the file, so nothing more may be drawn from it.
    if (!Act(v, file)) return;
    DrawPage(v, "");
  } while (!CancelFlag);
  CloseLiveText(v, file);
}

}  // namespace kelpy
