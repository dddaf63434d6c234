#include "runtime.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace zimo {
namespace {

bool IsSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double NumberAtStart(std::string_view text) {
  // Collect the number's characters, skipping blanks wherever they stand, then convert once.
  // from_chars rather than strtod: Qt sets the user's locale, whose decimal separator may
  // be a comma, while a score text always uses a period.
  size_t i = 0;
  auto next = [&]() -> char {
    while (i < text.size() && IsSkipped(text[i])) ++i;
    return i < text.size() ? text[i] : '\0';
  };
  bool negative = false;
  char c = next();
  if (c == '+' || c == '-') {
    negative = c == '-';
    ++i;
  }
  std::string mantissa;
  bool point = false;
  int64_t intDigits = 0, firstNonZero = -1, digitCount = 0;
  for (c = next(); IsDigit(c) || (c == '.' && !point); c = next()) {
    if (c == '.') {
      point = true;
    } else {
      if (c != '0' && firstNonZero < 0) firstNonZero = digitCount;
      ++digitCount;
      if (!point) ++intDigits;
    }
    mantissa += c;
    ++i;
  }
  if (digitCount == 0) return 0.0;
  int64_t exponent = 0;
  c = next();
  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    size_t mark = i;
    ++i;
    c = next();
    bool expNegative = false;
    if (c == '+' || c == '-') {
      expNegative = c == '-';
      ++i;
    }
    bool expDigits = false;
    for (c = next(); IsDigit(c); c = next()) {
      // Saturate far beyond any double's range; leading zeros cost nothing.
      if (exponent < 1000000000) exponent = exponent * 10 + (c - '0');
      expDigits = true;
      ++i;
    }
    if (!expDigits) i = mark;
    if (expNegative) exponent = -exponent;
  }
  if (firstNonZero < 0) return negative ? -0.0 : 0.0;
  std::string number = mantissa + "e" + std::to_string(exponent);
  double value = 0.0;
  auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // The decimal order of the first significant digit tells overflow from underflow.
    int64_t order = intDigits - 1 - firstNonZero + exponent;
    value = order > 0 ? std::numeric_limits<double>::max() : 0.0;
  }
  return negative ? -value : value;
}

std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string TrimSpaces(std::string_view s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

void RandomSequence::Seed(double seed) {
  uint64_t bits;
  std::memcpy(&bits, &seed, sizeof bits);
  state_ = bits ^ 0x9E3779B97F4A7C15ULL;
}

double RandomSequence::Next() {
  // splitmix64: small, fast and well spread; 53 bits make a double in [0, 1).
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

}  // namespace zimo
