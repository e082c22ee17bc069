/*
 * Loads the list and, unless that fails, runs the loop and then writes the resume file; the status
 * bar gets its earlier setting back on either path.
 */
#include "control/run_presentation.h"

#include "common/shared.h"
#include "navigation/menu_bar.h"
#include "navigation/presentation.h"
#include "navigation/screen_list.h"
#include "ui/status_bar.h"

namespace kelpy {

void RunPresentation(std::string_view list_file) {
  const bool status_bar_was_enabled = StatusBar.StatusBarEnabled;
  StatusBar.StatusBarEnabled = false;
  Presentation.AutoModeActive = false;
  LoadScreenList(list_file);
  if (ListFailed) {
    StatusBar.StatusBarEnabled = status_bar_was_enabled;
    return;
  }
  CurrentScreen = 1;
  MenuChoice = kMenuNext;
  PresentationRunning = true;
  PresentationLoop();
  // Cleared first, so that CloseRun, if called from here on, writes no resume file of its own.
  PresentationRunning = false;
  WriteResumeFile();
  StatusBar.StatusBarEnabled = status_bar_was_enabled;
}

}  // namespace kelpy
