#include "app/runtime.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct Rounding {
  double in;
  int out;
};

TEST(Runtime, WholeNumbersRoundHalvesToEven) {
  const Rounding cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
                            {2.4999, 2}, {2.5001, 3}, {36.5, 36}, {37.5, 38}, {0.9333, 1}};
  for (const Rounding& c : cases) {
    EXPECT_EQ(vb::CInt(c.in), c.out) << c.in;
    EXPECT_EQ(vb::CLng(c.in), c.out) << c.in;
  }
}

TEST(Runtime, WholeNumbersSaturateInsteadOfOverflowing) {
  EXPECT_EQ(vb::CInt(40000.0), std::numeric_limits<int16_t>::max());
  EXPECT_EQ(vb::CInt(-40000.0), std::numeric_limits<int16_t>::min());
  EXPECT_EQ(vb::CLng(3e10), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(vb::CLng(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(Runtime, KeyCodesAndShiftBitsAreTheToolkits) {
  EXPECT_EQ(vb::vbKeyReturn, 13);
  EXPECT_EQ(vb::vbKeyEscape, 27);
  EXPECT_EQ(vb::vbKeySpace, 32);
  EXPECT_EQ(vb::vbKeyLeft, 37);
  EXPECT_EQ(vb::vbKeyDown, 40);
  EXPECT_EQ(vb::vbKeyC, 67);
  EXPECT_EQ(vb::vbKeyX, 88);
  EXPECT_EQ(vb::vbShiftMask | vb::vbCtrlMask | vb::vbAltMask, 7);
  EXPECT_EQ(vb::vbYes, 6);
  EXPECT_EQ(vb::vbNo, 7);
}

TEST(Runtime, StrWritesDigitsWithASignOnlyWhenNegative) {
  EXPECT_EQ(vb::Str(0), "0");
  EXPECT_EQ(vb::Str(140), "140");
  EXPECT_EQ(vb::Str(-5), "-5");
}

TEST(Runtime, RandomSequenceStaysInTheHalfOpenUnitRangeAndRepeatsForOneSeed) {
  vb::Random a, b;
  a.Randomize(43200.25);
  b.Randomize(43200.25);
  for (int i = 0; i < 100000; ++i) {
    const double r = a.Rnd();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    ASSERT_EQ(r, b.Rnd());
  }
  vb::Random c;
  c.Randomize(43200.5);
  a.Randomize(43200.25);
  EXPECT_NE(a.Rnd(), c.Rnd());
}

TEST(Runtime, UpperCaseAndTrimTouchOnlyLettersAndSpaces) {
  EXPECT_EQ(vb::UCase("jo\tsmith 9"), "JO\tSMITH 9");
  EXPECT_EQ(vb::Trim("  a b \t "), "a b \t");
  EXPECT_EQ(vb::Trim("   "), "");
}

}  // namespace
