/*
 * Drives the headless host with small event scripts and checks when keys, mouse presses, snapshots
 * and the end of a run happen on its virtual clock. The fixture writes a script to disk, starts
 * the host on it and installs handlers that throw, so a run's end comes back to the test as an
 * exception. The tests then step the host with Wait, Poll and Pump and look at the keyboard, the
 * mouse and the clock between steps. The host keeps its state in globals, so the fixture stops it
 * and clears the handlers after each test.
 */
#include <gtest/gtest.h>

#include <array>

#include "host/host.h"
#include "host/state.h"
#include "support/run.h"

namespace kelpy::host {
namespace {

using Codes = std::vector<uint8_t>;

// A 320x200 frame whose first pixel tells the clock, so a snapshot shows when it was taken.
std::array<uint8_t, 320 * 200> pixels;

Frame ClockFrame() {
  Frame frame{.width = 320, .height = 200, .pixels = pixels.data(), .pixel_aspect = 1.2};
  // One step per 10 ms: at 300 ms the pixel is 30. The byte wraps at 2560 ms, so snapshots
  // compared this way must be taken earlier.
  pixels[0] = static_cast<uint8_t>(Now() / 10);
  return frame;
}

struct RunEnded {
  const char* how;
};

// CloseRun stops the host and exits the process if its handler returns; throwing gets past that
// and keeps the test program alive.
[[noreturn]] void ThrowClosed() {
  throw RunEnded{"close"};
}
[[noreturn]] void ThrowDone() {
  throw RunEnded{"done"};
}

class Headless : public ::testing::Test {
 protected:
  // May be called again within one test, since Start stops a running host first. The handlers go
  // in after Start, which leaves them as they are.
  void Begin(const std::string& events, bool mouse = true, uint32_t max_time_ms = Options{}.max_time_ms) {
    const auto script = testing::TestDir() / "events.txt";
    testing::WriteFile(script, events);
    Options options;
    options.headless = true;
    options.events_file = script.string();
    options.no_mouse = !mouse;
    options.max_time_ms = max_time_ms;
    std::string error;
    ASSERT_TRUE(Start(options, error)) << error;
    SetFrameSource(ClockFrame);
    SetCloseHandler(ThrowClosed);
    SetEventsDoneHandler(ThrowDone);
  }
  // Stop does not touch the frame source or the handlers, so they are cleared here lest they reach
  // into the next test.
  void TearDown() override {
    Stop();
    SetFrameSource(nullptr);
    SetCloseHandler(nullptr);
    SetEventsDoneHandler(nullptr);
  }
  // Polls until a handler throws and returns which one it was. The bound turns a run that does not
  // end into a failed comparison instead of a hang.
  std::string Ending() {
    try {
      for (int i = 0; i < 100000; ++i) Poll();
    } catch (const RunEnded& ended) {
      return ended.how;
    }
    return "never";
  }
};

TEST_F(Headless, TheClockMovesOnlyThroughWaitsAndPolls) {
  Begin("");
  EXPECT_EQ(Now(), 0u);
  Wait(250);
  EXPECT_EQ(Now(), 250u);
  PushKey('x');
  Poll();
  EXPECT_EQ(Now(), 250u);  // a waiting key: the poll does not pause
  ReadKey();
  // With the script empty, an idle poll would end the run here; without a handler it passes its 1
  // ms instead.
  SetEventsDoneHandler(nullptr);
  Poll();
  EXPECT_EQ(Now(), 251u);
}

TEST_F(Headless, EventsDueDuringAWaitHappenAtTheirTime) {
  const auto dir = testing::TestDir();
  Begin("wait 300\nsnap " + (dir / "at300.png").string() + "\nkey a\nwait 200\nsnap " +
        (dir / "at500.png").string() + "\n");
  Wait(1000);
  EXPECT_EQ(Now(), 1000u);
  EXPECT_EQ(testing::ReadSnapshot(dir / "at300.png").At(0, 0), 30);
  EXPECT_EQ(testing::ReadSnapshot(dir / "at500.png").At(0, 0), 50);
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(ReadKey(), 255);
}

// The second key is due at 0 + 100 ms, not 100 ms after the first was read: 50 + 49 = 99 is too
// early, one more makes 100.
TEST_F(Headless, ALateEventCountsItsWaitFromWhenItHappened) {
  Begin("key a\nwait 100\nkey b\n");
  Wait(50);
  EXPECT_EQ(ReadKey(), 'a');  // happened at 0 when the wait began
  Wait(49);
  EXPECT_FALSE(KeyWaiting());
  Wait(1);
  EXPECT_EQ(ReadKey(), 'b');
}

TEST_F(Headless, EachScriptedKeyWaitsUntilTheOneBeforeItIsRead) {
  Begin("type Hi\nkey F1\nkey a\n");
  // F1 arrives as two codes, 0 and 59, in one go. The second Poll of each round shows that no
  // further key joins one still unread.
  for (const Codes& expected : {Codes{'H'}, Codes{'i'}, Codes{0, 59}, Codes{'a'}}) {
    Poll();
    Poll();
    Codes read;
    while (KeyWaiting()) read.push_back(ReadKey());
    EXPECT_EQ(read, expected);
  }
}

TEST_F(Headless, AFlushOrAScreenStartHoldsBackKeysAndPressesAndNeverEndsTheRun) {
  Begin("key a\nclick 1 1\nkey b\n");
  for (const bool screen_start : {false, true}) {
    SCOPED_TRACE(screen_start ? "screen start" : "flush");
    for (int i = 0; i < 3; ++i) {
      if (screen_start) {
        // The first Pump after a Poll or Wait only clears a flag and returns, so it takes several
        // in a row to reach the backend.
        Pump();
      } else {
        const FlushScope flushing;
        Poll();
      }
    }
    EXPECT_FALSE(KeyWaiting());
  }
  Poll();
  EXPECT_EQ(ReadKey(), 'a');
  {
    const FlushScope flushing;
    Poll();
  }
  int x = 0, y = 0, buttons = 0;
  GetMouse(x, y, buttons);
  EXPECT_EQ(buttons, 0) << "no press while the player waits for the buttons to be let go";
  Poll();
  GetMouse(x, y, buttons);
  EXPECT_EQ(buttons, 1);
  {
    const FlushScope flushing;
    for (int i = 0; i < 3; ++i) Poll();
  }
  EXPECT_FALSE(KeyWaiting());
  Poll();
  EXPECT_EQ(ReadKey(), 'b');
  {
    const FlushScope flushing;
    EXPECT_NO_THROW(Poll()) << "a flush after the last event";
  }
  EXPECT_NO_THROW(Pump()) << "a screen start after the last event";
  EXPECT_EQ(Ending(), "done");
}

TEST_F(Headless, ThePollThatSeesAClicksReleaseDoesNotEndTheRun) {
  Begin("click 1 1\n");
  Poll();
  int x = 0, y = 0, buttons = 0;
  GetMouse(x, y, buttons);
  ASSERT_EQ(buttons, 1);
  // The script has nothing left, but the player must still get a chance to see the button up
  // before the run ends.
  EXPECT_NO_THROW(Poll());
  EXPECT_EQ(Ending(), "done");
}

TEST_F(Headless, ScreenStartsInARowMoveTheClockEvenWithAKeyWaiting) {
  Begin("");
  Wait(5);
  PushKey('x');
  Pump();
  EXPECT_EQ(Now(), 5u) << "the first screen start after a wait passes no time";
  Pump();
  Pump();
  EXPECT_EQ(Now(), 7u);
}

TEST_F(Headless, TheRunEndsWhenTheClockPassesItsLimit) {
  const struct {
    const char* events;
    // The clock has to pass the limit of 300, not just reach it, hence 301.
    uint32_t ends_at;
  } cases[] = {
      {"hold left\n", 301},         // ends holding a button
      {"wait 1000\nkey a\n", 301},  // events still to come
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.events);
    Begin(c.events, true, 300);
    EXPECT_EQ(Ending(), "done");
    EXPECT_EQ(Now(), c.ends_at);
  }
  Begin("", true, 300);
  SetEventsDoneHandler(nullptr);
  Wait(250);
  SetEventsDoneHandler(ThrowDone);
  // Starts at 250, so only 51 ms of the long wait pass before the handler throws.
  EXPECT_THROW(Wait(100000), RunEnded);
  EXPECT_EQ(Now(), 301u) << "a long wait stops at the limit";
}

TEST_F(Headless, AClickIsHeldUntilOneGetMouseThenReleasedBeforeLaterEvents) {
  Begin("click 10 20 right\nkey a\n");
  int x = 0, y = 0, buttons = 0;
  for (int i = 0; i < 5; ++i) Poll();
  EXPECT_FALSE(KeyWaiting());  // the key waits for the click's release
  GetMouse(x, y, buttons);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  EXPECT_EQ(buttons, 2);
  GetMouse(x, y, buttons);
  EXPECT_EQ(buttons, 0);
  Poll();
  EXPECT_EQ(ReadKey(), 'a');
}

TEST_F(Headless, AWaitAfterAClickCountsFromItsRelease) {
  Begin("wait 5\nclick 1 1\nwait 30\nkey a\n");
  int x = 0, y = 0, buttons = 0;
  // The click happens at 5 but is released by the GetMouse at 20, so the key is due at 50, not 35:
  // still absent at 49, there one later.
  Wait(20);
  GetMouse(x, y, buttons);
  ASSERT_EQ(buttons, 1);
  Wait(29);
  EXPECT_FALSE(KeyWaiting()) << "30 ms after the release, not after the press";
  Wait(1);
  EXPECT_EQ(ReadKey(), 'a');
}

TEST_F(Headless, AQuickPressOfTheRealMouseIsSeenByOneGetMouse) {
  Begin("");
  int x = 0, y = 0, buttons = 0;
  detail::SetDeviceButton(2, true);
  detail::SetDeviceButton(2, false);
  GetMouse(x, y, buttons);
  EXPECT_EQ(buttons, 2) << "pressed and released between two polls";
  GetMouse(x, y, buttons);
  EXPECT_EQ(buttons, 0);
  // Here GetMouse sees the button while it is down, so nothing is left to report once it is up.
  detail::SetDeviceButton(1, true);
  GetMouse(x, y, buttons);
  detail::SetDeviceButton(1, false);
  GetMouse(x, y, buttons);
  EXPECT_EQ(buttons, 0) << "a press already seen is not reported again after its release";
}

TEST_F(Headless, HoldKeepsButtonsUntilRelease) {
  Begin("hold left\nhold middle\nwait 10\nrelease\n");
  int x = 0, y = 0, buttons = 0;
  Poll();
  GetMouse(x, y, buttons);
  GetMouse(x, y, buttons);
  // Left and middle together, 1 + 4. Unlike a click, a hold survives being read, which is why
  // GetMouse is called twice.
  EXPECT_EQ(buttons, 5);
  Wait(10);
  GetMouse(x, y, buttons);
  EXPECT_EQ(buttons, 0);
}

TEST_F(Headless, TheMouseStartsAtTheCentreAndStaysOnTheFrame) {
  Begin("");
  int x = 0, y = 0, buttons = 0;
  EXPECT_TRUE(MousePresent());
  GetMouse(x, y, buttons);
  EXPECT_EQ(x, 160);
  EXPECT_EQ(y, 100);
  WarpMouse(500, -4);
  GetMouse(x, y, buttons);
  EXPECT_EQ(x, 319);
  EXPECT_EQ(y, 0);
}

// Without a mouse no press can be read, so a click that waited for its GetMouse would block the
// key behind it.
TEST_F(Headless, WithoutAMouseAClickDoesNotHoldUpTheScript) {
  Begin("click 1 1\nkey a\n", false);
  EXPECT_FALSE(MousePresent());
  Poll();
  EXPECT_EQ(ReadKey(), 'a');
}

TEST_F(Headless, TheRunEndsAtTheFirstIdlePollAfterTheLastEvent) {
  Begin("key a\nwait 40\n");
  Poll();
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(Ending(), "done");
  EXPECT_EQ(Now(), 40u);  // the trailing wait has its time
}

TEST_F(Headless, AWaitingKeyOrAHeldButtonKeepsTheRunGoing) {
  Begin("key a\nhold left\n");
  // Ending would throw out of these polls and fail the test.
  for (int i = 0; i < 3; ++i) Poll();
  EXPECT_TRUE(KeyWaiting());
  ReadKey();
  for (int i = 0; i < 3; ++i) Poll();
  int x = 0, y = 0, buttons = 0;
  GetMouse(x, y, buttons);
  EXPECT_EQ(buttons, 1);
}

TEST_F(Headless, WithoutAnEventFileTheFirstIdlePollEnds) {
  Options options;
  options.headless = true;
  std::string error;
  // Started directly rather than through Begin, to leave events_file empty. The run ends before
  // the first poll passes any time, so the clock stays at 0.
  ASSERT_TRUE(Start(options, error)) << error;
  SetEventsDoneHandler(ThrowDone);
  EXPECT_EQ(Ending(), "done");
  EXPECT_EQ(Now(), 0u);
}

TEST_F(Headless, CloseCallsTheCloseHandler) {
  Begin("wait 5\nclose\nkey a\n");
  EXPECT_EQ(Ending(), "close");
  EXPECT_EQ(Now(), 5u);
  // The handler's exception leaves the poll at the close, so the key after it is not delivered.
  EXPECT_FALSE(KeyWaiting());
}

TEST(HostFrame, ATextModeIsShownBlankWithTheKitsSerial) {
  // CurrentFrame needs only a source, not a started host. The 80 by 25 size is replaced by the
  // blank screen's, while the serial is carried over.
  SetFrameSource([] { return Frame{.width = 80, .height = 25, .text_mode = true, .serial = 7}; });
  const Frame shown = detail::CurrentFrame();
  SetFrameSource(nullptr);
  EXPECT_EQ(shown.width, 640);
  EXPECT_EQ(shown.height, 400);
  EXPECT_TRUE(shown.text_mode);
  EXPECT_EQ(shown.serial, 7u) << "the recording and the window know a text screen by its serial too";
}

TEST(HeadlessStart, ABadEventFileIsAnError) {
  const auto dir = testing::TestDir();
  // The misspelt second line is deliberate. Start loads the script before it opens a backend, so
  // there is nothing to stop afterwards.
  testing::WriteFile(dir / "ev.txt", "key a\nwiat 5\n");
  Options options;
  options.headless = true;
  options.events_file = (dir / "ev.txt").string();
  std::string error;
  EXPECT_FALSE(Start(options, error));
  EXPECT_EQ(error, "events " + options.events_file + " line 2: unknown event 'wiat'");
}

}  // namespace
}  // namespace kelpy::host
