// kelpy-font: makes a .QFN presentation font from any font FreeType reads, at a pixel height, and shows
// what a .QFN file holds. Glyphs are stored bottom-aligned on the common descent line, so that the
// player's rule (the last row of every glyph lies as far below the baseline as the letter A has empty
// bottom rows) puts them back on one baseline.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "gfx/qfn.h"
#include "host/regular_file.h"

namespace {

using kelpy::gfx::kQfnFirstCode;
using kelpy::gfx::kQfnGlyphs;
using kelpy::gfx::QfnRowBytes;

constexpr int kDefaultSize = 16;
constexpr int kMaxSize = 255;
constexpr int kLastCode = 126;  // record 95, code 127, is the colour escape and stays empty
// The header factors A and B and each glyph's height take one byte in the file, so this bound
// serves both ChooseHeader and CheckLimits.
constexpr int kHeaderFactorMax = 255;
// Beyond the largest fonts with every script in them; a larger INPUT is not read.
constexpr std::size_t kFontFileMax = std::size_t{256} << 20;

constexpr const char* kUsage =
    "usage: kelpy-font [--size PIXELS] INPUT OUTPUT.QFN\n"
    "       kelpy-font --show FILE.QFN\n"
    "       kelpy-font --help | --version\n"
    "  INPUT   any font FreeType reads (TrueType, OpenType, BDF, PCF)\n"
    "  --size  pixel height (default 16; bitmap fonts use their nearest size)\n";

// Exit status 1 is for input or output that fails, 2 (UsageError) for a bad command line. Since
// neither returns, callers use a result right after its check.
[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "kelpy-font: %s\n", message.c_str());
  std::exit(1);
}

[[noreturn]] void UsageError(const std::string& message) {
  std::fprintf(stderr, "kelpy-font: %s\nTry 'kelpy-font --help' for more information.\n", message.c_str());
  std::exit(2);
}

std::string CodeName(int code) {
  return "'" + std::string(1, static_cast<char>(code)) + "'";
}

// One glyph as FreeType rendered it: set pixels, the pen-relative left edge, the rows above the baseline.
struct Raster {
  int left = 0;
  int top = 0;
  int width = 0;
  // Zero after TrimRows means a glyph without ink, such as a space; it still has an advance.
  int rows = 0;
  int advance = 0;
  std::vector<bool> pixels;  // rows * width, the top row first
  bool At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// One glyph as the .QFN stores it: rows top first, bit 7 the leftmost pixel.
struct StoredGlyph {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bytes;
};

// The product a * b is the size of every record in the file. The glyph list starts with one empty
// entry per code, so a character the input font lacks is written with width and height 0.
struct Font {
  int a = 0;
  int b = 0;
  std::vector<StoredGlyph> glyphs = std::vector<StoredGlyph>(kQfnGlyphs);
};

// An outline font is scaled to the size asked for, the width of 0 telling FreeType to use the
// height for both. A bitmap font gets the size nearest in height.
void ChooseSize(FT_Face face, int size, const std::string& input) {
  if (FT_IS_SCALABLE(face)) {
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0)
      Fail(input + ": cannot be set to " + std::to_string(size) + " pixels");
    return;
  }
  if (face->num_fixed_sizes < 1) Fail(input + ": has neither outlines nor bitmap sizes");
  int nearest = 0;
  // The strict comparison keeps the earlier entry on a tie: with heights 12 and 20 listed in that
  // order and 16 wanted, 12 is chosen.
  for (int i = 1; i < face->num_fixed_sizes; ++i)
    if (std::abs(face->available_sizes[i].height - size) <
        std::abs(face->available_sizes[nearest].height - size))
      nearest = i;
  if (FT_Select_Size(face, nearest) != 0) Fail(input + ": its bitmap size cannot be selected");
}

bool PixelSet(const FT_Bitmap& bitmap, int x, int y) {
  // Rows are stepped by pitch, not by width, because FreeType may pad them.
  const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
  // One bit per pixel, the leftmost highest: x = 10 reads byte 1 with mask 0x20. In other modes a
  // pixel is taken as one byte and counts as set from half coverage, 128.
  if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) return (row[x >> 3] & (0x80 >> (x & 7))) != 0;
  return row[x] >= 128;
}

std::optional<Raster> Render(FT_Face face, int code) {
  // Index 0 is the font's missing-glyph picture; returning nothing leaves the code empty instead
  // of storing that picture.
  if (FT_Get_Char_Index(face, static_cast<FT_ULong>(code)) == 0) return std::nullopt;
  if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
    return std::nullopt;
  // The slot belongs to the face and the next load overwrites it, so the pixels are copied out
  // into the Raster below.
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
    return std::nullopt;
  const FT_Bitmap& bitmap = slot->bitmap;
  Raster raster;
  raster.left = slot->bitmap_left;
  raster.top = slot->bitmap_top;
  raster.width = static_cast<int>(bitmap.width);
  raster.rows = static_cast<int>(bitmap.rows);
  // The advance is in 64ths of a pixel, and adding 32 rounds to the nearest: 600 gives 632 >> 6 =
  // 9, 608 gives 640 >> 6 = 10.
  raster.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  raster.pixels.resize(static_cast<std::size_t>(raster.width) * raster.rows);
  for (int y = 0; y < raster.rows; ++y)
    for (int x = 0; x < raster.width; ++x)
      raster.pixels[static_cast<std::size_t>(y) * raster.width + x] = PixelSet(bitmap, x, y);
  return raster;
}

// The rows that hold a set pixel, trimmed to them, so a glyph's blank margins do not count as ink.
Raster TrimRows(Raster raster) {
  auto row_set = [&](int y) {
    for (int x = 0; x < raster.width; ++x)
      if (raster.At(x, y)) return true;
    return false;
  };
  // When no row is set, first reaches rows and the second loop does not run, so the result has 0
  // rows and keeps its advance.
  int first = 0;
  while (first < raster.rows && !row_set(first)) ++first;
  int last = raster.rows - 1;
  while (last >= first && !row_set(last)) --last;
  std::vector<bool> kept(raster.pixels.begin() + static_cast<std::ptrdiff_t>(first) * raster.width,
                         raster.pixels.begin() + static_cast<std::ptrdiff_t>(last + 1) * raster.width);
  // Top moves down with the rows cut above, so the ink keeps its level. With top 10, 12 rows, two
  // blank above and one below, the result is top 8 and 9 rows, its lowest ink still one row under
  // the baseline.
  raster.top -= first;
  raster.rows = last + 1 - first;
  raster.pixels = std::move(kept);
  return raster;
}

// The glyph in a cell as wide as its advance and its ink together, its rows down to the descent line
// `descent` rows under `baseline` (the level of the letter A's bottom row).
StoredGlyph Store(const Raster& raster, int baseline, int descent) {
  // Ink left of the pen widens the cell instead of being cut. With left -2, width 8 and advance 7,
  // the edge is -2, the cell max(7, 6) + 2 = 9 wide, and the first ink column lands at 0.
  const int left_edge = std::min(0, raster.left);
  StoredGlyph glyph;
  glyph.width = std::max(raster.advance, raster.left + raster.width) - left_edge;
  // With baseline 0 and descent 3, an A of top 11 and 11 rows gets height 14, three of them blank
  // at the bottom, while a g of top 7 and 10 rows gets exactly 10. Build takes descent as the
  // maximum over all inked glyphs, so the height is never less than raster.rows and the writes
  // below stay inside bytes.
  glyph.height = raster.rows == 0 ? 0 : raster.top - baseline + descent;
  const int row_bytes = QfnRowBytes(glyph.width);
  glyph.bytes.assign(static_cast<std::size_t>(glyph.height) * row_bytes, 0);
  for (int y = 0; y < raster.rows; ++y)
    for (int x = 0; x < raster.width; ++x)
      if (raster.At(x, y)) {
        const int column = x + raster.left - left_edge;
        glyph.bytes[static_cast<std::size_t>(y) * row_bytes + (column >> 3)] |= 0x80 >> (column & 7);
      }
  return glyph;
}

// A x B covering the largest record, both bytes, the product within the format's 680.
std::optional<std::pair<int, int>> ChooseHeader(const Font& font) {
  int rows = 0, row_bytes = 0, largest = 0;
  for (const StoredGlyph& glyph : font.glyphs) {
    rows = std::max(rows, glyph.height);
    row_bytes = std::max(row_bytes, QfnRowBytes(glyph.width));
    largest = std::max(largest, glyph.height * QfnRowBytes(glyph.width));
  }
  if (rows * row_bytes <= kelpy::gfx::kQfnMaxRecord) return std::pair{rows, row_bytes};
  for (int size = largest; size <= kelpy::gfx::kQfnMaxRecord; ++size)
    for (int a = kHeaderFactorMax; a * kHeaderFactorMax >= size && a > 0; --a)
      if (size % a == 0) return std::pair{a, size / a};
  return std::nullopt;
}

// Stops at the first glyph over a limit. It has to run before Write, which narrows widths and
// heights to bytes.
void CheckLimits(const Font& font, const std::string& where) {
  for (int i = 0; i < kQfnGlyphs; ++i) {
    const StoredGlyph& glyph = font.glyphs[i];
    const std::string name = "glyph " + CodeName(kQfnFirstCode + i);
    if (glyph.width > kelpy::gfx::kQfnMaxWidth)
      Fail(where + ": " + name + " is " + std::to_string(glyph.width) +
           " pixels wide; the format allows 127");
    if (glyph.height > kHeaderFactorMax)
      Fail(where + ": " + name + " is " + std::to_string(glyph.height) + " rows high; the format allows 255");
    // A glyph can pass both checks above and still fail here: 60 rows of 13 bytes need 780.
    const int record = glyph.height * QfnRowBytes(glyph.width);
    if (record > kelpy::gfx::kQfnMaxRecord)
      Fail(where + ": " + name + " needs " + std::to_string(record) + " bytes; the format allows 680");
  }
}

// Works in two passes, because the common descent is known only once every glyph has been rendered
// and trimmed; only then can Store fix the heights.
Font Build(const std::string& input, int size) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) Fail("FreeType cannot be started");
  std::string reason;
  const auto bytes = kelpy::host::ReadWholeRegularFile(input, kFontFileMax, reason);
  if (!bytes) Fail(input + ": " + reason);
  FT_Face face = nullptr;
  // FreeType does not copy the memory it is given, so bytes must outlive the face, which is
  // released below. The rasters hold their own pixels and remain usable after that.
  if (FT_New_Memory_Face(library, bytes->data(), static_cast<FT_Long>(bytes->size()), 0, &face) != 0)
    Fail(input + ": not a font FreeType can read");
  ChooseSize(face, size, input);
  std::vector<std::optional<Raster>> rasters(kQfnGlyphs);
  for (int code = kQfnFirstCode; code <= kLastCode; ++code)
    if (auto raster = Render(face, code)) rasters[code - kQfnFirstCode] = TrimRows(*raster);
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  const auto& letter_a = rasters['A' - kQfnFirstCode];
  if (!letter_a || letter_a->rows == 0) Fail(input + ": has no visible 'A', which sets the font's baseline");
  // The level of A's bottom edge relative to the pen line: top 11 with 11 rows gives 0, with 12
  // rows -1.
  const int baseline = letter_a->top - letter_a->rows;
  // The letter A itself contributes 0, so descent is never negative. A g with top 7 and 10 rows
  // ends at -3 and, with baseline 0, raises it to 3.
  int descent = 0;
  for (const auto& raster : rasters)
    if (raster && raster->rows > 0) descent = std::max(descent, baseline - (raster->top - raster->rows));
  Font font;
  for (int i = 0; i < kQfnGlyphs; ++i)
    if (rasters[i]) font.glyphs[i] = Store(*rasters[i], baseline, descent);
  const std::string where = input + " at " + std::to_string(size) + " pixels";
  CheckLimits(font, where);
  const auto header = ChooseHeader(font);
  if (!header) Fail(where + ": its glyphs need records beyond the format's 680 bytes");
  font.a = header->first;
  font.b = header->second;
  return font;
}

void Write(const Font& font, const std::string& output) {
  const int record_size = font.a * font.b;
  // The zero fill pads every glyph shorter than the record size, so record i can be found at i *
  // record_size.
  std::vector<uint8_t> file(kelpy::gfx::kQfnHeaderSize + kelpy::gfx::QfnBodySize(record_size), 0);
  file[0] = static_cast<uint8_t>(font.a);
  file[1] = static_cast<uint8_t>(font.b);
  uint8_t* body = file.data() + kelpy::gfx::kQfnHeaderSize;
  for (int i = 0; i < kQfnGlyphs; ++i) {
    const StoredGlyph& glyph = font.glyphs[i];
    body[kelpy::gfx::kQfnWidthsAt + i] = static_cast<uint8_t>(glyph.width);
    body[kelpy::gfx::kQfnHeightsAt + i] = static_cast<uint8_t>(glyph.height);
    std::copy(glyph.bytes.begin(), glyph.bytes.end(),
              body + kelpy::gfx::kQfnRecordsAt + static_cast<std::size_t>(i) * record_size);
  }
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  // A failed open or write leaves the stream in a failed state, so this one test after flushing
  // reports those as well.
  if (!out.flush()) Fail(output + ": cannot be written");
}

// Empty bottom rows of the letter A, the rows of its record being stored top first.
int Descent(const uint8_t* body, int record_size) {
  const int i = 'A' - kQfnFirstCode;
  const int row_bytes = QfnRowBytes(body[kelpy::gfx::kQfnWidthsAt + i]);
  const int height = body[kelpy::gfx::kQfnHeightsAt + i];
  const uint8_t* record = body + kelpy::gfx::kQfnRecordsAt + static_cast<std::size_t>(i) * record_size;
  for (int blank = 0; blank < height; ++blank) {
    const uint8_t* row = record + static_cast<std::size_t>(height - 1 - blank) * row_bytes;
    if (std::any_of(row, row + row_bytes, [](uint8_t byte) { return byte != 0; })) return blank;
  }
  return 0;
}

// As the player reads a font: a regular file, at most a header and the largest glyph table.
void Show(const std::string& path) {
  std::string reason;
  const auto read = kelpy::host::ReadRegularFile(
      path, kelpy::gfx::kQfnHeaderSize + kelpy::gfx::QfnBodySize(kelpy::gfx::kQfnMaxRecord), reason);
  if (!read) Fail(path + ": " + reason);
  const std::vector<uint8_t>& file = *read;
  // This must precede the reads of file[0] and file[1] and the span, which starts just past the
  // header.
  if (file.size() < kelpy::gfx::kQfnHeaderSize) Fail(path + ": too short for a .QFN font");
  const int record_size = file[0] * file[1];
  // A view into file, not a copy, so it is valid only while read is alive.
  const std::span<const uint8_t> body(file.begin() + kelpy::gfx::kQfnHeaderSize, file.end());
  // The width, height and record offsets used below rely on this check having passed.
  if (!kelpy::gfx::QfnBodyValid(body, record_size))
    Fail(path + ": not a .QFN font the player loads (short, or beyond the format's limits)");
  const uint8_t* heights = body.data() + kelpy::gfx::kQfnHeightsAt;
  const int line_height = std::max(heights['Y' - kQfnFirstCode], heights['y' - kQfnFirstCode]);
  std::printf("A %d  B %d  S %d  descent %d  line height %d\n", file[0], file[1], record_size,
              Descent(body.data(), record_size), line_height);
  // The last record, code 127, is left out, being the colour escape and not a glyph.
  for (int i = 0; i < kQfnGlyphs - 1; ++i) {
    const int width = body[kelpy::gfx::kQfnWidthsAt + i];
    const int height = heights[i];
    std::printf("\n%d %s  width %d  height %d\n", kQfnFirstCode + i, CodeName(kQfnFirstCode + i).c_str(),
                width, height);
    const uint8_t* record =
        body.data() + kelpy::gfx::kQfnRecordsAt + static_cast<std::size_t>(i) * record_size;
    for (int y = 0; y < height; ++y) {
      std::string line;
      for (int x = 0; x < width; ++x)
        line += (record[y * QfnRowBytes(width) + (x >> 3)] & (0x80 >> (x & 7))) ? '#' : '.';
      std::printf("%s\n", line.c_str());
    }
  }
}

int ParseSize(const std::string& text) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // The end pointer rejects trailing text such as "16px". A number too large for long is clamped
  // by strtol and then fails the upper bound.
  if (text.empty() || *end != '\0' || value < 1 || value > kMaxSize)
    UsageError("--size needs a pixel height from 1 to 255");
  return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The informational options count only when they stand alone, and --show only with one file;
  // other combinations fall through to the messages below.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::printf("kelpy-font %s\n", KELPY_VERSION);
    return 0;
  }
  if (args.size() == 2 && args[0] == "--show") {
    Show(args[1]);
    return 0;
  }
  int size = kDefaultSize;
  if (!args.empty() && args[0] == "--size") {
    if (args.size() < 2) UsageError("--size needs a value");
    size = ParseSize(args[1]);
    // Removing the option and its value leaves INPUT and OUTPUT as the first two arguments, as
    // they are without --size.
    args.erase(args.begin(), args.begin() + 2);
  }
  // Only the first remaining argument is tested, so an INPUT name starting with a dash is refused
  // here while an OUTPUT name may start with one.
  if (!args.empty() && args[0].starts_with("-")) {
    if (args[0] == "--show") UsageError("--show takes one font file");
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "--version")
      UsageError(args[0] + " takes nothing after it");
    UsageError("unknown option " + args[0]);
  }
  if (args.size() != 2) UsageError("needs an input font and an output file");
  // Build finishes or exits before Write opens the output, so a font that cannot be converted
  // leaves an existing OUTPUT untouched.
  Write(Build(args[0], size), args[1]);
  return 0;
}
