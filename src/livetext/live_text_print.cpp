// Printing the whole Live Text file: each line of it as a text file after an 8-space margin, at most
// 120 characters in all, ended by CR LF; a scrambled file is printed plain.
#include <string>

#include "common/data_file.h"
#include "common/scramble.h"
#include "common/shared.h"
#include "host/host.h"
#include "host/printer.h"
#include "livetext/viewer.h"
#include "ui/draw_state.h"
#include "ui/input.h"
#include "ui/message_box.h"
#include "ui/status_bar.h"

namespace kelpy {

namespace {

constexpr std::size_t kPrintLineMax = 120;
constexpr std::string_view kMargin = "        ";
constexpr std::string_view kLineEnd = "\r\n";
constexpr char kCtrlZ = 26;

void ShowPrinterProblem(int status) {
  MessageCentred = true;
  MessageBox.MessageLines[0] =
      status == host::kPrinterOutOfPaper ? "Printer out of paper" : "Problem with printer";
  MessageBox.MessageLines[1] = "Press any key..";
  ShowMessageWait(-1, -1);
  SetTextJustify(-1, 1);
}

// Reads DataFile to its end and prints it; stops at the first error of the printer.
void PrintLines(const LiveTextState& v) {
  if (!host::BeginPrint(v.FileName)) return;
  std::string line;
  bool first = true;
  // The marker is dropped before the first line is read, so that line keeps its full length.
  while (ReadDataLine(line, kPrintLineMax + (first && v.Window.Scrambled ? kScrambleMarkerSize : 0))) {
    if (first && v.Window.Scrambled) line.erase(0, kScrambleMarkerSize);
    first = false;
    bool file_end = false;
    if (v.Window.Scrambled) {
      for (char& c : line) c = static_cast<char>(UnscrambleChar(static_cast<uint8_t>(c)));
      // A Ctrl-Z of the plain text ends the file, as it ends the plain file.
      if (const auto at = line.find(kCtrlZ); at != std::string::npos) {
        if (at == 0) break;
        line.resize(at);
        file_end = true;
      }
    }
    std::string printed = Cut(std::string(kMargin) + line, kPrintLineMax);
    printed += kLineEnd;
    if (!host::PrintBytes(printed) || file_end) break;
  }
  host::EndPrint();
}

}  // namespace

void PrintLiveText(LiveTextState& v) {
  ClearMessage();
  AddMessageLine("Is printer ready & on-line? (y/n)");
  AskMessage(-1, -1);
  if (KeyCode == 'Y') {
    // A print into the printed file itself would read back every line it appends.
    const bool into_itself = host::PrinterIsFile(v.FileName);
    if (into_itself) host::Say("cannot print " + v.FileName + " into itself: it is the printer file");
    const int status = into_itself ? host::kPrinterProblem : host::PrinterStatus();
    if (status > host::kPrinterReady) {
      ShowPrinterProblem(status);
      return;
    }
    AssignDataFile(v.FileName);
    ResetDataFile();
    if (DataFile.pending_error == 0) {
      ClearMessage();
      if (v.ShowHints) ShowStatusBar("Printing, please wait...");
      PrintLines(v);
      CloseDataFile();
    }
  }
  RestoreStatusBar();
  FlushInput();
  ShowLiveTextHint(v);
  SetTextJustify(-1, 1);
}

}  // namespace kelpy
