// Video modes, the displays that offer them, pages, and the frame the host shows.
#include "gfx/modes.h"

#include <algorithm>
#include <span>

#include "gfx/kit.h"
#include "host/host.h"

namespace kelpy::gfx {
namespace {

// Sizes, colours and pages as the adapters had them; pixel aspects make each mode fill a 4:3 picture.
constexpr ModeInfo kModes[] = {
    {.mode = 3, .width = 640, .height = 400, .colours = 16, .pages = 1, .pixel_aspect = 1.2, .text = true},
    {.mode = 7, .width = 640, .height = 400, .colours = 2, .pages = 1, .pixel_aspect = 1.2, .text = true},
    {.mode = 4,
     .width = 320,
     .height = 200,
     .colours = 4,
     .pages = 1,
     .char_height = 8,
     .pixels_per_unit = 4,
     .pixel_aspect = 1.2},
    {.mode = 6,
     .width = 640,
     .height = 200,
     .colours = 2,
     .pages = 1,
     .char_height = 8,
     .pixels_per_unit = 8,
     .pixel_aspect = 2.4},
    {.mode = 11,
     .width = 720,
     .height = 348,
     .colours = 2,
     .pages = 2,
     .char_width = 9,
     .char_height = 8,
     .pixels_per_unit = 8,
     .pixel_aspect = 1.5517},
    {.mode = 14,
     .width = 640,
     .height = 200,
     .colours = 16,
     .pages = 4,
     .char_height = 8,
     .pixels_per_unit = 2,
     .pixel_aspect = 2.4},
    {.mode = 16,
     .width = 640,
     .height = 350,
     .colours = 16,
     .pages = 2,
     .char_height = 14,
     .pixels_per_unit = 2,
     .pixel_aspect = 1.3714},
    {.mode = 18,
     .width = 640,
     .height = 480,
     .colours = 16,
     .pages = 1,
     .char_height = 16,
     .pixels_per_unit = 2,
     .pixel_aspect = 1.0,
     .dacs = true},
    {.mode = 20,
     .width = 320,
     .height = 200,
     .colours = 256,
     .pages = 1,
     .char_height = 8,
     .pixel_aspect = 1.2,
     .dacs = true},
    {.mode = 23,
     .width = 320,
     .height = 480,
     .colours = 256,
     .pages = 1,
     .char_height = 16,
     .pixel_aspect = 0.5,
     .dacs = true},
    {.mode = 25,
     .width = 640,
     .height = 480,
     .colours = 256,
     .pages = 2,
     .char_height = 16,
     .pixel_aspect = 1.0,
     .dacs = true},
};

// From CGA up to SVGA each list holds all of the one before it and adds modes; the Hercules list
// shares none with them. A number added here also needs an entry in kModes, for GfxSetMode looks
// there first and ignores a mode it does not find.
constexpr int kSvgaModes[] = {3, 4, 6, 14, 16, 18, 20, 23, 25};
constexpr int kVgaModes[] = {3, 4, 6, 14, 16, 18, 20, 23};
constexpr int kEgaModes[] = {3, 4, 6, 14, 16};
constexpr int kCgaModes[] = {3, 4, 6};
constexpr int kHerculesModes[] = {7, 11};

// The spans point at arrays that last as long as the program, so callers may keep them. A value
// outside the enumeration gets an empty span and so offers no mode.
std::span<const int> OfferedModes(Display display) {
  switch (display) {
    case Display::Svga:
      return kSvgaModes;
    case Display::Vga:
      return kVgaModes;
    case Display::Ega:
      return kEgaModes;
    case Display::Cga:
      return kCgaModes;
    case Display::Hercules:
      return kHerculesModes;
  }
  return {};
}

// Counts the pages of the current mode, so the answer for one number can change with the mode:
// page 1 exists in mode 16 but not in mode 18.
bool PageExists(int page) {
  return page >= 0 && page < static_cast<int>(State().pages.size());
}

// Page 0 as the display shows it now: the colours come from the current palette, so palette changes
// and fades recolour what is already on the screen.
host::Frame CurrentFrame() {
  // Const on purpose: the const data() only reads, while the other one marks the whole page as
  // written, and the next blanking would then have to clear all of it. The frame borrows the
  // page's memory and does not copy it.
  const Kit& kit = State();
  const ModeInfo& info = *kit.info;
  host::Frame frame{.width = info.width,
                    .height = info.height,
                    .pixels = kit.pages[0].data(),
                    .pixel_aspect = info.pixel_aspect,
                    .text_mode = info.text,
                    .serial = kit.serial};
  frame.rgb = ShownColours();
  return frame;
}

host::FrameSize CurrentSize() {
  const ModeInfo& info = *State().info;
  if (info.text) return {};
  return {.width = info.width, .height = info.height};
}

uint64_t CurrentSerial() {
  return State().serial;
}

}  // namespace

const ModeInfo* FindMode(int mode) {
  const auto found = std::find_if(std::begin(kModes), std::end(kModes),
                                  [mode](const ModeInfo& info) { return info.mode == mode; });
  // The pointer leads into kModes itself, so it stays valid for the whole run and the kit can hold
  // it as its current mode.
  return found == std::end(kModes) ? nullptr : found;
}

std::size_t LargestPage() {
  std::size_t largest = 0;
  // Modes 18 and 25 decide the result with 640 * 480 = 307200. Text modes count too, at 640 * 400
  // = 256000.
  for (const ModeInfo& info : kModes)
    largest = std::max(largest, static_cast<std::size_t>(info.width) * info.height);
  return largest;
}

bool Offered(Display display, int mode) {
  const auto offered = OfferedModes(display);
  return std::find(offered.begin(), offered.end(), mode) != offered.end();
}

}  // namespace kelpy::gfx

namespace kelpy {

using gfx::State;

// Leaves the current mode as it is, even one the new display does not offer; the choice counts
// from the next GfxSetMode or GfxTestMode.
void GfxSetDisplay(Display display) {
  State().display = display;
}

void GfxInit() {
  host::SetFrameSource(&gfx::CurrentFrame);
  host::SetFrameSerialSource(&gfx::CurrentSerial);
  host::SetFrameSizeSource(&gfx::CurrentSize);
}

void GfxSetMode(int mode) {
  gfx::Kit& kit = State();
  if (mode == -1) {
    // Enters the current mode again, which blanks its pages and resets the drawing state. The
    // display is not asked whether it offers the mode.
    gfx::EnterMode(*kit.info);
    return;
  }
  const gfx::ModeInfo* info = gfx::FindMode(mode);
  // A refused mode changes nothing: pages, colour and position stay as they were.
  if (info && gfx::Offered(kit.display, mode)) gfx::EnterMode(*info);
}

int GfxGetMode() {
  return State().info->mode;
}

// `pages` works as the highest page number wanted, counted from 0. Mode 16 has 2 pages, so 1 gives
// 1 and 2 gives 0.
int GfxTestMode(int mode, int pages) {
  const gfx::ModeInfo* info = gfx::FindMode(mode);
  return info && gfx::Offered(State().display, mode) && info->pages > pages ? 1 : 0;
}

int GfxSvgaInit(int n) {
  return n >= 1 && State().display == Display::Svga ? 1 : 0;
}

int GfxMaxX() {
  return State().info->width - 1;
}
int GfxMaxY() {
  return State().info->height - 1;
}

void GfxSetPage(int page) {
  // No change is marked, because the display shows page 0 whichever page is active.
  if (gfx::PageExists(page)) State().active_page = page;
}

int GfxGetPage() {
  return State().active_page;
}

void GfxCopyPage(int from, int to) {
  // A page copied onto itself returns before MarkChanged, so the host sees no new frame.
  if (!gfx::PageExists(from) || !gfx::PageExists(to) || from == to) return;
  gfx::Kit& kit = State();
  kit.pages[to] = kit.pages[from];
  gfx::MarkChanged();
}

}  // namespace kelpy
