// The player's pointer, drawn by the window over the picture: the system's pointer is the user's and is
// never moved, so where the player puts its pointer only this arrow goes.
#include <array>
#include <string_view>

#include "host/window/sdl_parts.h"

namespace kelpy::host::detail {

namespace {

// 'k' outline, 'w' fill, '.' clear; the tip is the top left pixel.
constexpr std::array<std::string_view, 17> kArrow = {
    "k..........",  //
    "kk.........",  //
    "kwk........",  //
    "kwwk.......",  //
    "kwwwk......",  //
    "kwwwwk.....",  //
    "kwwwwwk....",  //
    "kwwwwwwk...",  //
    "kwwwwwwwk..",  //
    "kwwwwwwwwk.",  //
    "kwwwwwkkkkk",  //
    "kwwkwwk....",  //
    "kwk.kwwk...",  //
    "kk..kwwk...",  //
    "k....kwwk..",  //
    ".....kwwk..",  //
    "......kk...",  //
};

uint32_t Colour(char c) {
  switch (c) {
    case 'k':
      return 0xFF000000u;
    case 'w':
      return 0xFFFFFFFFu;
    default:
      return 0x00000000u;
  }
}

}  // namespace

SDL_Texture* PointerTexture(SDL_Renderer* renderer, int& width, int& height) {
  width = static_cast<int>(kArrow[0].size());
  height = static_cast<int>(kArrow.size());
  std::array<uint32_t, 11 * 17> pixels{};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels[y * width + x] = Colour(kArrow[y][x]);
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!texture) return nullptr;
  SDL_UpdateTexture(texture, nullptr, pixels.data(), width * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  return texture;
}

}  // namespace kelpy::host::detail
