/*
 * Brings the player up, plays the list or single screen named by the first argument, and takes it
 * down again. RunPlayer sets the modules' defaults before InitialiseRuntime selects the video
 * mode. The run ends in Shutdown, which exits the process; the close handler writes the resume
 * file before that if a presentation is running.
 */
#include "control/startup.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/shared.h"
#include "control/run_presentation.h"
#include "fonts/fonts.h"
#include "host/file_read.h"
#include "host/host.h"
#include "host/process.h"
#include "host/programs.h"
#include "navigation/menu_bar.h"
#include "navigation/presentation.h"
#include "navigation/screen_list.h"
#include "script/programs.h"
#include "script/reader.h"
#include "ui/draw_state.h"
#include "ui/input.h"
#include "ui/mode_traits.h"
#include "ui/video_mode.h"

namespace kelpy {

namespace {

constexpr std::size_t kBannerWidth = 78;

std::string BannerLine(std::string text) {
  text.resize(kBannerWidth, ' ');
  return text;
}

void PrintBanner() {
  const bool terminal = host::OutputIsTerminal();
  if (terminal) std::fputs("\x1b[31m", stdout);
  std::printf("%s\n", BannerLine(std::string("kelpy ") + KELPY_VERSION +
                                 " - presentations from the DOS years, played again")
                          .c_str());
  std::printf(
      "%s\n",
      BannerLine("Free software under the GPL, version 3 or later. Help: kelpy --help, man kelpy").c_str());
  if (terminal) std::fputs("\x1b[0m", stdout);
}

// Closing the window ends the run as a confirmed Quit would.
[[noreturn]] void CloseRun() {
  if (PresentationRunning) WriteResumeFile();
  Shutdown();
}

[[noreturn]] void EndScriptedRun() {
  Shutdown();
}

// The player's screen shows nothing when FIRST cannot be opened; the person who started it is told.
void ReportUnplayableFirst(const std::string& as_typed, const std::string& name) {
  const auto reason = host::WhyUnreadable(name);
  if (!reason) return;
  // A program found along PATH is no missing file: the player runs it.
  if (KindOfProgram(name) != ProgramKind::None && host::FindProgram(name)) return;
  host::Say(as_typed + ": " + *reason);
}

// CurrentScreenName may change while the screen is shown; the final wait is made only if it is
// still the name asked for and SkipFinalWait is off.
void ShowSingleScreen(const std::string& name) {
  CurrentScreenName = Cut(name, kScreenNameMax);
  ShowScreen("");
  if (!SkipFinalWait && CurrentScreenName == name) WaitForInput();
}

}  // namespace

void InitialiseRuntime() {
  SuppressBanner = false;
  // SuppressBanner is already off here, so a run that ends for want of a mode still prints the
  // banner.
  if (!SelectStartMode()) Shutdown();
  AutoModeActive = false;
  InputText.clear();
  SkipErase = false;
  SetUiColours();
}

void RunPlayer() {
  host::SetCloseHandler(CloseRun);
  host::SetEventsDoneHandler(EndScriptedRun);
  // Copied before EnterFirstDirectory is handed the argument, so that a message names the file as
  // it was typed.
  const std::string as_typed = FirstArgument.value_or(kDefaultListFile);
  if (FirstArgument) EnterFirstDirectory(*FirstArgument);
  ReportUnplayableFirst(as_typed, FirstArgument.value_or(kDefaultListFile));
  InitFonts();
  InitMenuBar();
  InitReader();
  InitInteraction();
  InitialiseRuntime();
  if (!FirstArgument) {
    RunPresentation(kDefaultListFile);
  } else {
    // The upper-case copy, cut to 80 characters, only decides between list and screen; the full
    // argument is what gets played.
    InputText = UpperCase(Cut(*FirstArgument, kInputTextMax));
    if (IsListFileName(InputText))
      RunPresentation(*FirstArgument);
    else
      ShowSingleScreen(*FirstArgument);
  }
  Shutdown();
}

// The screenshot comes before the switch to text mode, which would replace the picture, and the
// exit status is asked for last, after host::Stop.
void Shutdown() {
  HidePointer();
  host::TakeFinalScreenshot();
  SelectVideoMode(kColourTextMode);
  host::SpeakerOff();
  if (!SuppressBanner) PrintBanner();
  std::fflush(stdout);
  host::Stop();
  std::exit(host::ExitStatus());
}

}  // namespace kelpy
