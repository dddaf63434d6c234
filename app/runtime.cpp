/*
 * Carries out the toolkit's run-time rules. Conversion to whole numbers rounds halves to even and
 * saturates at the range of the type. Val gathers a number's characters leniently and converts
 * them once with strtod. Random is a splitmix64 sequence whose state starts from a double's bit
 * pattern.
 */
#include "app/runtime.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace vb {
namespace {

// The clamps come before the cast, because casting a double outside the target range is undefined.
// With the default rounding mode, 2.5 gives 2 and 3.5 gives 4, and 40000.0 as int16_t saturates to
// 32767.
template <typename T>
T RoundHalfEven(double x) {
  if (std::isnan(x)) return 0;
  double r = std::nearbyint(x);  // default rounding mode is to nearest, ties to even
  if (r <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (r >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(r);
}

bool IsSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int16_t CInt(double x) { return RoundHalfEven<int16_t>(x); }
int32_t CLng(double x) { return RoundHalfEven<int32_t>(x); }

// For example, "  -1 2.5e3x" collects "-12.5" and then "e3", which gives -12500. A second period
// ends the number, and "." or "+" alone give 0.
double Val(std::string_view text) {
  // Collect the number's characters, skipping blanks wherever they stand, then convert once.
  std::string number;
  size_t i = 0;
  auto next = [&]() -> char {
    while (i < text.size() && IsSkipped(text[i])) ++i;
    return i < text.size() ? text[i] : '\0';
  };
  char c = next();
  if (c == '+' || c == '-') {
    number += c;
    ++i;
  }
  bool digits = false, point = false;
  for (c = next(); IsDigit(c) || (c == '.' && !point); c = next()) {
    if (c == '.') point = true; else digits = true;
    number += c;
    ++i;
  }
  if (!digits) return 0.0;
  c = next();
  // D is written as e because strtod does not accept D as an exponent letter.
  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    size_t mark = i;
    std::string exponent = "e";
    ++i;
    c = next();
    if (c == '+' || c == '-') {
      exponent += c;
      ++i;
    }
    bool expDigits = false;
    for (c = next(); IsDigit(c); c = next()) {
      exponent += c;
      expDigits = true;
      ++i;
      if (exponent.size() > 12) break;  // far beyond the range of a double either way
    }
    // An exponent letter with no digits after it is dropped, so "3E+" reads as 3.
    if (expDigits) number += exponent; else i = mark;
  }
  double value = std::strtod(number.c_str(), nullptr);
  // strtod returns an infinity on overflow, so "1e400" reads as the largest finite double, with
  // the sign kept.
  return std::isfinite(value) ? value : (value > 0 ? std::numeric_limits<double>::max()
                                                    : -std::numeric_limits<double>::max());
}

std::string Str(int64_t n) { return std::to_string(n); }

std::string UCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string Trim(std::string_view s) {
  size_t b = s.find_first_not_of(' ');
  // An empty text, or one made only of spaces, gives an empty string.
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

void Random::Randomize(double seed) {
  uint64_t bits;
  std::memcpy(&bits, &seed, sizeof bits);
  state_ = bits ^ 0x9E3779B97F4A7C15ULL;
}

double Random::Rnd() {
  // splitmix64: small, fast and well spread; 53 bits make a double in [0, 1).
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

}  // namespace vb
