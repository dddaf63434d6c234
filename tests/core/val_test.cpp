/*
 * Checks NumberAtStart against a table of texts and the number each one's leading part should
 * give. The table shows that blanks, tabs and newlines are passed over even between digits, that D
 * marks an exponent like E, that hex prefixes give 0, and that out-of-range exponents end at the
 * largest double or at 0.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/runtime.h"

namespace zimo::test {
namespace {

struct ValCase {
  std::string text;
  double value;
};

TEST(ScoreValue, IsTheNumberAtTheStartOfTheText) {
  // The expected result for texts whose exponent passes the double range, either sign.
  const double kMax = std::numeric_limits<double>::max();
  const ValCase cases[] = {
      {"", 0},
      {"0", 0},
      {"120", 120},
      {"0070", 70},
      {"  120", 120},
      {"\t\n120", 120},
      {"1 2\t0", 120},
      {"\r12", 0},  // a CR is not skipped
      {"-15", -15},
      {"+15", 15},
      {"- 15", -15},
      {"--15", 0},
      {"12.5", 12.5},
      {".5", 0.5},
      {"5.", 5},
      {"1.2.3", 1.2},
      {"1E3", 1000},
      {"1e3", 1000},
      {"1D3", 1000},
      {"2.5d-1", 0.25},
      {"2.5E+1", 25},
      {"1 E 2", 100},
      {"1E", 1},
      {"1E+", 1},
      {"1Ex", 1},
      {"12abc", 12},
      {"1,000", 1},
      {"abc", 0},
      {"-", 0},
      {".", 0},
      {"-.", 0},
      {"&H10", 0},
      {"0x10", 0},
      {"1E0000000000000000002", 100},
      {"0." + std::string(399, '0') + "1E400", 1},
      {std::string(400, '0') + "12", 12},
      {"1e400", kMax},
      {"-1e400", -kMax},
      {"1E99999999999999999999", kMax},
      {"1e-400", 0},
      {"2147483647", 2147483647.0},
      {"-2147483648", -2147483648.0},
  };
  for (const ValCase& c : cases) {
    // Only the first 40 characters are traced, since some texts run past 400.
    SCOPED_TRACE("\"" + c.text.substr(0, 40) + "\"");
    // EXPECT_DOUBLE_EQ allows a few units in the last place, so values such as 1.2 or 0.25 need
    // not match bit for bit.
    EXPECT_DOUBLE_EQ(NumberAtStart(c.text), c.value);
  }
}

}  // namespace
}  // namespace zimo::test
