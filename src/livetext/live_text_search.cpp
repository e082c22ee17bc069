// Searching the viewer's text: every line from the start of the file that holds the text stops the
// search with its page shown and each matching line highlighted.
#include <string>

#include "common/shared.h"
#include "livetext/viewer.h"
#include "ui/draw_state.h"
#include "ui/input.h"
#include "ui/message_box.h"
#include "ui/status_bar.h"

namespace kelpy {

namespace {

constexpr std::size_t kSearchTextMax = 255;

void LineUpTimes(TextWindowState& w, int32_t times) {
  for (int32_t k = 0; k < times; ++k) LineUp(w);
}

// The hit's page is drawn with the matching line near the middle of the window.
void ShowHit(LiveTextState& v, const std::string& text) {
  TextWindowState& w = v.Window;
  const int32_t saved = w.TopPos;
  LineUpTimes(w, w.VisibleLines > 3 ? w.VisibleLines / 2 - 1 : w.VisibleLines);
  DrawPage(v, text);
  if (v.ShowHints) ShowStatusBar("[Enter]=Search again, [Esc]=Exit");
  WaitForInput();
  if (InputState.KeyCode == kEscape || InputState.CancelFlag) {
    LineUpTimes(w, w.VisibleLines);
  } else {
    w.TopPos = saved;
    if (v.ShowHints) ShowStatusBar("Searching...");
  }
}

}  // namespace

std::string AskSearchText(const LiveTextState& v) {
  ClearMessage();
  if (v.ShowHints) ShowStatusBar("Type word/phrase or [Esc] to cancel");
  AddMessageLine("   What are you looking for?   ");
  InputLine(-1, -1);
  RestoreStatusBar();
  std::string text = InputText;
  ShowLiveTextHint(v);
  return text;
}

void SearchLiveText(LiveTextState& v, std::string_view text) {
  if (text.empty()) return;
  const std::string wanted = UpperCase(Cut(text, kSearchTextMax));
  TextWindowState& w = v.Window;
  LoadFromStart(w);
  if (v.ShowHints) ShowStatusBar("Searching...");
  do {
    if (UpperCase(TakeSearchLine(w)).find(wanted) != std::string::npos) ShowHit(v, wanted);
    RefillForwardAt(v, kRefillForwardAt);
  } while (w.TopPos < w.WindowEnd && InputState.KeyCode != kEscape && !InputState.CancelFlag);
  FlushInput();
  RestoreStatusBar();
  ShowLiveTextHint(v);
}

}  // namespace kelpy
