#pragma once
// Scripted services: message boxes answer from a queue and are recorded, End is recorded
// instead of ending the process, and the clock, random source, screen and pointer are set.
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/message_box.h"
#include "core/runtime.h"
#include "app/services.h"

namespace zimo::test {

struct ShownBox {
  std::string prompt;
  int buttons;
  std::string title;
  QWidget* owner;  // the window the real box would belong to
};

class FakeServices : public Services {
 public:
  FakeServices() { appPath = folder.path().toStdString(); }

  int MessageBox(QWidget* asker, std::string_view prompt, int buttons, std::string_view title) override {
    boxes.push_back({std::string(prompt), buttons, std::string(title), BoxOwner(asker)});
    if (onBox) onBox(boxes.back());
    if (buttons != zimo::Buttons::YesNo) return zimo::BoxAnswer::OK;
    if (answers.empty()) return zimo::BoxAnswer::Yes;
    int a = answers.front();
    answers.pop_front();
    return a;
  }
  void End() override { ++ended; }
  double SecondsSinceMidnight() override { return timer; }
  int64_t MonotonicNs() override { return monotonicNs; }
  void SeedRandom(double seed) override { seeds.push_back(seed); }
  double NextRandom() override {
    if (randoms.empty()) return 0.0;
    double r = randoms.front();
    randoms.pop_front();
    return r;
  }
  std::string ProgramFolder() override { return appPath; }
  std::string EnvironmentVariable(std::string_view name) override {
    auto it = env.find(std::string(name));
    return it == env.end() ? std::string() : it->second;
  }
  int32_t GetSystemMetrics(int32_t index) override { return index == 0 ? screenWidth : index == 1 ? screenHeight : 0; }
  int32_t GetCursorPos(PointAPI& point) override {
    point = cursor;
    return 1;
  }
  void mouse_event(int32_t flags, int32_t dx, int32_t dy, int32_t, int32_t) override {
    mouseEvents.push_back({flags, dx, dy});
  }

  bool Asked(const std::string& title) const {
    for (const auto& b : boxes)
      if (b.title == title) return true;
    return false;
  }

  QTemporaryDir folder;
  std::string appPath;
  std::vector<ShownBox> boxes;
  std::function<void(const ShownBox&)> onBox;  // runs while the box is "open"
  std::deque<int> answers;                      // Yes/No answers, Yes when empty
  int ended = 0;
  double timer = 43200.5;
  int64_t monotonicNs = 0;  // stands still unless a test moves it
  std::vector<double> seeds;
  std::deque<double> randoms;
  std::map<std::string, std::string> env{{"NWUSERNAME", "player"}};
  int32_t screenWidth = 1024, screenHeight = 768;
  PointAPI cursor;
  struct MouseEvent {
    int32_t flags, dx, dy;
  };
  std::vector<MouseEvent> mouseEvents;
};

}  // namespace zimo::test
