// Writes the C++ glyph tables of the 12-, 14- and 16-row ROM fonts from bitmap fonts FreeType can read:
//   kelpy-rom-font-gen OUT.cpp ROWS=FONT [ROWS=FONT ...]
// Each font must have a strike of ROWS rows and at most 8 pixels across; a narrower one is centred in the
// 8-pixel cell. CP437 codes the font has no glyph for are blank.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

namespace {

// The Unicode character each CP437 code shows; 0 for none.
constexpr std::array<char32_t, 256> kCp437 = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640,
    0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193,
    0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026,
    0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033,
    0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x0040,
    0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D,
    0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A,
    0x005B, 0x005C, 0x005D, 0x005E, 0x005F, 0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074,
    0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC,
    0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4,
    0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF,
    0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561,
    0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C,
    0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584,
    0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398,
    0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7,
    0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

struct Request {
  int rows;
  std::string path;
};

struct FaceCloser {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using Face = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceCloser>;

struct LibraryCloser {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
using Library = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryCloser>;

Request ParseRequest(const std::string& arg) {
  const auto eq = arg.find('=');
  if (eq == std::string::npos || eq == 0) throw std::runtime_error("expected ROWS=FONT, got '" + arg + "'");
  int rows = 0;
  const auto [end, error] = std::from_chars(arg.data(), arg.data() + eq, rows);
  if (error != std::errc() || end != arg.data() + eq || (rows != 12 && rows != 14 && rows != 16))
    throw std::runtime_error("only 12-, 14- and 16-row fonts are made, got " + arg);
  return {rows, arg.substr(eq + 1)};
}

// Opens the font and selects its widest strike of `rows` rows that fits the 8-pixel cell.
Face OpenStrike(FT_Library library, const Request& request, int& width) {
  FT_Face raw = nullptr;
  if (FT_New_Face(library, request.path.c_str(), 0, &raw) != 0) {
    throw std::runtime_error("cannot read the font " + request.path);
  }
  Face face(raw);
  int best = -1;
  for (int i = 0; i < face->num_fixed_sizes; ++i) {
    const FT_Bitmap_Size& size = face->available_sizes[i];
    if (size.height == request.rows && size.width <= 8 &&
        (best < 0 || size.width > face->available_sizes[best].width))
      best = i;
  }
  if (best < 0 || FT_Select_Size(face.get(), best) != 0)
    throw std::runtime_error(request.path + " has no strike of " + std::to_string(request.rows) +
                             " rows at most 8 pixels wide");
  width = face->available_sizes[best].width;
  return face;
}

// Copies the rendered glyph into its cell, its baseline where the font's ascent puts it and moved right by
// `left`; what falls outside the cell is cut off.
void PlaceGlyph(const FT_GlyphSlot slot, int ascent, int left, uint8_t* cell, int rows) {
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO || bitmap.pitch < 0) {
    throw std::runtime_error("the font did not render to top-down 1-bit bitmaps");
  }
  const int top = ascent - slot->bitmap_top;
  for (unsigned y = 0; y < bitmap.rows; ++y) {
    const int row = top + static_cast<int>(y);
    if (row < 0 || row >= rows) continue;
    const unsigned char* line = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    for (unsigned x = 0; x < bitmap.width; ++x) {
      const int column = left + slot->bitmap_left + static_cast<int>(x);
      if (column < 0 || column >= 8) continue;
      if (line[x / 8] & (0x80 >> (x % 8))) cell[row] |= static_cast<uint8_t>(0x80 >> column);
    }
  }
}

std::vector<uint8_t> RenderTable(FT_Library library, const Request& request) {
  int width = 8;
  Face face = OpenStrike(library, request, width);
  const int left = (8 - width) / 2;
  const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
  std::vector<uint8_t> table(256 * static_cast<size_t>(request.rows));
  for (int code = 0; code < 256; ++code) {
    const FT_UInt index = kCp437[code] == 0 ? 0 : FT_Get_Char_Index(face.get(), kCp437[code]);
    if (index == 0) continue;
    if (FT_Load_Glyph(face.get(), index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
      throw std::runtime_error("cannot render character " + std::to_string(code) + " of " + request.path);
    }
    PlaceGlyph(face->glyph, ascent, left, &table[code * static_cast<size_t>(request.rows)], request.rows);
  }
  return table;
}

void WriteTable(std::ostream& out, int rows, const std::vector<uint8_t>& table) {
  out << "const RomFontTable<" << rows << "> kRomFont" << rows << " = {\n";
  for (int code = 0; code < 256; ++code) {
    out << "   ";
    for (int row = 0; row < rows; ++row) {
      char hex[8];
      std::snprintf(hex, sizeof hex, " 0x%02x,", table[code * rows + row]);
      out << hex;
    }
    out << "  // " << code << "\n";
  }
  out << "};\n\n";
}

// Writes beside the output and renames it into place, so a failed run never leaves a table the build
// would take as up to date.
void Generate(const std::string& out_path, const std::vector<Request>& requests) {
  FT_Library raw = nullptr;
  if (FT_Init_FreeType(&raw) != 0) throw std::runtime_error("cannot start FreeType");
  Library library(raw);
  std::vector<std::vector<uint8_t>> tables;
  for (const Request& request : requests) tables.push_back(RenderTable(library.get(), request));
  const std::string partial = out_path + ".partial";
  {
    std::ofstream out(partial);
    out << "// Made by kelpy-rom-font-gen from the Terminus font (SIL Open Font License). Do not edit.\n"
           "#include \"gfx/rom_font_tables.h\"\n\nnamespace kelpy::gfx {\n\n";
    for (size_t i = 0; i < requests.size(); ++i) WriteTable(out, requests[i].rows, tables[i]);
    out << "}  // namespace kelpy::gfx\n";
    if (!out.flush()) throw std::runtime_error("cannot write " + partial);
  }
  std::error_code error;
  std::filesystem::rename(partial, out_path, error);
  if (error) throw std::runtime_error("cannot write " + out_path + ": " + error.message());
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc < 3) throw std::runtime_error("usage: kelpy-rom-font-gen OUT.cpp ROWS=FONT [ROWS=FONT ...]");
    std::vector<Request> requests;
    for (int i = 2; i < argc; ++i) requests.push_back(ParseRequest(argv[i]));
    Generate(argv[1], requests);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kelpy-rom-font-gen: %s\n", error.what());
    return 1;
  }
  return 0;
}
