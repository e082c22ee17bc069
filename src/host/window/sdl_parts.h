// Pieces of the window backend: its keys, its icon and its sound device.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace kelpy::host::detail {

// The keyboard codes of a key press that text input does not bring (Enter, F1, Up, Ctrl+A ...).
std::vector<uint8_t> CodesOfKeyPress(const SDL_Keysym& key);
// Alt+Enter and F11.
bool IsFullscreenToggle(const SDL_Keysym& key);

// Gives the window the player's own icon.
void SetIcon(SDL_Window* window);

// Opens the sound device for the speaker; false (and silence) when there is none.
bool OpenSpeakerDevice();
void CloseSpeakerDevice();
void SetDeviceTone(int hz);

}  // namespace kelpy::host::detail
