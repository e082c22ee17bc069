/*
 * Fills ScreenList from a presentation's list file, and saves and restores CurrentScreen through a
 * resume file. Both go through the one shared DataFile, so a file has to be finished with before
 * the next is assigned; a read assigns, resets, checks pending_error, reads lines and closes.
 * EnterFirstDirectory changes the directory of the whole process, so relative names used after it
 * resolve there.
 */
#include "navigation/screen_list.h"

#include <string>

#include "common/data_file.h"
#include "common/shared.h"
#include "host/host.h"
#include "host/process.h"
#include "ui/draw_state.h"

namespace kelpy {

namespace {

constexpr const char* kResumeFile = "resume";
constexpr std::size_t kResumeLineMax = 100;

}  // namespace

std::string EnterFirstDirectory(std::string& first_argument) {
  const auto cut = first_argument.find_last_of("/\\");
  if (cut == std::string::npos) return {};
  // A separator at position 0 is kept, so "/show.cfg" enters "/" and not an empty name.
  const auto dir =
      host::ResolveDosName(cut == 0 ? first_argument.substr(0, 1) : first_argument.substr(0, cut));
  if (!dir || !host::ChangeDirectory(*dir)) return {};
  const std::string written = first_argument.substr(0, cut + 1);
  first_argument.erase(0, cut + 1);
  return written;
}

bool IsListFileName(std::string_view first_argument) {
  const auto at = UpperCase(Cut(first_argument, kInputTextMax)).find(".CFG");
  return at != std::string::npos && at >= 1;
}

void LoadScreenList(std::string_view list_file) {
  ListFailed = false;
  ListFileName = list_file;
  AssignDataFile(list_file);
  ResetDataFile();
  if (DataFile.pending_error != 0) {
    ListFailed = true;
    return;
  }
  std::size_t i = 0;
  std::string line;
  bool fed = false;
  while (i < kScreenListMax && ReadDataLine(line, kScreenEntryMax)) {
    fed = fed || DataFile.line_fed;
    ScreenList[i] = line;
    // A blank line leaves i alone, so the next line overwrites its slot.
    if (!line.empty()) ++i;
  }
  CloseDataFile();
  // An entry ends at CR alone; with LF line ends the list reads as one entry. Said with --verbose.
  if (fed) host::Notice(std::string(list_file) + ": lines end in LF alone; read as one line");
  ScreenCount = static_cast<int>(i);
  if (ScreenCount == 0)
    ListFailed = true;
  else
    CurrentScreen = 1;
}

void WriteResumeFile() {
  AssignDataFile(kResumeFile);
  WriteWholeDataFile(std::to_string(CurrentScreen) + "\r\n");
}

void ReadResumeFile() {
  AssignDataFile(kResumeFile);
  ResetDataFile();
  if (DataFile.pending_error != 0) return;
  std::string line;
  ReadDataLine(line, kResumeLineMax);
  int32_t value = 0;
  // A malformed number counts as 0; a well-formed one is taken as it is, 500 and -3 included.
  if (!ReadInteger(line, value)) value = 0;
  CurrentScreen = value;
  CloseDataFile();
}

}  // namespace kelpy
