/*
 * Checks ReadInteger against a table of texts, both ends of the 32-bit range among them, and Cut
 * with text longer and shorter than the limit and with none.
 */
#include "common/shared.h"

#include <gtest/gtest.h>

namespace kelpy {
namespace {

TEST(ReadInteger, FollowsTheOneNumberRule) {
  struct Case {
    const char* text;
    bool readable;
    int32_t value;
  };
  const Case cases[] = {
      {"7", true, 7},
      {"  42", true, 42},
      {"-3", true, -3},
      {"+5", true, 5},
      {"$1F", true, 31},
      {"-$10", true, -16},
      {"$ff", true, 255},
      {"0", true, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"abc", false, 0},
      {"12a", false, 0},
      {"7 ", false, 0},
      {"$", false, 0},
      {"-", false, 0},
      {"1 2", false, 0},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},
      {"99999999999", false, 0},
      {"$FFFFFFFF", true, -1},
      {"$100000000", false, 0},
  };
  for (const auto& c : cases) {
    // 12345 is the value of no case, so finding it afterwards shows that a refused text wrote
    // nothing, even "12a", where two digits were read before the refusal.
    int32_t value = 12345;
    EXPECT_EQ(ReadInteger(c.text, value), c.readable) << '"' << c.text << '"';
    if (c.readable)
      EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    else
      EXPECT_EQ(value, 12345) << "an unreadable text leaves the value alone: \"" << c.text << '"';
  }
}

TEST(Cut, KeepsAtMostTheLimit) {
  // The first 12 of 16 characters stay, which drops the extension with its dot.
  EXPECT_EQ(Cut("INTRODUCTION.SCR", 12), "INTRODUCTION");
  EXPECT_EQ(Cut("A.SCR", 12), "A.SCR");
  EXPECT_EQ(Cut("", 5), "");
}

}  // namespace
}  // namespace kelpy
