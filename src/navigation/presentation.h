// The presentation loop: screens shown in turn, hot spots and chains followed, Auto, Goto and Quit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelpy {

inline int32_t AutoDelayTicks = 0;
// The screen file Goto shows: the second argument of the command line.
inline std::string GotoScreenFile = "goto";

void PresentationLoop();
void ShowScreen(std::string_view search_phrase);
void RunAutoMode();
void AskAutoDelay();
void CycleScreens();
void GotoScreen();
bool ConfirmQuit();

}  // namespace kelpy
