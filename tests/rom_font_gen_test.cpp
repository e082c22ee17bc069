// The ROM font generator, run on small bitmap fonts written by the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run.h"

namespace kelpy::testing {
namespace {

const std::string kGenerator = std::string(KELPY_TOOLS_DIR) + "/kelpy-rom-font-gen";

// A BDF font with an 8 x `rows` strike (ascent rows - 2): a small 'A' standing on the baseline one column
// in, and a vertical line (U+2502) the whole cell tall.
std::string TestFont(int rows) {
  std::string bdf =
      "STARTFONT 2.1\nFONT -kelpy-test-medium-r-normal--" + std::to_string(rows) +
      "-140-75-75-c-80-iso10646-1\nSIZE " + std::to_string(rows) + " 75 75\nFONTBOUNDINGBOX 8 " +
      std::to_string(rows) + " 0 -2\nSTARTPROPERTIES 5\nPIXEL_SIZE " + std::to_string(rows) +
      "\nAVERAGE_WIDTH 80\nFONT_ASCENT " + std::to_string(rows - 2) +
      "\nFONT_DESCENT 2\nCHARSET_REGISTRY \"ISO10646\"\nENDPROPERTIES\nCHARS 2\n"
      "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 6 3 1 0\nBITMAP\n30\n48\nFC\nENDCHAR\n"
      "STARTCHAR uni2502\nENCODING 9474\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 " +
      std::to_string(rows) + " 0 -2\nBITMAP\n";
  for (int row = 0; row < rows; ++row) bdf += "18\n";
  return bdf + "ENDCHAR\nENDFONT\n";
}

// The generated table line of `code`: its rows as the generator spells them.
std::string TableLine(const std::vector<int>& rows, int code) {
  std::string line = "   ";
  for (int row : rows) {
    char hex[8];
    std::snprintf(hex, sizeof hex, " 0x%02x,", row);
    line += hex;
  }
  return line + "  // " + std::to_string(code) + "\n";
}

TEST(RomFontGen, PlacesGlyphsOnTheBaselineAndMapsThePcCodes) {
  const auto dir = TestDir();
  WriteFile(dir / "t14.bdf", TestFont(14));
  const RunResult result = kelpy::testing::Run(kGenerator, {"out.cpp", "14=t14.bdf"}, dir);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::string table = ReadFile(dir / "out.cpp");
  EXPECT_NE(table.find("const RomFontTable<14> kRomFont14 = {"), std::string::npos);
  std::vector<int> a(14, 0);
  a[9] = 0x18, a[10] = 0x24, a[11] = 0x7E;
  EXPECT_NE(table.find(TableLine(a, 'A')), std::string::npos) << table;
  EXPECT_NE(table.find(TableLine(std::vector<int>(14, 0x18), 0xB3)), std::string::npos);
  EXPECT_NE(table.find(TableLine(std::vector<int>(14, 0), 'B')), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "out.cpp.partial"));
}

TEST(RomFontGen, RefusesBadRequestsWithOneLineAndNoOutput) {
  const auto dir = TestDir();
  WriteFile(dir / "t14.bdf", TestFont(14));
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"out.cpp"},
      {"out.cpp", "t14.bdf"},
      {"out.cpp", "12=t14.bdf"},
      {"out.cpp", "14x=t14.bdf"},
      {"out.cpp", "14=missing.bdf"},
      {"out.cpp", "16=t14.bdf"},
      {"out.cpp", "14=t14.bdf", "16=t14.bdf"},
      {"no-such-dir/out.cpp", "14=t14.bdf"},
  };
  for (const auto& args : cases) {
    const RunResult result = kelpy::testing::Run(kGenerator, args, dir);
    const std::string shown = args.empty() ? "(none)" : args.back();
    EXPECT_EQ(result.exit_code, 1) << shown;
    EXPECT_EQ(result.err.rfind("kelpy-rom-font-gen: ", 0), 0u) << shown << ": " << result.err;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << shown << ": " << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.cpp")) << shown;
  }
}

// The tables the player is built with are checked in; rendered again from the Terminus fonts they must
// come out the same, or the checked-in file is stale (build the target rom-font-tables).
TEST(RomFontGen, TheCheckedInTablesAreWhatTheGeneratorMakes) {
  const auto dir = TestDir();
  std::vector<std::string> args = {"fresh.cpp"};
  for (int rows : {14, 16})
    args.push_back(std::to_string(rows) + "=" + KELPY_TERMINUS_DIR + "/ter-u" + std::to_string(rows) +
                   "b_unicode.pcf.gz");
  const RunResult result = kelpy::testing::Run(kGenerator, args, dir);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::string checked_in = ReadFile(std::string(KELPY_SOURCE_DIR) + "/src/gfx/rom_font_terminus.cpp");
  ASSERT_FALSE(checked_in.empty());
  EXPECT_TRUE(ReadFile(dir / "fresh.cpp") == checked_in)
      << "src/gfx/rom_font_terminus.cpp differs from a fresh rendering";
}

}  // namespace
}  // namespace kelpy::testing
