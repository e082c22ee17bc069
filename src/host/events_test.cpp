/*
 * Pins down the key names, the parsing of event lines and scripts, and the exact wording of the
 * errors. Most tests run a table of cases through one function and print the failing input.
 * Nothing here performs an event: the parsed values are compared directly, and the one load that
 * is tried fails.
 */
#include "host/events.h"

#include <gtest/gtest.h>

#include "host/key_names.h"

namespace kelpy::host::detail {
namespace {

using Kind = Event::Kind;
using Codes = std::vector<uint8_t>;

// Keys that give a character have one code, the others a 0 followed by a second code. Single
// characters keep their case, so "q" and "Q" differ, while the names are also found in other
// cases, as "esc" shows. A character of two UTF-8 bytes still counts as one key.
TEST(KeyNames, NamedAndTypedKeysGiveBiosCodes) {
  const struct {
    const char* name;
    Codes codes;
  } cases[] = {
      {"q", {'q'}},       {"Q", {'Q'}},      {";", {';'}},         {"5", {'5'}},      {"#", {'#'}},
      {"Enter", {13}},    {"esc", {27}},     {"Backspace", {8}},   {"Tab", {9}},      {"Space", {32}},
      {"F1", {0, 59}},    {"F10", {0, 68}},  {"Up", {0, 72}},      {"Down", {0, 80}}, {"Left", {0, 75}},
      {"Right", {0, 77}}, {"Home", {0, 71}}, {"End", {0, 79}},     {"PgUp", {0, 73}}, {"PgDn", {0, 81}},
      {"Ins", {0, 82}},   {"Del", {0, 83}},  {"\xC3\xA9", {0x82}},
  };
  for (const auto& c : cases) {
    const auto codes = KeyCodes(c.name);
    ASSERT_TRUE(codes) << c.name;
    EXPECT_EQ(*codes, c.codes) << c.name;
  }
  for (const char* unknown : {"F11", "Enterr", "ab", "", "\xE2\x82\xAC"})
    EXPECT_FALSE(KeyCodes(unknown)) << unknown;
}

TEST(KeyNames, Utf8TextMapsToCp437AndDropsWhatItLacks) {
  // Starts false, so the first check proves that the call sets it; the second call must then clear
  // it again.
  bool complete = false;
  EXPECT_EQ(Cp437FromUtf8("a\xC3\xBC\xC3\x9F\xC2\xB0", complete), (Codes{'a', 0x81, 0xE1, 0xF8}));
  EXPECT_TRUE(complete);
  // Two losses in one text: a character the code page lacks, and a lone lead byte at the end with
  // nothing after it. The characters around them survive.
  EXPECT_EQ(Cp437FromUtf8("x\xE2\x82\xACy\xC3", complete), (Codes{'x', 'y'}));
  EXPECT_FALSE(complete);
}

// Fields that a kind does not use are expected to keep their defaults. The rows to watch are those
// with '#': a key after "key", text after "type", and a comment elsewhere. The trailing space of
// the type row must be kept too.
TEST(EventLines, EachEventAndItsArguments) {
  const struct {
    const char* line;
    Kind kind;
    Codes codes;
    int x, y, buttons;
    uint32_t ms;
    const char* file;
  } cases[] = {
      {"key Enter", Kind::Key, {13}, 0, 0, 0, 0, ""},
      {"  key q   # quit", Kind::Key, {'q'}, 0, 0, 0, 0, ""},
      {"key #", Kind::Key, {'#'}, 0, 0, 0, 0, ""},
      {"type Hi #1 ", Kind::Type, {'H', 'i', ' ', '#', '1', ' '}, 0, 0, 0, 0, ""},
      {"move 10 20", Kind::Move, {}, 10, 20, 0, 0, ""},
      {"click 5 6", Kind::Click, {}, 5, 6, 1, 0, ""},
      {"click 5 6 right", Kind::Click, {}, 5, 6, 2, 0, ""},
      {"click 5 6 middle # help", Kind::Click, {}, 5, 6, 4, 0, ""},
      {"hold right", Kind::Hold, {}, 0, 0, 2, 0, ""},
      {"release", Kind::Release, {}, 0, 0, 0, 0, ""},
      {"wait 1500\r", Kind::Wait, {}, 0, 0, 0, 1500, ""},
      {"snap out/a.png", Kind::Snap, {}, 0, 0, 0, 0, "out/a.png"},
      {"close", Kind::Close, {}, 0, 0, 0, 0, ""},
  };
  for (const auto& c : cases) {
    std::optional<Event> event;
    std::string error;
    ASSERT_TRUE(ParseEventLine(c.line, event, error)) << c.line << ": " << error;
    // Stops the test here, as the checks below dereference the event.
    ASSERT_TRUE(event) << c.line;
    EXPECT_EQ(event->kind, c.kind) << c.line;
    EXPECT_EQ(event->codes, c.codes) << c.line;
    EXPECT_EQ(event->x, c.x) << c.line;
    EXPECT_EQ(event->y, c.y) << c.line;
    EXPECT_EQ(event->buttons, c.buttons) << c.line;
    EXPECT_EQ(event->ms, c.ms) << c.line;
    EXPECT_EQ(event->file, c.file) << c.line;
  }
}

TEST(EventLines, BlankAndCommentLinesAreNoEvents) {
  for (const char* line : {"", "   ", "\r", "# a comment", "   # indented"}) {
    std::optional<Event> event;
    std::string error;
    // True without an event is what sets these lines apart from bad ones, which return false.
    EXPECT_TRUE(ParseEventLine(line, event, error)) << line;
    EXPECT_FALSE(event) << line;
  }
}

// The messages are compared whole, so a change of wording, or a new key name in the list, has to
// be made here too. "move 10 -2" and "wait 10ms" both begin with something that converts, and must
// still be refused.
TEST(EventLines, BadLinesSayWhy) {
  const struct {
    const char* line;
    const char* error;
  } cases[] = {
      {"press q", "unknown event 'press'"},
      {"key", "usage: key NAME"},
      {"key F11",
       "unknown key 'F11' (a single character, or Enter, Esc, Backspace, Tab, Space, F1, F2, F3, F4, F5, F6, "
       "F7, F8, F9, F10, Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del)"},
      {"key a b", "usage: key NAME"},
      {"type", "usage: type TEXT"},
      {"type \xE2\x82\xAC", "text has characters no key gives"},
      {"move 10", "usage: move X Y"},
      {"move 10 -2", "bad position '10 -2'"},
      {"click 1 2 both", "unknown button 'both' (left, right or middle)"},
      {"hold", "usage: hold left|right|middle"},
      {"release left", "usage: release"},
      {"wait soon", "bad time 'soon'"},
      {"wait 10ms", "bad time '10ms'"},
      {"snap", "usage: snap FILE"},
      {"close now", "usage: close"},
  };
  for (const auto& c : cases) {
    std::optional<Event> event;
    std::string error;
    EXPECT_FALSE(ParseEventLine(c.line, event, error)) << c.line;
    EXPECT_EQ(error, c.error) << c.line;
  }
}

TEST(EventScripts, AnErrorNamesTheFileAndLine) {
  std::vector<Event> events;
  std::string error;
  // Four lines, of which the comment and the blank one give no event, leaving two.
  EXPECT_TRUE(ParseEventScript("# start\nkey a\n\nwait 5\n", "ev.txt", events, error));
  EXPECT_EQ(events.size(), 2u);
  EXPECT_FALSE(ParseEventScript("key a\r\n\r\nclick 1\r\n", "ev.txt", events, error));
  EXPECT_EQ(error, "events ev.txt line 3: usage: click X Y [left|right|middle]");
}

TEST(EventScripts, AMissingFileCannotBeRead) {
  std::string error;
  // The prefix comes from LoadEventScript and the words after it from the file reader.
  EXPECT_FALSE(LoadEventScript("/nonexistent/events.txt", error));
  EXPECT_EQ(error, "events /nonexistent/events.txt: not found");
}

}  // namespace
}  // namespace kelpy::host::detail
