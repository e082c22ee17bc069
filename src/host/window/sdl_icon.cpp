/*
 * Turns a 16 x 16 picture made of letters into a 32 x 32 ARGB image and gives it to SDL as the
 * window's icon. Each letter is looked up as a colour and written as a square of kScale by kScale
 * equal pixels.
 */
#include <array>
#include <cstdint>
#include <string_view>

#include "host/window/sdl_parts.h"

namespace kelpy::host::detail {

namespace {

// Kelp swaying in deep water over sand, with a bubble rising: drawn for this player, one letter a pixel.
constexpr std::array<std::string_view, 16> kPicture = {
    ".wwwwwwwwwwwwww.",  //
    "wwwwwwwwwwwwowww",  //
    "wwwwwwwwwwwowowW",  //
    "wwwgwwwwwwwwowww",  //
    "wwwggwwwwwwwwwgw",  //
    "wwwwgwwwgwwwwggw",  //
    "wwwggwwwggwwwgww",  //
    "wwggwwwwwgwwwggw",  //
    "wwgdwwwwggwwwwgw",  //
    "wwwgdwwwgdwwwggw",  //
    "wwwwgwwggwwwwgdw",  //
    "wwwggwwgdwwwggww",  //
    "wwwgdwwwgwwwgdww",  //
    "ssssgsssgdsssgss",  //
    "SsssssSsssssSsss",  //
    ".SSSSSSSSSSSSSS.",  //
};

constexpr int kScale = 2;  // 32 x 32, the size window managers ask for most

uint32_t Colour(char c) {
  switch (c) {
    case 'w':
      return 0xFF14306Eu;
    case 'W':
      return 0xFF1C4490u;
    case 'g':
      return 0xFF3CC04Cu;
    case 'd':
      return 0xFF1A7A34u;
    case 'o':
      return 0xFFC8E8FFu;
    case 's':
      return 0xFFD8C070u;
    case 'S':
      return 0xFFB09850u;
    // The '.' corners of the picture land here: alpha 0 leaves them transparent.
    default:
      return 0x00000000u;
  }
}

}  // namespace

void SetIcon(SDL_Window* window) {
  constexpr int kSize = static_cast<int>(kPicture.size()) * kScale;
  std::array<uint32_t, kSize * kSize> pixels{};
  // Whole division repeats each letter: x 4 and 5 both read column 2.
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) pixels[y * kSize + x] = Colour(kPicture[y / kScale][x / kScale]);
  // The surface uses this array in place without copying it, so the pixels must outlive the
  // surface.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kSize, kSize, 32, kSize * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace kelpy::host::detail
