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

#include "host/cp437.h"

namespace {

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
    const FT_UInt index = kelpy::kCp437[code] == 0 ? 0 : FT_Get_Char_Index(face.get(), kelpy::kCp437[code]);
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
    out << "// Made by kelpy-rom-font-gen from the Terminus font (SIL Open Font License); the build target\n"
           "// rom-font-tables makes it again. Do not edit.\n"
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
