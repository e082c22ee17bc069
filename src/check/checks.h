// The checker's parts: screens with what they name, and the files a screen line names.
#pragma once

#include <string_view>

#include "check/report.h"

namespace kelpy::check {

// A screen as the presentation loop shows it: a program or picture in place of a screen file, or a
// screen file read line by line, then the screens it chains to and its hot spots lead to.
void CheckScreen(Report& report, const Place& from, std::string_view name);

// A picture as 'H' shows it with its upper-left corner at x, y in the current video mode.
void CheckPicture(Report& report, const Place& at, std::string_view name, int x, int y);
// The font of a text line, loaded as the player loads it ("DEFAULT" is the ROM font).
void CheckFont(Report& report, const Place& at, std::string_view font_name);
// A program line as RunProgram takes it; false when it names no program or picture.
bool CheckProgramLine(Report& report, const Place& at, std::string_view command);
// The font program of 'f', looked for in the current directory only.
void CheckFontProgram(Report& report, const Place& at);
void CheckLiveText(Report& report, const Place& at, std::string_view file_name);

// Writes the summary; the exit status: 1 when a file the presentation names is missing or unreadable.
int Finish(const Report& report);

}  // namespace kelpy::check
