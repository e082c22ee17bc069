// The graphics kit: video modes and pages over indexed framebuffers, drawing primitives that clip to
// the screen, the ROM font, palettes and DACs, image blocks, PCX and GIF pictures, and the mouse.
// Rectangles are x1, x2, y1, y2 (left, right, top, bottom), bounds inclusive.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace kelpy {

// Which adapter is emulated, so which modes GfxTestMode offers.
enum class Display { Svga, Vga, Ega, Cga, Hercules };
void GfxSetDisplay(Display display);
// Connects the kit to the host (frame source, mouse). Called once at start-up.
void GfxInit();

void GfxSetMode(
    int mode);  // -1 keeps the display's mode; resets position, colour 0, justify -1,-1, box 1, page 0
int GfxGetMode();
int GfxTestMode(int mode, int pages);  // 1 if the display offers the mode (with that many extra pages)
int GfxSvgaInit(int n);                // >= 1: the modes above 23 are usable
int GfxMaxX();
int GfxMaxY();

void GfxMove(int x, int y);
int GfxGetX();
int GfxGetY();
void GfxSetColor(int c);
int GfxGetColor();

void GfxPoint(int x, int y);
int GfxGetPixel(int x, int y);
void GfxDrawTo(int x, int y);
// Pixel i of the line (from 0) is drawn when bit 15 - (i mod 16) of the pattern is set.
void GfxDashTo(int x, int y, uint16_t pattern);
void GfxRect(int x1, int x2, int y1, int y2);
void GfxClipRect(int x1, int x2, int y1, int y2);
void GfxSetBoxDepth(int rows, int columns);
void GfxBox(int x1, int x2, int y1, int y2);
void GfxXorBox(int x1, int x2, int y1, int y2);
void GfxCircle(int r);  // about the current position; r in horizontal pixels, the pixel aspect kept
void GfxEllipse(int rx, int ry);
void GfxPaint(int x, int y);  // the region of the seed's colour, to the drawing colour
void GfxErase();              // the active page to colour 0
void GfxDissolve(int pause);  // the active page to the drawing colour, pixel by pixel in scattered order

// n characters of the ROM font at the current position, justified by GfxJustify.
void GfxText(std::string_view text, int n);
// The rows of the ROM font's cell in the current mode: what a GfxText reaches below its top.
int GfxTextHeight();
void GfxJustify(int h, int v);  // h: -1 starts, 0 centres, 1 ends at x; v: -1 bottom, 0 centre, 1 top at y

// The 16-colour display's standard palette register values, as a mode change sets them.
inline constexpr std::array<int16_t, 16> kStandardPalette = {0,  1,  2,  3,  4,  5,  20, 7,
                                                             56, 57, 58, 59, 60, 61, 62, 63};
void GfxSetPalette(int n, int v);  // register n := v (6-bit EGA value); mode 4: CGA palette n, background v
void GfxSetPalettes(const int16_t values[16]);
void GfxSetRgb(int n, int r, int g, int b);  // one DAC entry, components 0..63
void GfxGetDacs(int first, int count, uint8_t* rgb);
void GfxSetDacs(int first, int count, const uint8_t* rgb);

void GfxSetPage(int page);  // absent pages are ignored
int GfxGetPage();
void GfxCopyPage(int from, int to);

// Image blocks: the lower left corner is the current position; widths are in the mode's units
// (pixels per unit: 4 in mode 4, 8 in modes 6 and 11, 2 in modes 14, 16 and 18, 1 elsewhere).
uint32_t GfxImageSize(int width, int height);  // bytes a block of width x height pixels needs
void GfxGetImage(std::span<uint8_t> buffer, int units, int height);
void GfxPutImage(std::span<const uint8_t> buffer, int units, int height);
void GfxFlipImage(std::span<uint8_t> buffer, int units, int height);  // puts it back mirrored left to right

// Flags of a picture shown. Result: 0 shown, 1 cannot be opened, 2 not a picture this kit can show.
inline constexpr int kPictureKeepPalette = 1;  // the current palette stays as it is
inline constexpr int kPictureAtPosition = 2;   // the picture's top left at the current position
int GfxShowPcx(std::string_view name, int flags);
int GfxShowGif(std::string_view name, int flags);
// In the format its name says (gfx::PictureOfName).
int GfxShowPicture(std::string_view name, int flags);

void MouseRelease();
int MouseInit();  // buttons; below 1: no mouse
void MouseMoveTo(int x, int y);
void MouseState(int& x, int& y, int& buttons);  // 1 left, 2 right, 4 middle
void MouseShow(int on);

}  // namespace kelpy
