#pragma once
// Plain C++ helpers that the rules, the score table and the windows share: the key codes and
// modifier bits the key handlers take, message-box buttons and answers, twips, rounding,
// reading a number from a score text, and the random sequence.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace zimo {

// Window positions and sizes are kept in twips, at a fixed 15 to the pixel whatever the
// display's real resolution.
constexpr int kTwipsPerPixel = 15;

// The key codes that key handlers receive.
namespace Key {
constexpr int16_t Enter = 13;
constexpr int16_t Escape = 27;
constexpr int16_t Space = 32;
constexpr int16_t Left = 37;
constexpr int16_t Up = 38;
constexpr int16_t Right = 39;
constexpr int16_t Down = 40;
constexpr int16_t C = 67;
constexpr int16_t X = 88;
}  // namespace Key

// The modifier state that key handlers receive: these bits, added together.
namespace Modifier {
constexpr int16_t Shift = 1;
constexpr int16_t Ctrl = 2;
constexpr int16_t Alt = 4;
}  // namespace Modifier

// The buttons a message box offers, and what it answers.
namespace Buttons {
constexpr int OK = 0;
constexpr int YesNo = 4;
}  // namespace Buttons
namespace BoxAnswer {
constexpr int OK = 1;
constexpr int Yes = 6;
constexpr int No = 7;
}  // namespace BoxAnswer

// The whole number nearest to x, halves to the even neighbour; saturates at T's range, and
// NaN gives 0.
template <typename T>
T RoundHalfEven(double x) {
  if (std::isnan(x)) return 0;
  const double r = std::nearbyint(x);  // the default rounding mode: to nearest, ties to even
  if (r <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (r >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(r);
}

// The number at the start of a text: blanks, tabs and line feeds skipped anywhere,
// optional sign, digits with one period, optional exponent with E or D; 0 when none.
double NumberAtStart(std::string_view text);

// Upper case for the ASCII letters only; other bytes stay as they are.
std::string UpperAscii(std::string_view s);

// Strips leading and trailing space characters (not tabs).
std::string TrimSpaces(std::string_view s);

// Pseudo-random sequence in [0, 1), seeded from a number such as the seconds since midnight.
class RandomSequence {
 public:
  void Seed(double seed);
  double Next();

 private:
  uint64_t state_ = 0x2545F4914F6CDD1DULL;
};

}  // namespace zimo
