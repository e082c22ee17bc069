#include "navigation/screen_list.h"

#include <string>

#include "common/data_file.h"
#include "common/shared.h"
#include "ui/draw_state.h"

namespace kelpy {

namespace {

constexpr const char* kResumeFile = "resume";
constexpr std::size_t kResumeLineMax = 100;

}  // namespace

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
  while (i < kScreenListMax && ReadDataLine(line, kScreenEntryMax)) {
    ScreenList[i] = line;
    if (!line.empty()) ++i;
  }
  CloseDataFile();
  ScreenCount = static_cast<int>(i);
  if (ScreenCount == 0)
    ListFailed = true;
  else
    CurrentScreen = 1;
}

void WriteResumeFile() {
  AssignDataFile(kResumeFile);
  RewriteDataFile();
  if (DataFile.pending_error != 0) return;
  WriteDataText(std::to_string(CurrentScreen) + "\r\n");
  CloseDataFile();
}

void ReadResumeFile() {
  AssignDataFile(kResumeFile);
  ResetDataFile();
  if (DataFile.pending_error != 0) return;
  std::string line;
  ReadDataLine(line, kResumeLineMax);
  int32_t value = 0;
  if (!ReadInteger(line, value)) value = 0;
  CurrentScreen = value;
  CloseDataFile();
}

}  // namespace kelpy
