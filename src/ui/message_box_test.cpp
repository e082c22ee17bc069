/*
 * Checks boxes, dialogues and the status bar by their pixels: a test captures a patterned screen,
 * draws on it, closes what it opened and compares the screen with the capture. Geometry, line
 * counts and typed text are also read straight from the shared records. Because those records are
 * global, the tests clear the message before adding lines and put back settings they change
 * outside the fixture. Dialogues block until they are answered, so their keys and clicks are
 * scripted at Start, before the call that waits for them.
 */
#include "ui/message_box.h"

#include <gtest/gtest.h>

#include <string>

#include "common/shared.h"
#include "support/test_screen.h"
#include "ui/draw_state.h"
#include "ui/input.h"
#include "ui/status_bar.h"
#include "ui/video_mode.h"

namespace kelpy {
namespace {

using testing::Capture;
using testing::Paced;

// Both corners are included, and each matching pixel adds 1 through the comparison's value.
int CountColour(int x1, int y1, int x2, int y2, int colour) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += GfxGetPixel(x, y) == colour;
  return n;
}

class MessageBoxTest : public testing::InteractionTest {
 protected:
  // Hides the base Start to lay a pattern under each test, so that a pixel not put back differs
  // from the capture.
  void Start(const testing::HostSetup& setup = testing::WithMouse(), int mode = 16) {
    InteractionTest::Start(setup, mode);
    testing::FillPattern();
  }
};

TEST_F(MessageBoxTest, ACentredOneLineBoxInModeSixteen) {
  Start();
  const auto before = Capture();
  ClearMessage();
  AddMessageLine("Fourteen chars");
  OpenMessageBox(-1, -1);
  // Fourteen characters of 8 pixels make 112. From the centre at 319, the left edge is 319 - 56 -
  // 8 = 255 and the right edge 255 + 112 + 15 = 382.
  EXPECT_EQ(MessageBox.BoxLeft, 255);
  EXPECT_EQ(MessageBox.BoxRight, 382);
  EXPECT_EQ(MessageBox.BoxTop, 159);
  // One text line plus the margins is twice the 15-pixel line height, so 159 + 30.
  EXPECT_EQ(MessageBox.BoxBottom, 189);
  EXPECT_EQ(MessageBox.BoxTextX, 319);
  EXPECT_EQ(MessageBox.BoxTextY, 165);
  EXPECT_EQ(MessageBox.BoxDepth, 1);
  EXPECT_EQ(GfxGetPixel(255, 159), UiColours.FaceColour);
  EXPECT_EQ(GfxGetPixel(382, 189), UiColours.FaceColour);
  EXPECT_EQ(GfxGetPixel(258, 170), UiColours.FrameColour) << "the frame 3 pixels in";
  EXPECT_EQ(GfxGetPixel(257, 170), UiColours.FaceColour);
  // The shadow is the box moved by 8: its right bottom corner is 390, 197 and its bottom row
  // starts at 263. The three checks after these look just outside it.
  EXPECT_EQ(GfxGetPixel(390, 197), UiColours.ShadowColour);
  EXPECT_EQ(GfxGetPixel(263, 197), UiColours.ShadowColour);
  EXPECT_EQ(GfxGetPixel(391, 197), before.At(391, 197));
  EXPECT_EQ(GfxGetPixel(390, 198), before.At(390, 198));
  EXPECT_EQ(GfxGetPixel(262, 197), before.At(262, 197));
  EXPECT_GT(CountColour(263, 165, 374, 179, UiColours.TextColour), 20) << "the line is drawn below y 165";
  EXPECT_EQ(CountColour(259, 163, 378, 164, UiColours.TextColour), 0) << "nothing above the line's top";
  CloseMessageBox();
  EXPECT_EQ(MessageBox.BoxDepth, 0);
  EXPECT_EQ(MessageBox.MessageLineCount, 0);
  EXPECT_TRUE(Capture() == before);
}

// The saved block's width goes to the kit in whole units of up to 8 pixels; a short line in mode 11
// counts 9 pixels a character, so a block cut down to whole units would leave the shadow's last
// columns behind.
TEST_F(MessageBoxTest, EveryModePutsBackAllThatABoxAndItsShadowCovered) {
  struct Case {
    Display display;
    int16_t mode;
  };
  const Case cases[] = {{Display::Hercules, 11}, {Display::Svga, 6},  {Display::Svga, 4},
                        {Display::Svga, 16},     {Display::Svga, 18}, {Display::Svga, 20}};
  for (const Case& c : cases) {
    // At 9 pixels a character, these lengths give widths from 0 to 72 and so every remainder by 8,
    // which tries each way of rounding the saved block up.
    for (int length = 0; length <= 8; ++length) {
      SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", " << length << " characters");
      Start(testing::NoMouse().On(c.display), c.mode);
      const auto before = Capture();
      ClearMessage();
      // Length 0 adds an empty line, which the count drops, so that case is a box without lines.
      AddMessageLine(std::string(static_cast<std::size_t>(length), 'W'));
      OpenMessageBox(-1, -1);
      CloseMessageBox();
      EXPECT_TRUE(Capture() == before);
    }
  }
}

TEST_F(MessageBoxTest, ABoxWithoutLinesIsSixteenWideAndOneLineHigh) {
  Start();
  ClearMessage();
  OpenMessageBox(100, 40);
  // With a message width of 0 the 15 pixels added to the left edge remain, 16 columns counting
  // both ends.
  EXPECT_EQ(MessageBox.BoxRight - MessageBox.BoxLeft + 1, 16);
  EXPECT_EQ(MessageBox.BoxBottom - MessageBox.BoxTop + 1, ModeState.UiLineHeight + 1);
  CloseMessageBox();
}

TEST_F(MessageBoxTest, UncentredLinesStartAtTheLeftMargin) {
  Start();
  MessageBox.MessageCentred = false;
  ClearMessage();
  AddMessageLine("a longer line here");
  AddMessageLine("x");
  OpenMessageBox(40, 30);
  EXPECT_EQ(MessageBox.BoxTextX, 48);
  // The second line starts one line height below the first, at 51, and BoxTextY keeps the value of
  // the last line drawn.
  EXPECT_EQ(MessageBox.BoxTextY, 30 + 6 + 15);
  EXPECT_GT(CountColour(48, 51, 55, 65, UiColours.TextColour), 0) << "the short line at the margin";
  CloseMessageBox();
}

TEST_F(MessageBoxTest, FourBoxesKeepWhatTheyCoverAndAFifthDrawsWithoutSaving) {
  Start();
  const auto before = Capture();
  for (int i = 0; i < 5; ++i) {
    ClearMessage();
    AddMessageLine("box " + std::to_string(i + 1));
    // Five characters make a box 56 pixels wide, 64 with its shadow, so steps of 100 keep the
    // boxes apart and the fifth clear of what the others put back.
    OpenMessageBox(static_cast<int16_t>(20 + 100 * i), static_cast<int16_t>(20 + 40 * i));
  }
  EXPECT_EQ(MessageBox.BoxDepth, 5);
  const int fifth_left = MessageBox.BoxLeft, fifth_top = MessageBox.BoxTop;
  for (int i = 0; i < 5; ++i) CloseMessageBox();
  EXPECT_EQ(MessageBox.BoxDepth, 0);
  // One close more than there were boxes: the depth must stay at 0, not wrap round as an unsigned
  // byte.
  CloseMessageBox();
  EXPECT_EQ(MessageBox.BoxDepth, 0) << "closing with no box open does nothing";
  EXPECT_EQ(GfxGetPixel(fifth_left, fifth_top), UiColours.FaceColour)
      << "the fifth box had nothing to put back";
  // The fifth box is still on the screen, so its area is overwritten with the first capture before
  // comparing. The 80 by 41 pixels take in its 64 by 39 with the shadow.
  auto expected = Capture();
  for (int y = fifth_top; y <= fifth_top + 40; ++y)
    for (int x = fifth_left; x < fifth_left + 80; ++x)
      expected.pixels[static_cast<std::size_t>(y) * expected.width + x] = before.At(x, y);
  EXPECT_TRUE(expected == before) << "the four saved boxes put back exactly what they covered";
}

TEST_F(MessageBoxTest, ClosingGivesBackJustificationColourAndPointer) {
  Start();
  // Differs on both axes from the 0, 1 that a centred box sets, so a missing restore would show.
  SetTextJustify(1, -1);
  GfxSetColor(7);
  Pointer.PointerX = 30;
  Pointer.PointerY = 40;
  ClearMessage();
  AddMessageLine("hello");
  OpenMessageBox(-1, -1);
  EXPECT_EQ(TextJustifyV, 1);
  CloseMessageBox();
  EXPECT_EQ(TextJustifyH, 1);
  EXPECT_EQ(TextJustifyV, -1);
  EXPECT_EQ(GfxGetColor(), 7);
  EXPECT_EQ(Pointer.PointerX, 30);
  EXPECT_EQ(Pointer.PointerY, 40);
}

// Runs without a screen, since adding, counting and measuring lines touch just the shared records.
TEST(MessageLines, TwentyAtMostCutAtEightyOneAndTrailingEmptiesDoNotCount) {
  ClearMessage();
  for (int i = 0; i < 21; ++i) AddMessageLine("line " + std::to_string(i + 1));
  EXPECT_EQ(MessageBox.MessageLineCount, 20);
  EXPECT_EQ(MessageBox.MessageLines[19], "line 20");
  ClearMessage();
  AddMessageLine(std::string(90, 'w'));
  EXPECT_EQ(MessageBox.MessageLines[0].size(), 81u);
  // This empty line lies between two others and counts, while the one after "third" is trailing
  // and does not: three in all.
  AddMessageLine("");
  AddMessageLine("third");
  AddMessageLine("");
  CountMessageLines();
  EXPECT_EQ(MessageBox.MessageLineCount, 3);
  // The character width follows the video mode, so the mode is changed by hand, 9 pixels in mode
  // 11 and 8 in mode 16, and put back for the tests that come later.
  const uint8_t saved = ModeState.VideoMode;
  ModeState.VideoMode = 11;
  MeasureMessage();
  EXPECT_EQ(MessageBox.MessageWidth, 81 * 9);
  ModeState.VideoMode = 16;
  MeasureMessage();
  EXPECT_EQ(MessageBox.MessageWidth, 81 * 8);
  ModeState.VideoMode = saved;
  ClearMessage();
}

TEST(UpperCase, OnlyAsciiLettersChangeAndTheTextIsCut) {
  // The bytes above 127 must pass through unchanged, whatever letters a code page gives them.
  EXPECT_EQ(UpperCase("abc xyz 019 !?{} \x81\xe9 AZ"), "ABC XYZ 019 !?{} \x81\xe9 AZ");
  EXPECT_EQ(UpperCase(std::string(300, 'q')), std::string(255, 'Q'));
}

// A script of events, whether a mouse is present, and whether the answer should count as
// accepting.
struct Answer {
  const char* events;
  bool mouse;
  bool accept;
};

class AskTest : public MessageBoxTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(AskTest, AcceptOrAbandon) {
  const Answer& a = GetParam();
  Start(a.mouse ? testing::WithMouse(Paced(a.events)) : testing::NoMouse(Paced(a.events)));
  AskAcceptAbandon();
  EXPECT_EQ(InputState.AcceptFlag, a.accept);
  EXPECT_EQ(InputState.CancelFlag, !a.accept);
  // The hint is taken down before AskAcceptAbandon returns, even when no box was opened.
  EXPECT_FALSE(StatusBar.StatusBandSaved);
}

// Other keys and the middle button must not end the question, so two scripts put them before the
// real answer.
INSTANTIATE_TEST_SUITE_P(Answers, AskTest,
                         ::testing::Values(Answer{"key y\n", false, true}, Answer{"key Y\n", false, true},
                                           Answer{"key Enter\n", false, true},
                                           Answer{"key n\n", false, false}, Answer{"key N\n", false, false},
                                           Answer{"key Esc\n", false, false},
                                           Answer{"key x\nkey 5\nkey n\n", false, false},
                                           Answer{"click 10 10 left\n", true, true},
                                           Answer{"click 10 10 middle\nclick 10 10 right\n", true, false}));

TEST_F(MessageBoxTest, AskShowsTheHintAndLeavesTheCallerAsItWas) {
  const auto dir = dir_;
  // The snapshot is scripted ahead of the answer, so it shows the screen while the question is
  // still waiting.
  Start(testing::NoMouse(Paced("snap " + (dir / "ask.png").string() + "\nkey y\n")));
  const auto before = Capture();
  SetTextJustify(-1, 0);
  GfxSetColor(12);
  Pointer.PointerX = 77;
  Pointer.PointerY = 88;
  ClearMessage();
  AddMessageLine("Really?");
  AskMessage(-1, -1);
  EXPECT_TRUE(InputState.AcceptFlag);
  EXPECT_EQ(TextJustifyH, -1);
  EXPECT_EQ(TextJustifyV, 0);
  EXPECT_EQ(GfxGetColor(), 12);
  EXPECT_EQ(Pointer.PointerX, 77);
  EXPECT_EQ(Pointer.PointerY, 88);
  EXPECT_TRUE(Capture() == before);
  const auto shown = testing::ReadSnapshot(dir / "ask.png");
  ASSERT_FALSE(shown.pixels.empty());
  EXPECT_EQ(shown.At(0, 0), UiColours.FaceColour) << "the status bar";
  EXPECT_EQ(shown.At(GfxMaxX(), ModeState.UiLineHeight), UiColours.FaceColour);
  EXPECT_GT(shown.Count(4, 1, 200, ModeState.UiLineHeight - 1, UiColours.TextColour), 20) << "its hint";
  // Ten pixels above the centre is row 164, between the frame at 162 and the text from 165, so the
  // plain face is expected.
  EXPECT_EQ(shown.At(ModeState.ScreenCentreX, ModeState.ScreenCentreY - 10), UiColours.FaceColour)
      << "the box";
}

TEST_F(MessageBoxTest, EveryDialogueGivesBackTheScreenJustificationColourAndPointer) {
  struct Dialogue {
    const char* name;
    void (*run)(int16_t, int16_t);
  };
  // The three share one signature, so a single script serves them all: the first ends at 'a', the
  // second passes over it and takes Enter, and the third types it before Enter ends the line.
  const Dialogue dialogues[] = {
      {"ShowMessageWait", ShowMessageWait}, {"AskMessage", AskMessage}, {"InputLine", InputLine}};
  for (const Dialogue& d : dialogues) {
    SCOPED_TRACE(d.name);
    Start(testing::NoMouse(Paced("key a\nkey Enter\n")));
    const auto before = Capture();
    SetTextJustify(1, -1);
    GfxSetColor(12);
    Pointer.PointerX = 77;
    Pointer.PointerY = 88;
    ClearMessage();
    AddMessageLine("Go on?");
    d.run(-1, -1);
    EXPECT_EQ(TextJustifyH, 1);
    EXPECT_EQ(TextJustifyV, -1);
    EXPECT_EQ(GfxGetColor(), 12);
    EXPECT_EQ(Pointer.PointerX, 77);
    EXPECT_EQ(Pointer.PointerY, 88);
    EXPECT_EQ(MessageBox.BoxDepth, 0);
    EXPECT_FALSE(StatusBar.StatusBandSaved);
    EXPECT_TRUE(Capture() == before);
  }
}

TEST_F(MessageBoxTest, InputLineStopsAtTheWidthOfThePrompt) {
  // Two characters more than the prompt has; they are ignored and the line goes on waiting for
  // Enter.
  Start(testing::NoMouse(Paced("type " + std::string(27, 'a') + "\nkey Enter\n")));
  ClearMessage();
  AddMessageLine(std::string(25, '-'));
  InputLine(-1, -1);
  EXPECT_EQ(InputText, std::string(25, 'a'));
  EXPECT_EQ(InputState.KeyCode, 13);
  EXPECT_EQ(MessageBox.BoxDepth, 0);
}

TEST_F(MessageBoxTest, InputLineEditsWithBackspaceAndTakesExtendedCodesAsCharacters) {
  // Backspace on an empty line does nothing. Up arrives as scan code 72, which is 'H' as a
  // character and is added; b is typed and deleted, c stays, and Esc ends the line without
  // clearing the text.
  Start(testing::NoMouse(Paced("key Backspace\nkey Up\nkey b\nkey Backspace\nkey c\nkey Esc\n")));
  const auto before = Capture();
  ClearMessage();
  AddMessageLine("Name?");
  InputLine(-1, -1);
  EXPECT_EQ(InputText, "Hc");
  EXPECT_EQ(InputState.KeyCode, 27);
  EXPECT_TRUE(Capture() == before);
}

TEST_F(MessageBoxTest, InModeElevenCharactersCountNinePixels) {
  Start(testing::NoMouse(Paced("type 0123456789abc\nkey Enter\n")).On(Display::Hercules), 11);
  ClearMessage();
  AddMessageLine("ten chars!");
  InputLine(-1, -1);
  EXPECT_EQ(MessageBox.MessageLineCount, 0);
  // The prompt is 90 pixels wide, so the tenth character passes at 81 and the eleventh is refused
  // at 90.
  EXPECT_EQ(InputText, "0123456789");
}

// What a run leaves behind — boxes still open, lines not shown, the bar switched off, messages set
// to start at the left, the justification and the colours changed, a key and a pointer held — is
// gone when the interaction modules start again: a bar and a box then draw as on a first start.
TEST_F(MessageBoxTest, StartingAgainForgetsWhatTheLastRunLeft) {
  // Adds its lines without clearing first, so lines left by an earlier run would appear in the
  // capture.
  const auto bar_and_box = [] {
    ShowStatusBar("status");
    AddMessageLine("One");
    AddMessageLine("and a longer line");
    OpenMessageBox(-1, -1);
    return Capture();
  };
  Start(testing::NoMouse());
  const auto first = bar_and_box();

  Start(testing::NoMouse());
  ClearMessage();
  AddMessageLine("left open");
  OpenMessageBox(10, 10);
  OpenMessageBox(40, 40);
  AddMessageLine("never shown");
  StatusBar.StatusBarEnabled = false;
  MessageBox.MessageCentred = false;
  SetTextJustify(1, 1);
  UiColours.FaceColour = 9;
  InputState.KeyCode = 'x';
  InputState.AcceptFlag = true;
  Pointer.PointerVisible = true;
  InputText = "typed";

  // Starts the kit directly over the changed state. The pattern is then laid again, to give the
  // box the same background as in the first capture.
  StartKit({.mode = 16, .no_mouse = true});
  testing::FillPattern();
  EXPECT_EQ(MessageBox.BoxDepth, 0);
  EXPECT_EQ(InputState.KeyCode, kNoKey);
  EXPECT_FALSE(InputState.AcceptFlag);
  EXPECT_FALSE(Pointer.PointerVisible);
  EXPECT_EQ(InputText, "");
  EXPECT_TRUE(bar_and_box() == first);
}

class StatusBarTest : public MessageBoxTest {};

TEST_F(StatusBarTest, ShowingTwiceKeepsTheScreenFromBeforeTheFirst) {
  Start();
  const auto before = Capture();
  ShowStatusBar("first");
  EXPECT_TRUE(StatusBar.StatusBandSaved);
  EXPECT_EQ(GfxGetPixel(GfxMaxX(), ModeState.UiLineHeight), UiColours.FaceColour);
  // The bar covers rows 0 to UiLineHeight, so the row below must be untouched.
  EXPECT_EQ(GfxGetPixel(0, ModeState.UiLineHeight + 1), before.At(0, ModeState.UiLineHeight + 1));
  // If this call saved the band again, it would keep the first bar, and the restore would bring
  // that back.
  ShowStatusBar("second");
  RestoreStatusBar();
  EXPECT_FALSE(StatusBar.StatusBandSaved);
  EXPECT_TRUE(Capture() == before);
}

TEST_F(StatusBarTest, DisabledItDrawsNothingAndAnEarlierBarStays) {
  Start();
  const auto before = Capture();
  StatusBar.StatusBarEnabled = false;
  ShowStatusBar("hidden");
  EXPECT_FALSE(StatusBar.StatusBandSaved);
  EXPECT_TRUE(Capture() == before);
  StatusBar.StatusBarEnabled = true;
  ShowStatusBar("first");
  const auto with_bar = Capture();
  StatusBar.StatusBarEnabled = false;
  ShowStatusBar("second");
  EXPECT_TRUE(Capture() == with_bar);
  // Restoring works while the bar is disabled, so a bar shown earlier can still be removed.
  RestoreStatusBar();
  EXPECT_TRUE(Capture() == before);
  StatusBar.StatusBarEnabled = true;
}

TEST_F(StatusBarTest, DiscardForgetsTheBandAndClosingABoxRemovesTheBar) {
  Start();
  const auto before = Capture();
  ShowStatusBar("hint");
  const auto with_bar = Capture();
  DiscardStatusBar();
  // With the saved band discarded there is nothing to put back, and the bar stays on the screen.
  RestoreStatusBar();
  EXPECT_TRUE(Capture() == with_bar);
  // Paints over the bar left behind, so that the second half starts from the captured screen
  // again.
  testing::FillPattern();
  ShowStatusBar("hint");
  ClearMessage();
  AddMessageLine("box");
  OpenMessageBox(200, 200);
  // The box lies well away from the bar, which goes because CloseMessageBox ends by restoring the
  // status bar.
  CloseMessageBox();
  EXPECT_FALSE(StatusBar.StatusBandSaved);
  EXPECT_TRUE(Capture() == before);
}

}  // namespace
}  // namespace kelpy
