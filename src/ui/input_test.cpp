/*
 * Feeds key bytes and scripted mouse events to the host, polls, and compares InputState and
 * Pointer with what the events should give. Keys are pushed after Start, while mouse events are
 * handed to Start as a script. Each poll takes a single key, an extended one being two queue
 * entries, and starts from an empty record, so the checks must follow the poll they belong to.
 */
#include "ui/input.h"

#include <gtest/gtest.h>

#include "support/test_screen.h"
#include "ui/video_mode.h"

namespace kelpy {
namespace {

using testing::HostSetup;

class InputTest : public testing::InteractionTest {
 protected:
  // The 0 is the prefix that makes ReadKeyboard fetch a second byte, so one poll uses up both
  // entries.
  void Extended(uint8_t scan) {
    host::PushKey(0);
    host::PushKey(scan);
  }
};

// One extended key in one video mode, with the pointer movement expected from it.
struct KeyMove {
  int16_t mode;
  uint8_t scan;
  int dx;
  int dy;
};

TEST_F(InputTest, ExtendedKeysMoveThePointerOnePixelAndRightwardTwoInTheWideModes) {
  // Scan 59 is not a movement key: the pointer stays, yet the kind and code are still reported.
  const KeyMove cases[] = {
      {16, 72, 0, -1}, {16, 80, 0, 1},  {16, 77, 1, 0},   {16, 75, -1, 0}, {16, 71, -1, -1},
      {16, 73, 1, -1}, {16, 79, -1, 1}, {16, 81, 1, 1},   {25, 77, 2, 0},  {25, 73, 2, -1},
      {25, 81, 2, 1},  {25, 75, -1, 0}, {25, 71, -1, -1}, {25, 79, -1, 1}, {16, 59, 0, 0},
  };
  Start(testing::NoMouse(), 16);
  for (const KeyMove& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " scan " << int(c.scan));
    ASSERT_TRUE(SelectVideoMode(c.mode));
    // Read after the mode change, so that the difference below is the work of the poll alone.
    const int16_t x = Pointer.PointerX, y = Pointer.PointerY;
    Extended(c.scan);
    PollInput();
    EXPECT_EQ(InputState.KeyKind, 2);
    EXPECT_EQ(InputState.KeyCode, c.scan);
    EXPECT_EQ(Pointer.PointerX, x + c.dx);
    EXPECT_EQ(Pointer.PointerY, y + c.dy);
  }
}

TEST_F(InputTest, DigitsStepLikeAKeypadOutsideTheTextModes) {
  struct DigitMove {
    uint8_t code;
    bool extended;
    int dx;
    int dy;
  };
  // The extended cases move as well, because MoveByDigit looks at the code whatever its kind: '1'
  // is 49, which is no movement scan code, so the digit rule is the one that applies.
  const DigitMove cases[] = {
      {'1', false, -12, 8}, {'2', false, 0, 8},  {'3', false, 12, 8},   {'4', false, -12, 0},
      {'5', false, 0, 0},   {'6', false, 12, 0}, {'7', false, -12, -8}, {'8', false, 0, -8},
      {'9', false, 12, -8}, {'1', true, -12, 8}, {'9', true, 12, -8},
  };
  Start(testing::NoMouse(), 16);
  for (const DigitMove& c : cases) {
    SCOPED_TRACE(::testing::Message() << "code " << c.code << (c.extended ? " extended" : ""));
    const int16_t x = Pointer.PointerX, y = Pointer.PointerY;
    if (c.extended) host::PushKey(0);
    host::PushKey(c.code);
    PollInput();
    EXPECT_EQ(InputState.KeyCode, c.code);
    EXPECT_EQ(InputState.KeyKind, c.extended ? 2 : 1);
    EXPECT_EQ(Pointer.PointerX, x + c.dx);
    EXPECT_EQ(Pointer.PointerY, y + c.dy);
  }
}

TEST_F(InputTest, TextModesIgnoreDigitsButNotArrows) {
  Start(testing::NoMouse(), 3);
  const int16_t x = Pointer.PointerX, y = Pointer.PointerY;
  host::PushKey('3');
  PollInput();
  EXPECT_EQ(InputState.KeyCode, '3');
  EXPECT_EQ(Pointer.PointerX, x);
  EXPECT_EQ(Pointer.PointerY, y);
  // Extended keys are handled before the text mode test in ReadKeyboard, so the arrow still moves
  // by one.
  Extended(80);
  PollInput();
  EXPECT_EQ(Pointer.PointerY, y + 1);
}

TEST_F(InputTest, EnterAcceptsEscCancelsAndNoKeyLeavesTheRecordEmpty) {
  Start(testing::NoMouse(), 16);
  host::PushKey(13);
  PollInput();
  EXPECT_TRUE(InputState.AcceptFlag);
  EXPECT_FALSE(InputState.CancelFlag);
  EXPECT_EQ(InputState.KeyKind, 1);
  host::PushKey(27);
  PollInput();
  EXPECT_FALSE(InputState.AcceptFlag);
  EXPECT_TRUE(InputState.CancelFlag);
  // With the queue empty the poll just resets the record, which clears the flag that Esc had set.
  PollInput();
  EXPECT_EQ(InputState.KeyCode, 255);
  EXPECT_EQ(InputState.KeyKind, 0);
  EXPECT_FALSE(InputState.AcceptFlag || InputState.CancelFlag || InputState.HelpFlag);
}

TEST_F(InputTest, ThePointerStaysOnTheScreen) {
  Start(testing::NoMouse(), 16);
  Pointer.PointerX = 0;
  Pointer.PointerY = 0;
  // Scan 71 asks for -1, -1, which ClampPointer brings back to 0, 0.
  Extended(71);
  PollInput();
  EXPECT_EQ(Pointer.PointerX, 0);
  EXPECT_EQ(Pointer.PointerY, 0);
  Pointer.PointerX = static_cast<int16_t>(GfxMaxX());
  Pointer.PointerY = static_cast<int16_t>(GfxMaxY());
  // '3' adds 12 and 8 at the far corner, so both axes overshoot and are clamped.
  host::PushKey('3');
  PollInput();
  EXPECT_EQ(Pointer.PointerX, GfxMaxX());
  EXPECT_EQ(Pointer.PointerY, GfxMaxY());
}

TEST_F(InputTest, FlushEmptiesTheKeyboard) {
  Start(testing::NoMouse(), 16);
  host::PushKey('a');
  // An extended key counts as two entries here; the flush reads raw bytes without decoding them.
  host::PushKey(0);
  host::PushKey(72);
  FlushInput();
  EXPECT_FALSE(host::KeyWaiting());
  EXPECT_EQ(InputState.KeyCode, 255);
}

// Buttons held by the script, then the flags and key code that a single poll should report.
struct ButtonCase {
  const char* events;
  bool accept;
  bool cancel;
  bool help;
  uint8_t code;
};

class ButtonTest : public InputTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonTest, OnlyASingleButtonCountsAndKeyKindStaysZero) {
  const ButtonCase& c = GetParam();
  // The move comes first, so the cases that set no flag still show that the mouse was read.
  Start(testing::WithMouse(std::string("move 100 50\n") + c.events), 16);
  ASSERT_GT(Pointer.MouseButtons, 0);
  PollInput();
  EXPECT_EQ(InputState.AcceptFlag, c.accept);
  EXPECT_EQ(InputState.CancelFlag, c.cancel);
  EXPECT_EQ(InputState.HelpFlag, c.help);
  EXPECT_EQ(InputState.KeyCode, c.code);
  EXPECT_EQ(InputState.KeyKind, 0);
  EXPECT_EQ(Pointer.PointerX, 100);
  EXPECT_EQ(Pointer.PointerY, 50);
}

// Two buttons together match none of the single-button values, so no flag is set. The middle
// button sets HelpFlag but leaves the code at 255.
INSTANTIATE_TEST_SUITE_P(Buttons, ButtonTest,
                         ::testing::Values(ButtonCase{"hold left\n", true, false, false, 13},
                                           ButtonCase{"hold right\n", false, true, false, 27},
                                           ButtonCase{"hold middle\n", false, false, true, 255},
                                           ButtonCase{"hold left\nhold right\n", false, false, false, 255}));

TEST_F(InputTest, WithAMouseKeysMoveTheMouseCursorAndNoArrowIsDrawn) {
  Start(testing::WithMouse(), 16);
  ASSERT_GT(Pointer.MouseButtons, 0);
  testing::FillPattern();
  const auto before = testing::Capture();
  Pointer.PointerX = 100;
  Pointer.PointerY = 60;
  ShowPointer();
  Extended(77);
  PollInput();
  EXPECT_EQ(Pointer.PointerX, 101);
  // No key is waiting now, so the position comes from the mouse. It stays at 101 because the
  // redraw after the key moved the mouse too.
  PollInput();
  EXPECT_EQ(Pointer.PointerX, 101) << "the mouse was moved to where the key put the pointer";
  EXPECT_EQ(Pointer.PointerY, 60);
  EXPECT_FALSE(Pointer.SoftPointerDrawn);
  HidePointer();
  EXPECT_TRUE(testing::Capture() == before);
}

TEST_F(InputTest, AKeyWinsOverTheMouseForThatPoll) {
  Start(testing::WithMouse("move 100 50\nhold left\n"), 16);
  const int16_t x = Pointer.PointerX, y = Pointer.PointerY;
  host::PushKey('a');
  // ReadMouse is skipped while a key waits, so the move and the held button show up at the next
  // poll.
  PollInput();
  EXPECT_EQ(InputState.KeyCode, 'a');
  EXPECT_FALSE(InputState.AcceptFlag);
  EXPECT_EQ(Pointer.PointerX, x);
  EXPECT_EQ(Pointer.PointerY, y);
  PollInput();
  EXPECT_TRUE(InputState.AcceptFlag);
  EXPECT_EQ(Pointer.PointerX, 100);
  EXPECT_EQ(Pointer.PointerY, 50);
}

}  // namespace
}  // namespace kelpy
