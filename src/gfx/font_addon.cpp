// The fonts add-on: .QFN files held in 32 slots, their glyph rows stored bottom first so that drawing
// walks each glyph's bytes forwards from the bottom row up.
#include "gfx/font_addon.h"

#include <algorithm>
#include <array>
#include <vector>

#include "gfx/kit.h"
#include "gfx/qfn.h"
#include "host/file_read.h"

namespace kelpy {

namespace gfx {

bool QfnBodyValid(std::span<const uint8_t> body, int record_size) {
  if (record_size > kQfnMaxRecord || body.size() < QfnBodySize(record_size)) return false;
  for (int i = 0; i < kQfnGlyphs; ++i) {
    const int width = body[kQfnWidthsAt + i];
    const int height = body[kQfnHeightsAt + i];
    if (width > kQfnMaxWidth || height * QfnRowBytes(width) > record_size) return false;
  }
  return true;
}

}  // namespace gfx

namespace {

using gfx::kQfnColourEscape;
using gfx::kQfnFirstCode;
using gfx::kQfnGlyphs;
using gfx::QfnRowBytes;

constexpr int kSlotCount = 32;
constexpr uint8_t kDescentLetter = 'A';

struct FontSlot {
  int record_size = 0;
  std::vector<uint8_t> data;  // widths, heights, then the glyph records with their rows bottom first
  int descent = 0;
  bool Free() const { return data.empty(); }
};

struct Glyph {
  int width = 0;
  int height = 0;
  int row_bytes = 0;
  uint8_t* rows = nullptr;  // the bottom row first
};

std::array<FontSlot, kSlotCount> Slots;
int CurrentFont = 0;  // 1..32, 0 = none
int JustifyH = -1;
int JustifyV = -1;

Glyph GlyphOf(FontSlot& font, int code) {
  const int i = code - kQfnFirstCode;
  Glyph glyph;
  glyph.width = font.data[gfx::kQfnWidthsAt + i];
  glyph.height = font.data[gfx::kQfnHeightsAt + i];
  glyph.row_bytes = QfnRowBytes(glyph.width);
  glyph.rows = font.data.data() + gfx::kQfnRecordsAt + static_cast<std::size_t>(i) * font.record_size;
  return glyph;
}

void ReverseRows(FontSlot& font) {
  for (int code = kQfnFirstCode; code < kQfnFirstCode + kQfnGlyphs; ++code) {
    const Glyph glyph = GlyphOf(font, code);
    for (int top = 0, bottom = glyph.height - 1; top < bottom; ++top, --bottom)
      std::swap_ranges(glyph.rows + top * glyph.row_bytes, glyph.rows + (top + 1) * glyph.row_bytes,
                       glyph.rows + bottom * glyph.row_bytes);
  }
}

// The empty rows under the letter A; a letter A without a set pixel gives no descent.
int DescentOf(FontSlot& font) {
  const Glyph glyph = GlyphOf(font, kDescentLetter);
  for (int row = 0; row < glyph.height; ++row) {
    const uint8_t* bytes = glyph.rows + row * glyph.row_bytes;
    if (std::any_of(bytes, bytes + glyph.row_bytes, [](uint8_t b) { return b != 0; })) return row;
  }
  return 0;
}

int Install(int record_size, std::vector<uint8_t> body) {
  const auto free_slot = std::find_if(Slots.begin(), Slots.end(), [](const FontSlot& s) { return s.Free(); });
  if (free_slot == Slots.end() || !gfx::QfnBodyValid(body, record_size)) return 0;
  body.resize(gfx::QfnBodySize(record_size));
  free_slot->record_size = record_size;
  free_slot->data = std::move(body);
  ReverseRows(*free_slot);
  free_slot->descent = DescentOf(*free_slot);
  CurrentFont = static_cast<int>(free_slot - Slots.begin()) + 1;
  return CurrentFont;
}

FontSlot* Current() {
  return CurrentFont == 0 ? nullptr : &Slots[CurrentFont - 1];
}

// Walks the first `count` characters: each glyph code to `on_glyph`, each colour escape's colour byte to
// `on_colour`. Control and high codes have no glyph; an escape without its colour byte is dropped.
template <typename OnGlyph, typename OnColour>
void Walk(std::string_view text, int count, OnGlyph on_glyph, OnColour on_colour) {
  const std::size_t n = std::min(static_cast<std::size_t>(count), text.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto code = static_cast<uint8_t>(text[i]);
    if (code == kQfnColourEscape) {
      if (++i < n) on_colour(static_cast<uint8_t>(text[i]));
    } else if (code >= kQfnFirstCode && code < kQfnColourEscape) {
      on_glyph(code);
    }
  }
}

// The glyph's rows run upward from its bottom row; only the part on the page is walked.
void DrawGlyph(const gfx::PageView& page, const Glyph& glyph, int64_t left, int64_t bottom_row,
               uint8_t colour) {
  const int first_row = static_cast<int>(std::max<int64_t>(0, bottom_row - (page.height - 1)));
  const int last_row = static_cast<int>(std::min<int64_t>(glyph.height, bottom_row + 1));
  const int first_column = static_cast<int>(std::max<int64_t>(0, -left));
  const int last_column = static_cast<int>(std::min<int64_t>(glyph.width, page.width - left));
  for (int row = first_row; row < last_row; ++row) {
    const uint8_t* bytes = glyph.rows + row * glyph.row_bytes;
    uint8_t* line = page.Row(bottom_row - row);
    for (int column = first_column; column < last_column; ++column)
      if (bytes[column >> 3] & (0x80 >> (column & 7))) line[left + column] = colour;
  }
}

// The pen's start for the justification, in the 16-bit arithmetic that stored screens were laid out
// with: the horizontal half-width unsigned with a logical shift, the vertical one a signed byte product.
int JustifiedX(int x, int width) {
  if (JustifyH < 0) return x;
  const auto span = static_cast<uint16_t>((JustifyH + 1) * (width - 1));
  return static_cast<int16_t>(static_cast<uint16_t>(x) - static_cast<uint16_t>(span >> 1));
}

// The screen row of the glyphs' bottom rows, `descent` rows under the baseline.
int JustifiedY(int y, int height, int descent) {
  const int bottom_row = y + descent;
  if (JustifyV < 0) return bottom_row;
  const int product = static_cast<int8_t>(JustifyV + 1) * static_cast<int8_t>(height - descent - 1);
  return bottom_row + (product >> 1);
}

}  // namespace

namespace gfx {

int FontLoadBytes(std::span<const uint8_t> file) {
  if (file.size() < kQfnHeaderSize) return 0;
  return Install(file[0] * file[1], std::vector<uint8_t>(file.begin() + kQfnHeaderSize, file.end()));
}

}  // namespace gfx

int FontLoad(std::string_view file_name) {
  constexpr std::size_t kLargestFile = gfx::kQfnHeaderSize + gfx::QfnBodySize(gfx::kQfnMaxRecord);
  const auto file = host::ReadDosFile(file_name.substr(0, file_name.find('\0')), kLargestFile);
  if (!file || file->size() < gfx::kQfnHeaderSize) return 0;
  const int record_size = (*file)[0] * (*file)[1];
  if (record_size > gfx::kQfnMaxRecord) return 0;
  const auto body = std::span<const uint8_t>(*file).subspan(gfx::kQfnHeaderSize);
  if (body.size() < gfx::QfnBodySize(record_size)) return 0;
  return Install(record_size,
                 std::vector<uint8_t>(body.begin(), body.begin() + gfx::QfnBodySize(record_size)));
}

void FontFree(int number) {
  if (number < 0) {
    for (FontSlot& slot : Slots) slot = FontSlot{};
    CurrentFont = 0;
  } else if (number >= 1 && number <= kSlotCount) {
    Slots[number - 1] = FontSlot{};
    if (CurrentFont == number) CurrentFont = 0;
  }
}

int FontTextWidth(std::string_view text, int count) {
  FontSlot* font = Current();
  if (count <= 0 || !font) return 0;
  int width = 0;
  Walk(
      text, count, [&](int code) { width += GlyphOf(*font, code).width; }, [](int) {});
  return width;
}

int FontTextHeight(std::string_view text, int count) {
  FontSlot* font = Current();
  if (count <= 0 || !font) return 0;
  int height = 0;
  Walk(
      text, count, [&](int code) { height = std::max(height, GlyphOf(*font, code).height); }, [](int) {});
  return height;
}

void FontDrawText(std::string_view text, int count) {
  FontSlot* font = Current();
  if (count <= 0 || !font) return;
  const int y = GfxGetY();
  int pen_x = JustifiedX(GfxGetX(), FontTextWidth(text, count));
  const int bottom_row = JustifiedY(y, FontTextHeight(text, count), font->descent);
  const gfx::PageView page = gfx::WritePage();
  Walk(
      text, count,
      [&](int code) {
        const Glyph glyph = GlyphOf(*font, code);
        DrawGlyph(page, glyph, pen_x, bottom_row, static_cast<uint8_t>(GfxGetColor()) & page.mask);
        pen_x += glyph.width;
      },
      [](int colour) { GfxSetColor(colour); });
  GfxMove(pen_x, y);
}

void FontJustify(int h, int v) {
  JustifyH = h;
  JustifyV = v;
}

}  // namespace kelpy
