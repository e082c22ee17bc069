// Screens that show pictures, fade, change mode and palette, and start programs, played headless.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "picture_files.h"
#include "support/run.h"

namespace kelpy::testing {
namespace {

namespace fs = std::filesystem;
using pictures::EncodeGif;
using pictures::EncodePcx;
using pictures::Image;

// Every colour on one of the four levels a palette register offers, so the shown palette equals it.
constexpr uint32_t kTitleColours[16] = {0x000000, 0xFF5500, 0x00AAFF, 0x55FF55, 0xAA00AA, 0xFFFF00,
                                        0x5555AA, 0xAAAAAA, 0x550000, 0x00FF00, 0xFF00FF, 0xAA5555,
                                        0x0055AA, 0x55AA00, 0xFFAAFF, 0xFFFFFF};

// Index (5x + 3y + xy) mod `colours`: with 16 colours, (2, 1) gives 15 and (3, 1) gives 21 - 16 =
// 5. Row y steps by 5 + y, so a row drawn in the wrong place shows up. The palette stays empty for
// the caller to fill, and `colours` must not pass 256 or the cast would lose bits.
Image Pattern(int width, int height, int colours) {
  Image image{width, height, {}, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.pixels.push_back(static_cast<uint8_t>((x * 5 + y * 3 + x * y) % colours));
  return image;
}

Image Title() {
  Image image = Pattern(48, 30, 16);
  image.palette.assign(std::begin(kTitleColours), std::end(kTitleColours));
  return image;
}

// Red alone makes all 256 entries differ. Entry 200 is 0xC85837: red 200, green 600 mod 256 = 88,
// blue 55.
Image Photo() {
  Image image = Pattern(90, 70, 256);
  for (uint32_t i = 0; i < 256; ++i) image.palette.push_back(i << 16 | ((i * 3) % 256) << 8 | (255 - i));
  return image;
}

// A shell script standing in for a DOS program: it appends its arguments, one per line, to `out`.
void StoreProgram(const fs::path& path, const fs::path& out) {
  // The quoted "$@" keeps each argument whole, and >> lets several runs of one program add up in
  // the same file.
  WriteFile(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" + out.string() + "'\n");
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

::testing::AssertionResult Shows(const Snapshot& snap, const Image& image, int x, int y) {
  if (snap.pixels.empty()) return ::testing::AssertionFailure() << "no snapshot";
  // Compares colour indices, not the colours shown, so a wrong palette passes here and each test
  // checks the palette by itself.
  for (int row = 0; row < image.height; ++row)
    for (int column = 0; column < image.width; ++column)
      if (snap.At(x + column, y + row) != image.At(column, row))
        return ::testing::AssertionFailure() << "differs at " << x + column << "," << y + row;
  return ::testing::AssertionSuccess();
}

// Counts pixels whose index is not 0. A screen whose palette has gone black still counts as lit
// until its pixels are cleared.
int Lit(const Snapshot& snap) {
  return snap.width * snap.height - snap.Count(0, 0, snap.width - 1, snap.height - 1, 0);
}

TEST(Pictures, PictureLinesFindTheFileAndChooseThePalette) {
  const auto dir = TestDir();
  WriteFile(dir / "TITLE.PCX", EncodePcx(Title(), {.bits = 1, .planes = 4}));
  // With a small y the picture is drawn but the default palette stays: entry 1 is still blue, not
  // the picture's 0xFF5500.
  const Snapshot kept = PlayScreen("Hytitle.pcx 5 5\r\n", "", {}, dir).Snap();
  EXPECT_TRUE(Shows(kept, Title(), 5, 5));
  EXPECT_EQ(kept.palette[1], 0x0000AAu);
  EXPECT_EQ(kept.palette[6], 0xAA5500u);

  const Snapshot own = PlayScreen("HYtitle.pcx 100 20\r\n", "", {}, dir).Snap();
  EXPECT_TRUE(Shows(own, Title(), 100, 20));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(own.palette[i], kTitleColours[i]) << i;

  // Neither an X line naming a file that exists nor a Y line naming a missing one may draw
  // anything.
  const Snapshot none = PlayScreen("HXtitle.pcx\r\nHYmissing.pcx\r\n", "", {}, dir).Snap();
  EXPECT_EQ(Lit(none), 0);
}

TEST(Pictures, TwoHundredFiftySixColoursAndGifIndexForIndex) {
  const auto dir = TestDir();
  WriteFile(dir / "PHOTO.PCX", EncodePcx(Photo(), {}));
  WriteFile(dir / "PHOTO.GIF", EncodeGif(Photo(), {.interlaced = true, .left = 3, .top = 4}));
  // The GIF's own offset of 3, 4 is added to the position in the line, so its first pixel lands at
  // 203, 104.
  const Snapshot snap = PlayScreen("mode9\r\nH photo.pcx\r\nHNphoto.gif 200 100\r\n", "", {}, dir).Snap();
  ASSERT_EQ(snap.width, 640);
  EXPECT_TRUE(Shows(snap, Photo(), 0, 0));
  EXPECT_TRUE(Shows(snap, Photo(), 203, 104));
  // The palette keeps six bits a component, and the top two are repeated in the lowest two. Entry
  // 200 goes from 0xC85837 to 0xCB5934.
  EXPECT_EQ(snap.palette[200], (Photo().palette[200] & 0xFCFCFC) | (Photo().palette[200] >> 6 & 0x030303));
}

// A 256-colour picture in a 16-colour mode: each colour becomes the nearest colour on show, and a
// colour exactly between two of them the lower index.
TEST(Pictures, MoreColoursThanTheModeTakeTheNearestAndTiesTheLowerIndex) {
  struct Case {
    uint32_t rgb;
    uint8_t shown;
  };
  // 0x000055 is 85 away from both black and blue, so it takes 0; 0x0000A0 is nearer to blue and
  // takes 1. 0x5555AA lies midway between 8 and 9 and takes 8.
  const Case cases[] = {
      {0x000055, 0},  {0x005500, 0}, {0x0055AA, 1},  {0x55AAAA, 3},  {0xAA0055, 4},
      {0x5555AA, 8},  {0x55AAFF, 9}, {0x55FFAA, 10}, {0xAAFFFF, 11}, {0xFFAAFF, 13},
      {0xFFFFAA, 14}, {0x0000A0, 1}, {0xF0F010, 14}, {0xFEFEFE, 15}, {0x565656, 8},
  };
  // One row in which pixel i uses palette entry i, so case i appears at column 10 + i. Entries
  // past the cases stay black.
  Image image{static_cast<int>(std::size(cases)), 1, {}, std::vector<uint32_t>(256, 0)};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    image.pixels.push_back(static_cast<uint8_t>(i));
    image.palette[i] = cases[i].rgb;
  }
  const auto dir = TestDir();
  WriteFile(dir / "TIES.GIF", EncodeGif(image, {}));
  const Snapshot snap = PlayScreen("Hnties.gif 10 10\r\n", "", {}, dir).Snap();
  ASSERT_EQ(snap.width, 640);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(snap.At(10 + static_cast<int>(i), 10), cases[i].shown) << std::hex << cases[i].rgb;
}

TEST(Pictures, FadeOnlyWhereThereAreDacs) {
  const auto dir = TestDir();
  WriteFile(dir / "TITLE.PCX", EncodePcx(Title(), {.bits = 1, .planes = 4}));
  // The middle snapshot has to fall inside the fade: the checks below need every nonzero component
  // already dimmed and white not yet black.
  const std::string events = "wait 640\nsnap mid.png\n";
  const Snapshot ega = PlayScreen("HYtitle.pcx\r\nW20\r\n", events, {}, dir).Snap();
  EXPECT_TRUE(Shows(ega, Title(), 0, 0));
  EXPECT_TRUE(Shows(ReadSnapshot(dir / "mid.png"), Title(), 0, 0));

  // This run writes mid.png again, so the EGA one had to be read before it.
  const Snapshot vga = PlayScreen("mode6\r\nHYtitle.pcx\r\nW20\r\n", events, {}, dir).Snap();
  // After the fade the pixels are cleared and the palette is back at full strength, so whatever is
  // drawn next is visible.
  EXPECT_EQ(Lit(vga), 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(vga.palette[i], kTitleColours[i]) << i;
  const Snapshot mid = ReadSnapshot(dir / "mid.png");
  // Halfway through the pixels are untouched; only the palette has dimmed.
  EXPECT_TRUE(Shows(mid, Title(), 0, 0));
  for (int i = 1; i < 16; ++i) {
    for (int shift : {16, 8, 0}) {
      const uint32_t was = kTitleColours[i] >> shift & 0xFF, now = mid.palette[i] >> shift & 0xFF;
      // A component that was 0 has nothing to lose and must stay 0, so only the others must be
      // strictly lower. Entry 0 is black throughout and is left out of the loop.
      EXPECT_TRUE(was == 0 ? now == 0 : now < was) << i;
    }
  }
  EXPECT_GT(mid.palette[15] & 0xFF, 0u);
}

TEST(Pictures, MissingModeShowsTheNoticeForTwoSeconds) {
  const auto dir = TestDir();
  // The waits add up, so the snapshots are taken at 1000 and 2500 ms, one on each side of the two
  // seconds.
  const Snapshot after = PlayScreen("mode7\r\n", "wait 1000\nsnap notice.png\nwait 1500\nsnap after.png\n",
                                    {"--display", "ega"}, dir)
                             .Snap();
  const Snapshot notice = ReadSnapshot(dir / "notice.png");
  EXPECT_GT(Lit(notice), 1000);
  EXPECT_EQ(Lit(ReadSnapshot(dir / "after.png")), 0);
  EXPECT_EQ(Lit(after), 0);
}

TEST(Pictures, PaletteEntriesAndRestore) {
  const auto dir = TestDir();
  // An EGA entry takes one six-bit register value, where 7 sets the three stronger bits and gives
  // 0xAAAAAA. Setting entry 3 again after Z shows that entries can still be changed after a
  // restore.
  const Snapshot ega = PlayScreen("n1 36\r\nn2 0\r\nn3 7\r\nZ\r\nn3 7\r\n", "", {}, dir).Snap();
  EXPECT_EQ(ega.palette[1], 0x0000AAu);
  EXPECT_EQ(ega.palette[2], 0x00AA00u);
  EXPECT_EQ(ega.palette[3], 0xAAAAAAu);
  const Snapshot vga = PlayScreen("mode6\r\nn1 63 0 16\r\nn2 0 0 0\r\nZ\r\n", "", {}, dir).Snap();
  EXPECT_EQ(vga.palette[1], 0x0000AAu);
  // Without Z the entry stays, which proves that the run above really had something to restore.
  // The components are six-bit: 63 widens to 0xFF, and 16 to 0x40 | 1 = 0x41.
  const Snapshot kept = PlayScreen("mode6\r\nn1 63 0 16\r\n", "", {}, dir).Snap();
  EXPECT_EQ(kept.palette[1], 0xFF0041u);
}

// A program started without arguments still creates its file, empty, so "(not run)" can only mean
// that it was never started.
std::string Lines(const fs::path& path) {
  return fs::exists(path) ? ReadFile(path) : "(not run)";
}

TEST(Pictures, ProgramLinesBuildTheirArguments) {
  const auto dir = TestDir();
  StoreProgram(dir / "command.com", dir / "batch.txt");
  StoreProgram(dir / "c.exe", dir / "c.txt");
  StoreProgram(dir / "prog.exe", dir / "prog.txt");
  StoreProgram(dir / "SAYIT.EXE", dir / "say.txt");
  StoreProgram(dir / "speakup.exe", dir / "speak.txt");
  StoreProgram(dir / "glyphset.exe", dir / "glyph.txt");
  const Snapshot snap = PlayScreen(
                            "h GO.BAT A B\r\n"
                            "s go.bat\r\n"
                            "hGO.BAT\r\n"
                            "s AB C.EXE\r\n"
                            "s PROG.EXE  one two;three $HOME `id` \"q\" *\r\n"
                            "v hello there\r\n"
                            "i hi\r\n"
                            "s NOTES.TXT\r\n"
                            "f text in font\r\n",
                            "", {}, dir)
                            .Snap();
  EXPECT_EQ(Lines(dir / "batch.txt"), "/c\nGO.BAT\nA\nB\n/c\ngo.bat\n/c\nO.BAT\n")
      << "the second character of a program line is only a separator";
  // The program's name ends at the first blank, so C.EXE is not taken as part of it.
  EXPECT_EQ(Lines(dir / "c.txt"), "(not run)");
  // No shell reads the line: variables, backquotes, quotes and the star arrive as typed. Only
  // blanks separate arguments, and two in a row make no empty one.
  EXPECT_EQ(Lines(dir / "prog.txt"), "one\ntwo;three\n$HOME\n`id`\n\"q\"\n*\n");
  EXPECT_EQ(Lines(dir / "say.txt"), "/q\nhello\nthere\n");
  EXPECT_EQ(Lines(dir / "speak.txt"), "hi\n");
  // The whole line, its letter included, arrives as one argument with 0xE1 for each blank. The
  // literal is split before "font" because its f would be read as another digit of the hex escape.
  EXPECT_EQ(Lines(dir / "glyph.txt"),
            "f\xE1text\xE1in\xE1"
            "font\n");
  EXPECT_EQ(snap.width, 640);
  EXPECT_EQ(snap.height, 350);
}

TEST(Pictures, ProgramsAlongPathAndTextModeComesBackBlank) {
  const auto dir = TestDir();
  fs::create_directories(dir / "bin");
  StoreProgram(dir / "bin" / "TOOL.EXE", dir / "tool.txt");
  WriteFile(dir / "TITLE.PCX", EncodePcx(Title(), {.bits = 1, .planes = 4}));
  // Copied into a string, because the pointer from getenv may not survive the setenv below.
  const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  setenv("PATH", ((dir / "bin").string() + ":" + path).c_str(), 1);
  // An h line leaves the graphics screen blank after the program, while the s line in the next run
  // keeps the picture.
  const Snapshot blank = PlayScreen("HYtitle.pcx\r\nh tool.exe /X\r\n", "", {}, dir).Snap();
  const Snapshot kept = PlayScreen("HYtitle.pcx\r\ns tool.exe /Y\r\n", "", {}, dir).Snap();
  const Snapshot shown = PlayScreen("s TITLE.PCX\r\n", "", {}, dir).Snap();
  // Put back before the checks, so that later tests in this process do not search the directory of
  // this one.
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(Lines(dir / "tool.txt"), "/X\n/Y\n");
  EXPECT_EQ(blank.width, 640);
  EXPECT_EQ(Lit(blank), 0);
  EXPECT_TRUE(Shows(kept, Title(), 0, 0));
  EXPECT_TRUE(Shows(shown, Title(), 0, 0));
  EXPECT_EQ(shown.palette[1], kTitleColours[1]);
}

}  // namespace
}  // namespace kelpy::testing
