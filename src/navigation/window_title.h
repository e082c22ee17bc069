// What the window's title says: the presentation and where it stands in it, or the single screen, and
// the state the player is in while it lasts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelpy {

inline constexpr std::string_view kSearchHitTitle = "Search: Enter goes on, Esc stays";
inline constexpr std::string_view kAutoTitle = "Auto";

// "show.cfg — 3 of 12" while a presentation of `count` screens runs (`list_file` names it), else the
// screen's name, "intro.scr"; then " — " and `state` when there is one. Names lose their directory and
// keep their case.
std::string WindowTitle(std::string_view list_file, int32_t current, int count, std::string_view screen,
                        std::string_view state = {});

// Gives the window the title for the screen about to be shown: "Auto" after it in auto mode, the
// search's hint while a search shows a hit.
void ShowWindowTitle();
// A search shows a hit (or no longer does): the title says so at once.
void SetSearchHitTitle(bool shown);

}  // namespace kelpy
