#pragma once
// The services on top of Qt: message boxes, the end, the clock, the screen and the pointer.
#include "core/runtime.h"
#include "app/services.h"

class QtServices : public Services {
 public:
  int MessageBox(QWidget* asker, std::string_view prompt, int buttons, std::string_view title) override;
  void End() override;
  double SecondsSinceMidnight() override;
  int64_t MonotonicNs() override;
  void SeedRandom(double seed) override { random_.Seed(seed); }
  double NextRandom() override { return random_.Next(); }
  std::string ProgramFolder() override;
  std::string EnvironmentVariable(std::string_view name) override;
  int32_t GetSystemMetrics(int32_t index) override;
  int32_t GetCursorPos(PointAPI& point) override;
  void mouse_event(int32_t flags, int32_t dx, int32_t dy, int32_t data, int32_t extra) override;

 private:
  zimo::RandomSequence random_;
};
