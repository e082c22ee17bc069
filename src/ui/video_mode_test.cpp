/*
 * Checks which mode each display ends up in, what SelectVideoMode returns and leaves in
 * StatusCode, and what follows from the mode: line height, centre, colours, image units and saved
 * DACs. The display tests go through StartOn and then ask for a mode; the colour and image unit
 * tests write the global VideoMode directly and put it back, since the functions they call look
 * only at the recorded mode.
 */
#include "ui/video_mode.h"

#include <gtest/gtest.h>

#include "common/shared.h"
#include "support/test_screen.h"
#include "ui/input.h"

namespace kelpy {
namespace {

// Each test starts with VideoMode at 3 on its display, as start-up does, before asking for a mode.
class VideoModeTest : public testing::InteractionTest {
 protected:
  // The recorded 3 matters: a request for the mode in use returns early and sets nothing.
  void StartOn(Display display) { Start(testing::NoMouse().On(display), 3); }
  // The first mode start-up manages to set, asking for 16, then 6, then 11.
  int StartUpMode() {
    // On the CGA display the request for 16 returns false but has already set 6, so the request
    // for 6 finds it in use and succeeds. On Hercules both 16 and 6 are refused with the mode
    // still 3, which leaves 11 free to be set.
    if (SelectVideoMode(16) || SelectVideoMode(6) || SelectVideoMode(11)) return VideoMode;
    return -1;
  }
};

struct Request {
  Display display;
  int16_t mode;
  // False even when a fallback was set, except for a request for 14, whose fallback counts as
  // success.
  bool result;
  int video_mode;
  int status;
};

class SelectTest : public VideoModeTest, public ::testing::WithParamInterface<Request> {};

TEST_P(SelectTest, FallsBackAsTheDisplayAllows) {
  const Request& r = GetParam();
  StartOn(r.display);
  // SelectVideoMode sets this flag but does not clear it, so a value left from before would spoil
  // the last check.
  SearchStopped = false;
  EXPECT_EQ(SelectVideoMode(r.mode), r.result);
  EXPECT_EQ(VideoMode, r.video_mode);
  EXPECT_EQ(StatusCode, r.status);
  EXPECT_EQ(GfxGetMode(), r.video_mode == 3 ? GfxGetMode() : r.video_mode);
  // The search stops only when the fallback is missing too. A fallback that works also gives
  // status 1 but changes the mode, and the SVGA refusal, 88, returns before the flag is reached.
  EXPECT_EQ(SearchStopped, r.status == 1 && r.video_mode == 3);
}

// Mode 18 on the CGA display takes two steps: FallbackMode gives 16, which is not offered either,
// and 16 then becomes 6. Mode 10 has no fallback and is refused as it stands; 40 asks for no
// change and succeeds at once.
INSTANTIATE_TEST_SUITE_P(
    Displays, SelectTest,
    ::testing::Values(Request{Display::Ega, 16, true, 16, 0}, Request{Display::Cga, 16, false, 6, 1},
                      Request{Display::Cga, 14, true, 6, 1}, Request{Display::Cga, 20, false, 4, 1},
                      Request{Display::Ega, 18, false, 16, 1}, Request{Display::Cga, 18, false, 6, 1},
                      Request{Display::Hercules, 16, false, 3, 1},
                      Request{Display::Hercules, 11, true, 11, 0}, Request{Display::Svga, 25, true, 25, 0},
                      Request{Display::Vga, 25, false, 3, 88}, Request{Display::Svga, 40, true, 3, 0},
                      Request{Display::Vga, 10, false, 3, 1}));

TEST_F(VideoModeTest, StartUpFindsTheBestModeOfEachDisplay) {
  const std::pair<Display, int> cases[] = {{Display::Svga, 16},
                                           {Display::Vga, 16},
                                           {Display::Ega, 16},
                                           {Display::Cga, 6},
                                           {Display::Hercules, 11}};
  for (const auto& [display, mode] : cases) {
    SCOPED_TRACE(mode);
    StartOn(display);
    EXPECT_EQ(StartUpMode(), mode);
  }
}

TEST_F(VideoModeTest, AfterAFallbackTheFallbackModeIsAlreadyInUse) {
  StartOn(Display::Cga);
  EXPECT_FALSE(SelectVideoMode(16));
  GfxSetColor(7);
  // Setting the mode afresh would clear this point, so its survival shows that the second request
  // returned early.
  GfxPoint(5, 5);
  EXPECT_TRUE(SelectVideoMode(6));
  EXPECT_EQ(StatusCode, 0);
  EXPECT_NE(GfxGetPixel(5, 5), 0) << "the mode was not set again";
}

TEST_F(VideoModeTest, ModeElevenOnlyGoesBackToText) {
  StartOn(Display::Hercules);
  ASSERT_TRUE(SelectVideoMode(11));
  EXPECT_EQ(UiLineHeight, 10);
  EXPECT_TRUE(FewColours);
  EXPECT_EQ(ScreenCentreX, 359);
  EXPECT_EQ(ScreenCentreY, 173);
  // Status 11 shows that the refusal comes before the fallbacks; a missing mode would have given
  // 1.
  for (int16_t mode : {16, 6, 4, 14}) {
    EXPECT_FALSE(SelectVideoMode(mode));
    EXPECT_EQ(StatusCode, 11);
    EXPECT_EQ(VideoMode, 11);
  }
  EXPECT_TRUE(SelectVideoMode(3)) << "7 stands in for 3";
  EXPECT_EQ(VideoMode, 7);
  EXPECT_EQ(StatusCode, 0);
}

TEST_F(VideoModeTest, AskingForTheModeInUseOnlyResetsTheColours) {
  StartOn(Display::Svga);
  ASSERT_TRUE(SelectVideoMode(16));
  GfxSetColor(5);
  GfxPoint(10, 10);
  // Stands for colours changed since the mode was set; the repeated request must bring back the
  // mode's defaults without touching the picture.
  FaceColour = 9;
  ShadowColour = 4;
  EXPECT_TRUE(SelectVideoMode(16));
  EXPECT_EQ(FaceColour, 3);
  EXPECT_EQ(ShadowColour, 0);
  EXPECT_EQ(GfxGetPixel(10, 10), 5);
}

struct ModeFacts {
  int16_t mode;
  int line_height;
  bool narrow;
  bool few;
  int centre_x;
  int centre_y;
  int face;
};

class ModeFactsTest : public VideoModeTest, public ::testing::WithParamInterface<ModeFacts> {};

TEST_P(ModeFactsTest, TheInterfaceFollowsTheMode) {
  const ModeFacts& m = GetParam();
  StartOn(Display::Svga);
  // Any value but 15 will do, so that the 15 expected below must come from the mode change.
  ScriptColour = 3;
  ASSERT_TRUE(SelectVideoMode(m.mode));
  EXPECT_EQ(VideoMode, m.mode);
  EXPECT_EQ(UiLineHeight, m.line_height);
  EXPECT_EQ(NarrowMode, m.narrow);
  EXPECT_EQ(FewColours, m.few);
  EXPECT_EQ(ScreenCentreX, m.centre_x);
  EXPECT_EQ(ScreenCentreY, m.centre_y);
  EXPECT_EQ(PointerX, m.centre_x);
  EXPECT_EQ(PointerY, m.centre_y);
  EXPECT_EQ(FaceColour, m.face);
  EXPECT_EQ(ScriptColour, 15);
  EXPECT_EQ(GfxGetColor(), 15);
  EXPECT_FALSE(PointerVisible);
}

// The centres are the last column and row halved, rounding down: mode 16 is 640 x 350, so 639 / 2
// = 319 and 349 / 2 = 174.
INSTANTIATE_TEST_SUITE_P(Modes, ModeFactsTest,
                         ::testing::Values(ModeFacts{4, 10, true, true, 159, 99, 2},
                                           ModeFacts{6, 10, false, true, 319, 99, 15},
                                           ModeFacts{14, 10, false, false, 319, 99, 3},
                                           ModeFacts{16, 15, false, false, 319, 174, 3},
                                           ModeFacts{18, 18, false, false, 319, 239, 3},
                                           ModeFacts{20, 10, true, false, 159, 99, 3},
                                           ModeFacts{23, 12, true, false, 159, 239, 3},
                                           ModeFacts{25, 18, false, false, 319, 239, 3}));

TEST(ScriptModes, CodesMapToKitModes) {
  // 296 does not fit in the uint8_t argument and wraps to 296 - 256 = 40, the "no change" code. 12
  // lies past the ten table entries and is passed on.
  const std::pair<int, int> cases[] = {{0, 14}, {1, 6},  {2, 4},  {3, 14},  {4, 16},   {5, 11}, {6, 18},
                                       {7, 20}, {8, 23}, {9, 25}, {40, 40}, {296, 40}, {12, 12}};
  for (const auto& [code, mode] : cases) {
    EXPECT_EQ(ScriptModeToVideoMode(static_cast<uint8_t>(code)), mode) << code;
  }
}

TEST(UiColours, FollowTheMode) {
  struct Colours {
    uint8_t mode, face, menu, text, frame, shadow;
    bool few;
  };
  const Colours cases[] = {
      {6, 15, 0, 0, 0, 0, true},   {7, 15, 0, 0, 0, 0, true},   {11, 15, 0, 0, 0, 0, true},
      {4, 2, 3, 0, 3, 0, true},    {16, 3, 10, 0, 0, 0, false}, {3, 3, 10, 0, 0, 0, false},
      {18, 3, 10, 0, 0, 0, false}, {20, 3, 10, 0, 0, 0, false}, {25, 3, 10, 0, 0, 0, false}};
  // Later tests share this global; EXPECT carries on after a failure, so the line that puts it
  // back is still reached.
  const uint8_t saved = VideoMode;
  for (const Colours& c : cases) {
    VideoMode = c.mode;
    SetUiColours();
    EXPECT_EQ(FaceColour, c.face) << int(c.mode);
    EXPECT_EQ(MenuTextColour, c.menu) << int(c.mode);
    EXPECT_EQ(TextColour, c.text) << int(c.mode);
    EXPECT_EQ(FrameColour, c.frame) << int(c.mode);
    EXPECT_EQ(ShadowColour, c.shadow) << int(c.mode);
    EXPECT_EQ(FewColours, c.few) << int(c.mode);
  }
  VideoMode = saved;
}

TEST(ImageRowBytes, WidthsInTheKitsUnits) {
  // The division drops the remainder towards zero: 27 pixels in units of 2 give 13, 15 in units of
  // 8 give 1, and -3 in units of 2 gives -1, not -2.
  const std::tuple<uint8_t, int16_t, int16_t> cases[] = {
      {16, 640, 320}, {6, 640, 80}, {20, 640, 640}, {4, 640, 160}, {11, 720, 90},
      {14, 27, 13},   {18, 5, 2},   {6, 15, 1},     {16, -3, -1},  {25, 33, 33}};
  const uint8_t saved = VideoMode;
  for (const auto& [mode, width, units] : cases) {
    VideoMode = mode;
    EXPECT_EQ(ImageRowBytes(width), units) << int(mode) << " " << width;
  }
  VideoMode = saved;
}

TEST_F(VideoModeTest, RestorePaletteBringsBackTheDacsOfTheModeChange) {
  StartOn(Display::Svga);
  ASSERT_TRUE(SelectVideoMode(20));
  std::array<uint8_t, 3> before = {}, after = {};
  GfxGetDacs(5, 1, before.data());
  // Both changes are sure to alter the entry: flipping the lowest bit gives another red, and 63 -
  // g equals g for no whole number.
  GfxSetRgb(5, before[0] ^ 1, 63 - before[1], 7);
  RestorePalette();
  GfxGetDacs(5, 1, after.data());
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace kelpy
