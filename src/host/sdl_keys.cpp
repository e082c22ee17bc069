/*
 * Turns an SDL key press into the bytes put in for it: one byte, or a 0 and a second byte for keys
 * that have no character. CodesOfKeyPress tries Ctrl with a letter first, then lets Unkeypad
 * translate the keypad, and last searches the Keys table.
 */
#include <utility>

#include "host/sdl_parts.h"

namespace kelpy::host::detail {

namespace {

struct KeyCode {
  SDL_Keycode sym;
  std::vector<uint8_t> codes;
};

const std::vector<KeyCode>& Keys() {
  static const std::vector<KeyCode> keys = {
      {SDLK_RETURN, {13}},    {SDLK_KP_ENTER, {13}},  {SDLK_ESCAPE, {27}},      {SDLK_BACKSPACE, {8}},
      {SDLK_TAB, {9}},        {SDLK_F1, {0, 59}},     {SDLK_F2, {0, 60}},       {SDLK_F3, {0, 61}},
      {SDLK_F4, {0, 62}},     {SDLK_F5, {0, 63}},     {SDLK_F6, {0, 64}},       {SDLK_F7, {0, 65}},
      {SDLK_F8, {0, 66}},     {SDLK_F9, {0, 67}},     {SDLK_F10, {0, 68}},      {SDLK_UP, {0, 72}},
      {SDLK_DOWN, {0, 80}},   {SDLK_LEFT, {0, 75}},   {SDLK_RIGHT, {0, 77}},    {SDLK_HOME, {0, 71}},
      {SDLK_END, {0, 79}},    {SDLK_PAGEUP, {0, 73}}, {SDLK_PAGEDOWN, {0, 81}}, {SDLK_INSERT, {0, 82}},
      {SDLK_DELETE, {0, 83}},
  };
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

// With Num Lock on, keypad 8 stays SDLK_KP_8, which Keys() does not list, so CodesOfKeyPress gives
// nothing for it; with Num Lock off it becomes SDLK_UP and gives 0, 72.
SDL_Keycode Unkeypad(const SDL_Keysym& key) {
  if (key.mod & KMOD_NUM) return key.sym;
  for (const auto& [pad, move] : KeypadMoves())
    if (key.sym == pad) return move;
  return key.sym;
}

}  // namespace

std::vector<uint8_t> CodesOfKeyPress(const SDL_Keysym& key) {
  // Ctrl+A gives 1, Ctrl+C 3 and Ctrl+Z 26.
  if ((key.mod & KMOD_CTRL) && key.sym >= SDLK_a && key.sym <= SDLK_z)
    return {static_cast<uint8_t>(key.sym - SDLK_a + 1)};
  const SDL_Keycode sym = Unkeypad(key);
  for (const auto& entry : Keys())
    if (entry.sym == sym) return entry.codes;
  // Empty for keys outside the table, plain letters among them.
  return {};
}

// CodesOfKeyPress ignores Alt and gives 13 for Alt+Enter as well, so a caller must ask here first
// to keep the two apart.
bool IsFullscreenToggle(const SDL_Keysym& key) {
  return key.sym == SDLK_F11 ||
         ((key.mod & KMOD_ALT) && (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER));
}

}  // namespace kelpy::host::detail
