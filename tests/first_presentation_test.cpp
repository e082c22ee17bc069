// A presentation written as a newcomer writes one, from the authors' manual (kelpy.5) alone: a title
// with a picture, a screen of hot spots and a Live Text window (tests/first-presentation). It plays
// as the manual says it will.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "picture_files.h"
#include "support/run.h"

namespace kelpy::testing {
namespace {

namespace fs = std::filesystem;

// The photo the newcomer's title names: four colours in bands, a picture any paint program makes.
pictures::Image Photo() {
  pictures::Image image{160, 80, {}, {0x1060C0, 0x40A0E0, 0xE0C080, 0xFFFFFF}};
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x)
      image.pixels.push_back(static_cast<uint8_t>(y < 40 ? (x / 20) % 2 : 2 + y % 2));
  }
  return image;
}

TEST(FirstPresentation, PlaysItsPictureHotSpotAndLiveTextAsTheManualSays) {
  const fs::path dir = TestDir();
  fs::copy(fs::path(KELPY_SOURCE_DIR) / "tests" / "first-presentation", dir);
  const pictures::Image photo = Photo();
  const std::vector<uint8_t> gif = pictures::EncodeGif(photo);
  WriteFile(dir / "PHOTO.GIF", gif);

  // The title; Next; a click on the green box; the text; Esc, and the menu bar over the screen; Quit.
  const std::string events =
      "wait 2000\nsnap title.png\nkey n\nwait 2000\nsnap menu.png\nclick 180 100\nwait 2000\n"
      "snap reading.png\nkey Esc\nwait 2000\nsnap left.png\nkey q\nwait 500\nkey y\n";
  const RunResult run = RunHeadless(dir, events, {"SHOW.CFG"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");

  // mode0 is 640 x 200 in 16 colours; the photo lies with its top left corner at 240, 50, in its own
  // colour numbers, on the blue screen; the yellow title above it.
  const Snapshot title = ReadSnapshot(dir / "title.png");
  ASSERT_EQ(title.width, 640);
  ASSERT_EQ(title.height, 200);
  int photo_pixels = 0;
  for (int y = 0; y < photo.height; ++y) {
    for (int x = 0; x < photo.width; ++x) photo_pixels += title.At(240 + x, 50 + y) == photo.At(x, y);
  }
  EXPECT_EQ(photo_pixels, photo.width * photo.height);
  EXPECT_EQ(title.At(100, 100), 1);
  EXPECT_GT(title.Count(200, 14, 440, 26, 14), 50) << "Harbour Days";

  // The hot-spot screen waits with its two boxes; the click on the green one shows the reading.
  const Snapshot menu = ReadSnapshot(dir / "menu.png");
  EXPECT_EQ(menu.At(100, 70), 2);
  EXPECT_EQ(menu.At(380, 70), 4);
  const Snapshot reading = ReadSnapshot(dir / "reading.png");
  EXPECT_EQ(reading.At(36, 90), 11) << "the frame";
  EXPECT_EQ(reading.At(10, 10), 1);
  // Three lines of white text in the window's top rows, 10 pixels apart in DEFAULT, on its black,
  // and nothing below them.
  for (int row = 0; row < 3; ++row) {
    const int top = 24 + 10 * row;
    EXPECT_GT(reading.Count(44, top, 596, top + 9, 15), 40) << "line " << row + 1;
  }
  EXPECT_EQ(reading.Count(44, 54, 596, 156, 15), 0);
  EXPECT_GT(reading.Count(44, 54, 596, 156, 0), 55000);

  // Esc leaves the window with its text in place; the menu bar then stands at the top left corner.
  const Snapshot left = ReadSnapshot(dir / "left.png");
  EXPECT_GT(left.Count(44, 24, 596, 31, 15), 40);
  EXPECT_GT(left.Count(0, 0, 37, 179, 3), 3000) << "the menu bar's face";
  EXPECT_EQ(ReadFile(dir / "resume"), "2\r\n") << "the hot spot's screen stands for entry 2";
}

// The manual's own first presentation, as its page prints it: each file is the example block after
// the line that names it in bold, in the section "A FIRST PRESENTATION".
std::map<std::string, std::string> ManualExample() {
  std::ifstream page(fs::path(KELPY_SOURCE_DIR) / "docs" / "man" / "kelpy.5");
  std::map<std::string, std::string> files;
  std::string line, name, *file = nullptr;
  bool in_section = false;
  while (std::getline(page, line)) {
    if (line.starts_with(".SH")) in_section = line == ".SH A FIRST PRESENTATION";
    if (!in_section) continue;
    if (line.starts_with(".B ")) {
      name = line.substr(3);
    } else if (line == ".EX") {
      file = &files[name];
    } else if (line == ".EE") {
      file = nullptr;
    } else if (file) {
      for (std::size_t at; (at = line.find("\\-")) != std::string::npos;) line.erase(at, 1);
      *file += line + "\r\n";
    }
  }
  return files;
}

TEST(FirstPresentation, TheManualsOwnExamplePlaysAsItSays) {
  const auto files = ManualExample();
  ASSERT_EQ(files.size(), 4u);
  const fs::path dir = TestDir();
  for (const auto& [name, text] : files) WriteFile(dir / name, text);
  WriteFile(dir / "notes.txt", "Notes of the first presentation.\nA second line.\n");
  pictures::Image logo = Photo();
  logo.width = 200;
  logo.height = 100;
  logo.pixels.assign(200 * 100, 3);
  const std::vector<uint8_t> gif = pictures::EncodeGif(logo);
  WriteFile(dir / "LOGO.GIF", gif);

  const std::string events =
      "wait 2000\nsnap title.png\nkey n\nwait 2000\nsnap choose.png\nclick 320 100\nwait 2000\n"
      "snap notes.png\nkey Esc\nwait 1000\nkey q\nwait 500\nkey y\n";
  const RunResult run = RunHeadless(dir, events, {"show.cfg"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const Snapshot title = ReadSnapshot(dir / "title.png");
  EXPECT_EQ(title.Count(220, 40, 419, 139, 3), 200 * 100) << "the picture";
  EXPECT_EQ(title.At(100, 100), 1);
  EXPECT_GT(title.Count(200, 165, 440, 175, 15), 50) << "the line under it";
  const Snapshot choose = ReadSnapshot(dir / "choose.png");
  EXPECT_EQ(choose.At(210, 70), 2);
  EXPECT_GT(choose.Count(240, 95, 400, 105, 15), 50);
  const Snapshot notes = ReadSnapshot(dir / "notes.png");
  EXPECT_GT(notes.Count(24, 14, 616, 23, 15), 40) << "the first line";
  EXPECT_GT(notes.Count(24, 24, 616, 33, 15), 40) << "the second line";
  EXPECT_EQ(notes.Count(24, 34, 616, 176, 15), 0);
  EXPECT_GT(notes.Count(200, 185, 440, 195, 14), 50) << "Esc leaves the notes";
}

}  // namespace
}  // namespace kelpy::testing
