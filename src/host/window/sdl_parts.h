// Pieces of the window backend: its keys, its icon, its title, the player's pointer and the sound
// device.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelpy::host::detail {

// The keyboard codes of a key press that text input does not bring (Enter, F1, Up, Ctrl+A ...).
std::vector<uint8_t> CodesOfKeyPress(const SDL_Keysym& key);

// The keys the window keeps for itself, never passed to a presentation.
enum class HostKey { None, Fullscreen, Screenshot, Pause, Mute };
// Alt+Enter and F11, Ctrl+F5, Pause (with any modifier), Ctrl+F8.
HostKey HostKeyOf(const SDL_Keysym& key);

// Gives the window the player's own icon.
void SetIcon(SDL_Window* window);

// The title, in UTF-8, where window managers read it: the UTF-8 property and the older one alike.
void SetWindowTitle(SDL_Window* window, const std::string& title);
// Fullscreen on or off through the window manager, leaving the system pointer where it is; false where
// there is no such way (not on X), and SDL's own is used.
bool SetFullscreenByWindowManager(SDL_Window* window, bool fullscreen);

// The player's pointer, an arrow drawn over the picture: its texture of `width` x `height` pixels, the
// tip at its top left corner.
SDL_Texture* PointerTexture(SDL_Renderer* renderer, int& width, int& height);

// The speaker's sound device: opened when the speaker first sounds, closed after a second of silence
// (an open device keeps the sound library's thread waking even while it plays silence), opened again
// on the next tone. `now` is the player's clock. False when the device was wanted and could not be
// opened, the first time only: the speaker then stays silent.
bool SetDeviceTone(int hz, uint32_t now);
// Closes the device once it has been silent long enough.
void CloseSilentDevice(uint32_t now);
// When a silent device is due to be closed; nullopt when none is open or it sounds.
std::optional<uint32_t> SilentDeviceCloseTime();
void CloseSpeakerDevice();

}  // namespace kelpy::host::detail
