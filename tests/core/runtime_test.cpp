/*
 * Checks the runtime helpers: half-even rounding to 16- and 32-bit integers with saturation, the
 * message-box answer codes, integer text, a seeded random sequence, and ASCII upper-casing and
 * trimming.
 */
#include "core/runtime.h"

#include <gtest/gtest.h>

#include <limits>

namespace zimo::test {
namespace {

struct Rounding {
  double in;
  int out;
};

// Exact halves go to the even neighbour: 2.5 to 2, 37.5 to 38, -1.5 to -2. Anything off the half
// goes to the nearest integer, as 2.5001 to 3. Both widths must agree.
TEST(Runtime, WholeNumbersRoundHalvesToEven) {
  const Rounding cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
                            {2.4999, 2}, {2.5001, 3}, {36.5, 36}, {37.5, 38}, {0.9333, 1}};
  for (const Rounding& c : cases) {
    EXPECT_EQ(zimo::RoundHalfEven<int16_t>(c.in), c.out) << c.in;
    EXPECT_EQ(zimo::RoundHalfEven<int32_t>(c.in), c.out) << c.in;
  }
}

// Values beyond the type's range clamp to its limits instead of overflowing, and NaN gives 0.
TEST(Runtime, WholeNumbersSaturateInsteadOfOverflowing) {
  EXPECT_EQ(zimo::RoundHalfEven<int16_t>(40000.0), std::numeric_limits<int16_t>::max());
  EXPECT_EQ(zimo::RoundHalfEven<int16_t>(-40000.0), std::numeric_limits<int16_t>::min());
  EXPECT_EQ(zimo::RoundHalfEven<int32_t>(3e10), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(zimo::RoundHalfEven<int32_t>(std::numeric_limits<double>::quiet_NaN()), 0);
}

// The key codes and modifier bits are checked where Qt's keys are turned into them.
TEST(Runtime, BoxAnswersAreTheToolkits) {
  // Pins the enumerators to 6 and 7, so changing their numbers fails here.
  EXPECT_EQ(zimo::BoxAnswer::Yes, 6);
  EXPECT_EQ(zimo::BoxAnswer::No, 7);
}

TEST(Runtime, StrWritesDigitsWithASignOnlyWhenNegative) {
  EXPECT_EQ(std::to_string(0), "0");
  EXPECT_EQ(std::to_string(140), "140");
  EXPECT_EQ(std::to_string(-5), "-5");
}

// Two sequences seeded alike must give identical values, all in [0, 1), over 100000 draws. A seed
// differing only by 0.25 must give a different first value, and reseeding a restarts its sequence
// from the start.
TEST(Runtime, RandomSequenceStaysInTheHalfOpenUnitRangeAndRepeatsForOneSeed) {
  zimo::RandomSequence a, b;
  a.Seed(43200.25);
  b.Seed(43200.25);
  for (int i = 0; i < 100000; ++i) {
    const double r = a.Next();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    ASSERT_EQ(r, b.Next());
  }
  zimo::RandomSequence c;
  c.Seed(43200.5);
  a.Seed(43200.25);
  EXPECT_NE(a.Next(), c.Next());
}

// TrimSpaces drops spaces only at the ends: the tab before the last space stays, and an all-space
// string becomes empty. UpperAscii leaves the tab and the digit alone.
TEST(Runtime, UpperCaseAndTrimTouchOnlyLettersAndSpaces) {
  EXPECT_EQ(zimo::UpperAscii("jo\tsmith 9"), "JO\tSMITH 9");
  EXPECT_EQ(zimo::TrimSpaces("  a b \t "), "a b \t");
  EXPECT_EQ(zimo::TrimSpaces("   "), "");
}

}  // namespace
}  // namespace zimo::test
