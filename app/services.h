#pragma once
// What the windows need of the world outside them. The program uses the Qt-backed
// services; tests script their own, so no test opens a modal box or ends the process.
#include <cstdint>
#include <string>
#include <string_view>

class QWidget;

struct PointAPI {
  int32_t x = 0;
  int32_t y = 0;
};

constexpr int32_t MOUSEEVENTF_MOVE = 0x0001;
constexpr int32_t MOUSEEVENTF_ABSOLUTE = 0x8000;

class Services {
 public:
  virtual ~Services() = default;

  // Modal box without an icon; lines of prompt joined by CR LF. Returns BoxAnswer::OK, Yes or No.
  // `asker` is the window whose code asks: the box belongs to it, so that the window manager
  // keeps the box above it and minimises and restores the two together.
  virtual int MessageBox(QWidget* asker, std::string_view prompt, int buttons, std::string_view title) = 0;
  // Ends the program at once: no further handler runs. A scripted End returns, so
  // every caller returns straight after it.
  virtual void End() = 0;

  virtual double SecondsSinceMidnight() = 0;  // seconds since midnight, with their fraction
  // A monotonic clock in nanoseconds, for the game's timing: it never goes back.
  virtual int64_t MonotonicNs() = 0;
  virtual void SeedRandom(double seed) = 0;
  virtual double NextRandom() = 0;  // next number of the sequence, 0 <= r < 1

  virtual std::string ProgramFolder() = 0;                  // the program's folder, no trailing separator
  virtual std::string EnvironmentVariable(std::string_view name) = 0;  // empty when unset

  virtual int32_t GetSystemMetrics(int32_t index) = 0;  // 0: screen width, 1: height, in pixels
  virtual int32_t GetCursorPos(PointAPI& point) = 0;     // screen pixels; nonzero on success
  virtual void mouse_event(int32_t flags, int32_t dx, int32_t dy, int32_t data, int32_t extra) = 0;
};
