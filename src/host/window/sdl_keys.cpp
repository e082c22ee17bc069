/*
 * Translates SDL key presses into keyboard codes, and separately recognises the presses the window
 * acts on itself. CodesOfKeyPress tries Ctrl with a letter, then gives a keypad key its cursor
 * meaning and searches a table; a key found nowhere yields an empty vector. The two public
 * functions do not consult each other: Ctrl+F5 is a screenshot to HostKeyOf, yet still has F5's
 * codes in CodesOfKeyPress, so a caller has to ask HostKeyOf first.
 */
#include <utility>

#include "host/bios_keys.h"
#include "host/window/sdl_parts.h"

namespace kelpy::host::detail {

namespace {

struct KeyCode {
  SDL_Keycode sym;
  std::vector<uint8_t> codes;
};

const std::vector<KeyCode>& Keys() {
  static const std::vector<KeyCode> keys = [] {
    std::vector<KeyCode> named = {
        {SDLK_RETURN, {kEnter}},
        {SDLK_KP_ENTER, {kEnter}},
        {SDLK_ESCAPE, {kEscape}},
        {SDLK_BACKSPACE, {kBackspace}},
        {SDLK_TAB, {kTab}},
        {SDLK_UP, {kExtendedPrefix, kScanUp}},
        {SDLK_DOWN, {kExtendedPrefix, kScanDown}},
        {SDLK_LEFT, {kExtendedPrefix, kScanLeft}},
        {SDLK_RIGHT, {kExtendedPrefix, kScanRight}},
        {SDLK_HOME, {kExtendedPrefix, kScanHome}},
        {SDLK_END, {kExtendedPrefix, kScanEnd}},
        {SDLK_PAGEUP, {kExtendedPrefix, kScanPgUp}},
        {SDLK_PAGEDOWN, {kExtendedPrefix, kScanPgDn}},
        {SDLK_INSERT, {kExtendedPrefix, kScanIns}},
        {SDLK_DELETE, {kExtendedPrefix, kScanDel}},
    };
    // SDL numbers F1 to F10 consecutively, as the BIOS does.
    for (int f = 0; f <= kScanF10 - kScanF1; ++f)
      named.push_back({SDLK_F1 + f, {kExtendedPrefix, static_cast<uint8_t>(kScanF1 + f)}});
    return named;
  }();
  return keys;
}

// The keypad's second meaning when Num Lock is off.
const std::vector<std::pair<SDL_Keycode, SDL_Keycode>>& KeypadMoves() {
  static const std::vector<std::pair<SDL_Keycode, SDL_Keycode>> moves = {
      {SDLK_KP_8, SDLK_UP},          {SDLK_KP_2, SDLK_DOWN},     {SDLK_KP_4, SDLK_LEFT},
      {SDLK_KP_6, SDLK_RIGHT},       {SDLK_KP_7, SDLK_HOME},     {SDLK_KP_1, SDLK_END},
      {SDLK_KP_9, SDLK_PAGEUP},      {SDLK_KP_3, SDLK_PAGEDOWN}, {SDLK_KP_0, SDLK_INSERT},
      {SDLK_KP_PERIOD, SDLK_DELETE},
  };
  return moves;
}

SDL_Keycode Unkeypad(const SDL_Keysym& key) {
  // With Num Lock on, keypad 8 stays itself and matches no table entry, so it gives no codes; with
  // it off, it becomes Up.
  if (key.mod & KMOD_NUM) return key.sym;
  for (const auto& [pad, move] : KeypadMoves())
    if (key.sym == pad) return move;
  return key.sym;
}

}  // namespace

std::vector<uint8_t> CodesOfKeyPress(const SDL_Keysym& key) {
  // Ctrl+A gives 1 and Ctrl+Z 26. Ctrl with other keys falls through to the table and gives the
  // same codes as without it.
  if ((key.mod & KMOD_CTRL) && key.sym >= SDLK_a && key.sym <= SDLK_z)
    return {static_cast<uint8_t>(key.sym - SDLK_a + 1)};
  const SDL_Keycode sym = Unkeypad(key);
  for (const auto& entry : Keys())
    if (entry.sym == sym) return entry.codes;
  return {};
}

HostKey HostKeyOf(const SDL_Keysym& key) {
  const bool ctrl = key.mod & KMOD_CTRL;
  // Tested first, so F11 means fullscreen whatever modifiers are held.
  if (key.sym == SDLK_F11 || ((key.mod & KMOD_ALT) && (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER)))
    return HostKey::Fullscreen;
  if (key.sym == SDLK_PAUSE) return HostKey::Pause;
  if (ctrl && key.sym == SDLK_F5) return HostKey::Screenshot;
  if (ctrl && key.sym == SDLK_F8) return HostKey::Mute;
  return HostKey::None;
}

}  // namespace kelpy::host::detail
