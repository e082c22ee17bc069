// The kit's row-wise and word-wise drawing paths against plain per-pixel reference code: every case
// is drawn by the kit and by the reference on the same background, in every mode, and the pages must
// agree byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/kit.h"
#include "gfx/picture.h"
#include "gfx/rom_font.h"
#include "support/test_pictures.h"

namespace kelpy::gfx {
namespace {

// A page as the reference draws it: one pixel at a time, each clipped and masked on its own.
struct Reference {
  int width, height;
  // The mode's colour count less one; Put keeps only these bits of a colour.
  uint8_t mask;
  std::vector<uint8_t> pixels;

  bool Inside(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  // No bounds check here: callers test Inside first, since an outside position would index beyond
  // the vector or into another row.
  uint8_t Get(int64_t x, int64_t y) const { return pixels[y * width + x]; }
  void Put(int64_t x, int64_t y, int colour) {
    if (Inside(x, y)) pixels[y * width + x] = static_cast<uint8_t>(colour) & mask;
  }
};

// Pixel t of a line lies at major t and minor round(t * minor / major), halves rounded up; every t
// of the whole line is visited.
void ReferenceLine(Reference& page, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint16_t pattern,
                   int colour) {
  const int64_t dx = x1 - x0, dy = y1 - y0;
  // A tie goes to x, so an exact diagonal steps along x.
  const bool x_major = std::llabs(dx) >= std::llabs(dy);
  const int64_t major = std::llabs(x_major ? dx : dy), minor = std::llabs(x_major ? dy : dx);
  const int64_t major_sign = (x_major ? dx : dy) < 0 ? -1 : 1, minor_sign = (x_major ? dy : dx) < 0 ? -1 : 1;
  for (int64_t t = 0; t <= major; ++t) {
    // Bit 15 belongs to pixel 0 and the pattern repeats every 16 pixels: 0xF0F0 draws pixels 0-3
    // and 8-11. Pixels off the page still advance t, so clipping does not shift the dashes.
    if ((pattern & (0x8000 >> (t % 16))) == 0) continue;
    // Adding major before dividing by twice major rounds to the nearest. From 5, 3 to 300, 4 major
    // is 295 and minor 1: t = 147 gives 589 / 590 = 0 and t = 148 gives 591 / 590 = 1. The max
    // keeps a single-point line from dividing by zero.
    const int64_t along = (2 * t * minor + major) / (2 * std::max<int64_t>(major, 1));
    const int64_t a = (x_major ? x0 : y0) + major_sign * t, b = (x_major ? y0 : x0) + minor_sign * along;
    page.Put(x_major ? a : b, x_major ? b : a, colour);
  }
}

// The outline's pixel nearest the true curve in each column of the flat arcs and each row of the
// steep ones, every column and row of the whole curve visited.
void ReferenceEllipse(Reference& page, int64_t cx, int64_t cy, int64_t rx, int64_t ry, int colour) {
  // Distance of the curve from its axis at `at` along the half-axis a, with b the other half-axis.
  // A zero a has only the position 0, where the whole of b applies; the inner max keeps a rounding
  // error from reaching the square root as a negative number.
  auto offset = [](double a, double b, int64_t at) -> int64_t {
    if (a == 0) return static_cast<int64_t>(b);
    const double ratio = static_cast<double>(at) / a;
    return std::llround(b * std::sqrt(std::max(0.0, 1.0 - ratio * ratio)));
  };
  const double diagonal = std::hypot(static_cast<double>(rx), static_cast<double>(ry));
  // The outline's slope is 45 degrees at rx * rx / diagonal from the centre. For radii 60 and 30
  // that is 53.7 columns and 13.4 rows, rounded up to 54 and 14 so that the two kinds of arc meet
  // without a gap.
  const int64_t flat = diagonal == 0 ? 0 : static_cast<int64_t>(std::ceil(rx * (rx / diagonal)));
  const int64_t steep = diagonal == 0 ? 0 : static_cast<int64_t>(std::ceil(ry * (ry / diagonal)));
  for (int64_t x = cx - flat; x <= cx + flat; ++x) {
    const int64_t dy = offset(static_cast<double>(rx), static_cast<double>(ry), std::llabs(x - cx));
    page.Put(x, cy - dy, colour);
    page.Put(x, cy + dy, colour);
  }
  for (int64_t y = cy - steep; y <= cy + steep; ++y) {
    const int64_t dx = offset(static_cast<double>(ry), static_cast<double>(rx), std::llabs(y - cy));
    page.Put(cx - dx, y, colour);
    page.Put(cx + dx, y, colour);
  }
}

// ROM-font text with its bottom row at y (the justification -1, -1); a ninth column repeats the
// eighth for the box-drawing characters.
void ReferenceText(Reference& page, int64_t x, int64_t y, const std::string& text, int colour) {
  // Glyph size comes from the current mode, so the mode must be set before this runs.
  const ModeInfo& info = *State().info;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto code = static_cast<uint8_t>(text[i]);
    const std::span<const uint8_t> rows = RomGlyph(info.char_height, code);
    for (int r = 0; r < info.char_height; ++r) {
      for (int c = 0; c < info.char_width; ++c) {
        // Column 8 exists only in modes with characters nine pixels wide; there codes 0xC0 to 0xDF
        // repeat bit 0 of the row and others leave the column unset.
        const bool set =
            c < 8 ? (rows[r] & (0x80 >> c)) != 0 : code >= 0xC0 && code <= 0xDF && (rows[r] & 1) != 0;
        if (set)
          page.Put(x + static_cast<int64_t>(i) * info.char_width + c, y - info.char_height + 1 + r, colour);
      }
    }
  }
}

// Every pixel of the box's edges inverted once: top and bottom `rows` deep, left and right `columns`.
void ReferenceXorBox(Reference& page, int x1, int x2, int y1, int y2, int rows, int columns, int colour) {
  const int left = std::min(x1, x2), right = std::max(x1, x2), top = std::min(y1, y2),
            bottom = std::max(y1, y2);
  for (int64_t y = top; y <= bottom; ++y) {
    for (int64_t x = left; x <= right; ++x) {
      // A depth of 0 makes both of its comparisons false, so that pair of edges vanishes. A depth
      // beyond the box's size makes every pixel an edge, still inverted once because each is
      // visited once.
      const bool edge = y < top + rows || y > bottom - rows || x < left + columns || x > right - columns;
      if (edge && page.Inside(x, y))
        page.pixels[y * page.width + x] ^= static_cast<uint8_t>(colour) & page.mask;
    }
  }
}

// The seed's 4-connected region of its colour, one pixel at a time from a queue.
void ReferencePaint(Reference& page, int x, int y, int colour) {
  // The seed must lie on the page, as it is read without a check.
  const uint8_t target = page.Get(x, y), fill = static_cast<uint8_t>(colour) & page.mask;
  // Without this return a filled pixel would still match the target and its neighbours would be
  // queued for ever.
  if (target == fill) return;
  std::deque<std::pair<int, int>> queue = {{x, y}};
  while (!queue.empty()) {
    // A copy, not a reference: the next line destroys the queue's front element.
    const auto [px, py] = queue.front();
    queue.pop_front();
    // A pixel may be queued by several neighbours; after its first filling it no longer has the
    // target colour and is dropped here.
    if (!page.Inside(px, py) || page.Get(px, py) != target) continue;
    page.pixels[py * page.width + px] = fill;
    queue.insert(queue.end(), {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}});
  }
}

// A block's rows that the buffer holds, lower left corner at x, y, each pixel on its own.
void ReferencePut(Reference& page, const std::vector<uint8_t>& block, int64_t x, int64_t y, bool mirrored) {
  // Both sizes are read as 16-bit little-endian numbers at bytes 0 and 4; the pixels start at byte
  // 8, one byte each.
  const int64_t width = block[0] | block[1] << 8, height = block[4] | block[5] << 8;
  // A buffer shorter than its header promises gives only the whole rows it holds. They are the top
  // ones and keep their places, since the position below still counts from the full height. The
  // width must not be 0.
  const int64_t rows = std::min<int64_t>(height, static_cast<int64_t>(block.size() - 8) / width);
  for (int64_t r = 0; r < rows; ++r) {
    for (int64_t c = 0; c < width; ++c) {
      page.Put(x + c, y - height + 1 + r, block[8 + r * width + (mirrored ? width - 1 - c : c)]);
    }
  }
}

// A picture's pixels at left, top: the index itself where the mode has colours enough, otherwise
// the index of the nearest colour the palette shows now.
void ReferencePicture(Reference& page, const pictures::Image& image, int64_t left, int64_t top) {
  // NearestIndex looks at the palette in force now, so this has to run after the kit has shown the
  // picture and perhaps changed that palette.
  const int colours = State().info->colours;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const uint8_t index = image.At(x, y);
      const int shown =
          static_cast<int>(image.palette.size()) <= colours ? index : NearestIndex(image.palette[index]);
      page.Put(left + x, top + y, shown);
    }
  }
}

// A background with pixels of every colour and walls for the fills: a few long runs, scattered dots.
void Background(Page& pixels, int width, uint8_t mask) {
  uint32_t seed = 99;
  for (std::size_t i = 0; i < pixels.Size(); ++i) {
    // The seed starts at the same value on each call and wraps at 32 bits, so a given page size
    // and mask yield the same background every time.
    seed = seed * 1664525 + 1013904223;
    const auto x = static_cast<int>(i % width), y = static_cast<int>(i / width);
    // Dots cover about 24 of 256 pixels. The horizontal walls leave gaps of 31 columns and the
    // vertical ones gaps of ten rows, so a fill has to find its way round them.
    const bool wall = (seed >> 24) < 24 || (y % 37 == 5 && x % 101 > 30) || (x % 53 == 7 && y % 41 > 9);
    pixels[i] = wall ? static_cast<uint8_t>((seed >> 8) & mask) : 0;
    // A band in the right half has a colour other than 0, giving fills a second kind of region: in
    // a 320-column mode the seed 200, 70 falls within it.
    if (!wall && x > width / 2 && y > 60 && y < 90) pixels[i] = static_cast<uint8_t>(3 & mask);
  }
}

// A block in the layout ReferencePut reads, sized by the kit's own GfxImageSize.
std::vector<uint8_t> Block(int width, int height) {
  std::vector<uint8_t> block(GfxImageSize(width, height));
  for (int i = 0; i < 4; ++i) {
    block[i] = static_cast<uint8_t>(width >> (8 * i));
    block[4 + i] = static_cast<uint8_t>(height >> (8 * i));
  }
  // The values use all eight bits, so modes with fewer colours must mask them. The i / 11 term
  // keeps the pattern from repeating every 256 bytes.
  for (std::size_t i = 8; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 37 + i / 11);
  return block;
}

// One drawing done twice: `kit` works on the active page, `reference` on a separate copy of the
// same background.
struct Case {
  const char* what;
  std::function<void()> kit;
  std::function<void(Reference&)> reference;
};

// The lambdas capture their parameters by value, because the tables they come from are gone when
// this returns. Anything that depends on the mode is read inside them, as the list is built before
// a mode is set.
std::vector<Case> Cases() {
  std::vector<Case> cases;
  struct Segment {
    int x0, y0, x1, y1;
    uint16_t pattern;
  };
  // Some lines start thousands of pixels outside to test that clipping keeps the dash phase: from
  // x = -4000 the pixel at x = 0 is t = 4000, a multiple of 16, so 0xFF00 draws columns 0-7 and
  // leaves 8-15.
  const Segment segments[] = {
      {0, 0, 639, 479, 0xFFFF},      {639, 0, 0, 479, 0xFFFF},        {5, 3, 300, 4, 0xF0F0},
      {-300, -40, 900, 700, 0xFFFF}, {100, -5000, 140, 6000, 0xAAAA}, {-4000, 150, 5000, 151, 0xFF00},
      {0, 0, 0, 0, 0xFFFF},          {719, 347, 719, 0, 0x8001},      {320, 100, 10, 101, 0x00FF},
      {13, 199, 14, -3, 0x1234},     {-10, -10, -1, -1, 0xFFFF},
  };
  for (const Segment& s : segments) {
    cases.push_back({"line",
                     [s] {
                       GfxMove(s.x0, s.y0);
                       GfxDashTo(s.x1, s.y1, s.pattern);
                     },
                     [s](Reference& page) { ReferenceLine(page, s.x0, s.y0, s.x1, s.y1, s.pattern, 14); }});
  }
  struct Curve {
    int x, y, rx, ry;
  };
  // Besides ordinary curves: a centre in the page's corner, radii of 0 that collapse to a straight
  // line, and an outline mostly off the page.
  for (const Curve c :
       {Curve{150, 100, 60, 30}, Curve{0, 0, 40, 40}, Curve{630, 190, 80, 3}, Curve{300, 150, 0, 20},
        Curve{200, 120, 25, 0}, Curve{-50, 90, 400, 700}, Curve{319, 199, 1, 1}}) {
    cases.push_back({"ellipse",
                     [c] {
                       GfxMove(c.x, c.y);
                       GfxEllipse(c.rx, c.ry);
                     },
                     [c](Reference& page) { ReferenceEllipse(page, c.x, c.y, c.rx, c.ry, 14); }});
  }
  struct Words {
    int x, y;
    const char* text;
  };
  // At x = -13 the first character is wholly off the page and the second is split by the edge. The
  // last string runs across the end of the nine-column range, 0xDF inside it and 0xE0 outside.
  for (const Words w : {Words{10, 40, "Glyphs \xC4\xC3\xC5\xDB\xB1 text"}, Words{-13, 8, "cut at the left"},
                        Words{600, 199, "cut at the right and bottom"}, Words{100, 3, "cut at the top"},
                        Words{0, 347, "\xC0\xC1\xC2\xD9\xDA\xDF\xE0"}}) {
    cases.push_back({"text",
                     [w] {
                       GfxJustify(-1, -1);
                       GfxMove(w.x, w.y);
                       GfxText(w.text, static_cast<int>(std::string(w.text).size()));
                     },
                     [w](Reference& page) { ReferenceText(page, w.x, w.y, w.text, 14); }});
  }
  struct Box {
    int x1, x2, y1, y2, rows, columns;
  };
  // Covers corners given in reverse, a depth of 0, a depth greater than the box, and boxes
  // crossing the page's edges.
  for (const Box b : {Box{10, 200, 10, 150, 1, 1}, Box{-20, 700, -5, 400, 3, 5}, Box{300, 100, 90, 20, 0, 2},
                      Box{50, 60, 50, 58, 20, 20}, Box{600, 800, 190, 260, 2, 0}}) {
    cases.push_back(
        {"xor box",
         [b] {
           GfxSetBoxDepth(b.rows, b.columns);
           GfxXorBox(b.x1, b.x2, b.y1, b.y2);
         },
         [b](Reference& page) { ReferenceXorBox(page, b.x1, b.x2, b.y1, b.y2, b.rows, b.columns, 14); }});
  }
  struct Seed {
    int x, y;
  };
  for (const Seed s : {Seed{0, 0}, Seed{319, 199}, Seed{200, 70}, Seed{5, 100}, Seed{639, 479}}) {
    cases.push_back({"paint", [s] { GfxPaint(s.x, s.y); },
                     [s](Reference& page) {
                       // Some seeds are off the smaller pages; the reference then draws nothing,
                       // and the kit must do the same.
                       if (page.Inside(s.x, s.y)) ReferencePaint(page, s.x, s.y, 14);
                     }});
  }
  struct Put {
    int x, y, width, height;
    bool mirrored;
  };
  // The last three are as large as a whole page of 640x480, 320x200 and 720x348; on other pages
  // they are cut or cover a part.
  for (const Put p : {Put{20, 100, 37, 21, false}, Put{-15, 30, 40, 50, true}, Put{300, 5, 64, 30, false},
                      Put{600, 250, 150, 20, true}, Put{0, 479, 640, 480, false},
                      Put{0, 199, 320, 200, false}, Put{0, 347, 720, 348, false}}) {
    cases.push_back(
        {"block put",
         [p] {
           GfxMove(p.x, p.y);
           auto block = Block(p.width, p.height);
           p.mirrored ? GfxFlipImage(block, 0, 0) : GfxPutImage(block, 0, 0);
         },
         [p](Reference& page) { ReferencePut(page, Block(p.width, p.height), p.x, p.y, p.mirrored); }});
  }
  // A block taken and put back elsewhere: what the reference reads pixel by pixel, 0 off the screen.
  for (const Put p :
       {Put{30, 120, 50, 40, false}, Put{-10, 20, 30, 30, false}, Put{610, 300, 60, 20, false}}) {
    cases.push_back({"block get",
                     [p] {
                       GfxMove(p.x, p.y);
                       std::vector<uint8_t> block(GfxImageSize(p.width, p.height));
                       // The kit takes the width in units, not pixels, and the division drops a
                       // remainder.
                       GfxGetImage(block, p.width / State().info->pixels_per_unit, p.height);
                       GfxMove(100, 150);
                       GfxPutImage(block, 0, 0);
                     },
                     [p](Reference& page) {
                       // The width rounded down to whole units, as the kit's call gets it: with 4
                       // pixels to a unit, 50 would become 48.
                       const int width =
                           p.width / State().info->pixels_per_unit * State().info->pixels_per_unit;
                       // Only the header of this block matters; the loops overwrite every pixel.
                       // All of them are read before any is put back.
                       std::vector<uint8_t> block = Block(width, p.height);
                       for (int r = 0; r < p.height; ++r) {
                         for (int c = 0; c < width; ++c) {
                           const int x = p.x + c, y = p.y - p.height + 1 + r;
                           block[8 + r * width + c] = page.Inside(x, y) ? page.Get(x, y) : 0;
                         }
                       }
                       ReferencePut(page, block, 100, 150, false);
                     }});
  }
  struct Shown {
    const char* what;
    pictures::Image image;
    std::function<std::vector<uint8_t>(const pictures::Image&)> encode;
    int flags, x, y;
    int left, top;  // where the reference draws it
  };
  using pictures::EncodeGif;
  using pictures::EncodePcx;
  using testing::PatternImage;
  // The last two numbers are the expected corner. Flags 2 and 3 place the picture at the current
  // position, 0 at the file's origin; the GIF's own 11, 7 is added to -60, 100 and gives -49, 107.
  const Shown pictures[] = {
      {"pcx 256 colours", PatternImage(203, 117, 256), [](auto& i) { return EncodePcx(i, {}); }, 3, -30, 40,
       -30, 40},
      {"pcx 4 planes", PatternImage(201, 121, 16),
       [](auto& i) { return EncodePcx(i, {.bits = 1, .planes = 4}); }, 2, 500, 300, 500, 300},
      {"pcx 3 planes", PatternImage(99, 61, 8),
       [](auto& i) { return EncodePcx(i, {.bits = 1, .planes = 3}); }, 3, 10, -20, 10, -20},
      {"pcx 1 bit", PatternImage(155, 93, 2),
       [](auto& i) { return EncodePcx(i, {.bits = 1, .planes = 1, .xmin = 600, .ymin = 150}); }, 0, 0, 0, 600,
       150},
      {"pcx 2 bits", PatternImage(121, 83, 4), [](auto& i) { return EncodePcx(i, {.bits = 2, .planes = 1}); },
       2, 40, 50, 40, 50},
      {"pcx 4 bits", PatternImage(117, 71, 16),
       [](auto& i) { return EncodePcx(i, {.bits = 4, .planes = 1}); }, 3, 250, 150, 250, 150},
      {"pcx whole screen", PatternImage(640, 480, 256), [](auto& i) { return EncodePcx(i, {}); }, 0, 0, 0, 0,
       0},
      {"gif interlaced", PatternImage(181, 133, 256),
       [](auto& i) { return EncodeGif(i, {.interlaced = true, .left = 11, .top = 7}); }, 2, -60, 100, -49,
       107},
  };
  for (const Shown& s : pictures) {
    // Encoded once and shared, so copying the case or running it in another mode does not copy or
    // rebuild the file.
    const auto bytes = std::make_shared<std::vector<uint8_t>>(s.encode(s.image));
    const bool gif = std::string(s.what).starts_with("gif");
    cases.push_back({s.what,
                     [s, bytes, gif] {
                       GfxMove(s.x, s.y);
                       // A failed ASSERT leaves only this lambda; the reference still draws and
                       // the pages are still compared.
                       ASSERT_EQ(ShowPictureBytes(*bytes, s.flags, gif ? DecodeGif : DecodePcx), 0);
                     },
                     [s](Reference& page) { ReferencePicture(page, s.image, s.left, s.top); }});
  }
  return cases;
}

// Mode and display: every mode the kit has, mode 11 on the display that offers it.
struct ModeCase {
  int mode;
  Display display;
};
constexpr ModeCase kModes[] = {{4, Display::Svga},  {6, Display::Svga},  {11, Display::Hercules},
                               {14, Display::Svga}, {16, Display::Svga}, {18, Display::Svga},
                               {20, Display::Svga}, {23, Display::Svga}, {25, Display::Svga}};

TEST(PixelPaths, DrawWhatThePerPixelReferenceDraws) {
  const std::vector<Case> cases = Cases();
  for (const ModeCase& m : kModes) {
    for (const Case& c : cases) {
      GfxSetDisplay(m.display);
      GfxSetMode(m.mode);
      // Stops the test if the mode was refused, since page size and mask below would then belong
      // to another mode.
      ASSERT_EQ(GfxGetMode(), m.mode);
      const ModeInfo& info = *State().info;
      Page& pixels = ActivePage();  // page 0, taken for writing as the kit's own paths take it
      const auto mask = static_cast<uint8_t>(info.colours - 1);
      Background(pixels, info.width, mask);
      // Copied after the background is painted and before the kit draws, so both sides start from
      // equal pixels.
      Reference reference{info.width, info.height, mask, {pixels.Pixels().begin(), pixels.Pixels().end()}};
      GfxSetColor(14 + 256);  // bits above the mode's are dropped
      // The kit goes first: the picture reference needs the palette that the kit's drawing leaves
      // behind.
      c.kit();
      c.reference(reference);
      // Index of the first differing byte, or the page size when there is none; the message turns
      // it into column and row.
      std::size_t first = 0;
      while (first < pixels.Size() && pixels[first] == reference.pixels[first]) ++first;
      EXPECT_EQ(first, pixels.Size()) << c.what << " in mode " << m.mode << ": first difference at "
                                      << first % info.width << "," << first / info.width;
    }
  }
  // The display outlives the test, so the last mode's choice is not left to whatever runs next.
  GfxSetDisplay(Display::Svga);
}

TEST(PixelPaths, PageCopyIsTheWholePage) {
  for (int mode : {11, 14, 16, 25}) {
    GfxSetDisplay(mode == 11 ? Display::Hercules : Display::Svga);
    GfxSetMode(mode);
    GfxSetPage(1);
    // Page 1 is painted while it is the active one; page 0 is then made active again and receives
    // the copy.
    Page& from = ActivePage();
    Background(from, State().info->width, static_cast<uint8_t>(State().info->colours - 1));
    GfxSetPage(0);
    GfxCopyPage(1, 0);
    EXPECT_EQ(State().pages[0], State().pages[1]) << "mode " << mode;
  }
  GfxSetDisplay(Display::Svga);
}

}  // namespace
}  // namespace kelpy::gfx
