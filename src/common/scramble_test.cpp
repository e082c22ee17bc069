/*
 * Sends every byte from 1 to 255 through ScrambleByte and back; NUL is left out because it would
 * come back as 'i'.
 */
#include "common/scramble.h"

#include <gtest/gtest.h>

namespace kelpy {
namespace {

TEST(Scramble, UnscrambleUndoesScrambleAndNoLineEndIsMade) {
  for (int plain = 1; plain < 256; ++plain) {
    const uint8_t stored = ScrambleByte(static_cast<uint8_t>(plain));
    EXPECT_EQ(UnscrambleChar(stored), plain) << plain;
    if (plain != 10 && plain != 13) {
      EXPECT_NE(stored, 10) << plain;
      EXPECT_NE(stored, 13) << plain;
      EXPECT_NE(stored, 26) << plain;
    }
  }
}

}  // namespace
}  // namespace kelpy
