// What the window's title says: the presentation and where it stands in it, or the single screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelpy {

// "SHOW.CFG — 3 of 12" while a presentation of `count` screens runs (`list_file` names it), else the
// screen's name, "INTRO.SCR". Names lose their directory and are upper-cased, as DOS showed them.
std::string WindowTitle(std::string_view list_file, int32_t current, int count, std::string_view screen);

// Gives the window the title for the screen about to be shown.
void ShowWindowTitle();

}  // namespace kelpy
