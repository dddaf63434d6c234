#pragma once
// The toolkit's run-time rules that the game relies on, in plain C++:
// key codes, shift bits, message-box answers, twips, rounding and number reading.
#include <cstdint>
#include <string>
#include <string_view>

namespace vb {

constexpr int TwipsPerPixel = 15;  // fixed, whatever the display's real resolution

// Key codes passed to KeyDown and KeyUp handlers.
enum KeyCode : int16_t {
  vbKeyReturn = 13,
  vbKeyEscape = 27,
  vbKeySpace = 32,
  vbKeyLeft = 37,
  vbKeyUp = 38,
  vbKeyRight = 39,
  vbKeyDown = 40,
  vbKeyC = 67,
  vbKeyX = 88,
};

// Shift state bits, added together.
enum ShiftMask : int16_t { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };

// Message-box styles and answers.
enum MsgBoxStyle : int { vbOKOnly = 0, vbYesNo = 4 };
enum MsgBoxResult : int { vbOK = 1, vbYes = 6, vbNo = 7 };

// Whole number nearest to x, halves to the even neighbour; saturates at the type's range.
int16_t CInt(double x);
int32_t CLng(double x);

// The number at the start of a text: blanks, tabs and line feeds skipped anywhere,
// optional sign, digits with one period, optional exponent with E or D; 0 when none.
double Val(std::string_view text);

// Decimal text of a whole number: a minus sign when negative, no blank.
std::string Str(int64_t n);

// Upper case for the ASCII letters only; other bytes stay as they are.
std::string UCase(std::string_view s);

// Strips leading and trailing space characters (not tabs).
std::string Trim(std::string_view s);

// Pseudo-random sequence in [0, 1), seeded from a number such as the seconds since midnight.
class Random {
 public:
  void Randomize(double seed);
  double Rnd();

 private:
  uint64_t state_ = 0x2545F4914F6CDD1DULL;
};

}  // namespace vb
