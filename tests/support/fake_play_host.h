#pragma once
// A scripted game window for the rules alone: what the rules ask of the window is counted,
// and the random source can be scripted. The core tests and the rules benchmark share it.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/runtime.h"
#include "core/play.h"

namespace zimo::test {

// The random source draws the queued colours first, then a seeded sequence.
class FakeHost : public PlayHost {
 public:
  explicit FakeHost(PlayState& state) : state_(state) {}

  // A fresh window: nothing queued or counted, timer off, no score shown.
  void Reset() {
    draws.clear();
    next = 0;
    rndCalls = 0;
    cascadeOn = false;
    cascadeSwitchOns = 0;
    gameOvers = 0;
    shownScore = 0;
    shows = 0;
  }

  void QueueColors(std::initializer_list<int> colors) {
    for (int c : colors) draws.push_back((c - 0.5) / 6.0);
  }
  void QueueRandoms(std::initializer_list<double> rs) { draws.insert(draws.end(), rs); }

  double NextRandom() override {
    ++rndCalls;
    return next < draws.size() ? draws[next++] : random.Next();
  }
  bool CascadeTimerEnabled() const override { return cascadeOn; }
  void SetCascadeTimerEnabled(bool on) override {
    if (on) ++cascadeSwitchOns;
    cascadeOn = on;
  }
  void GameOver() override {
    ++gameOvers;
    state_.GameEnd = true;
  }
  void ShowScore(int32_t score) override {
    shownScore = score;
    ++shows;
  }

  std::vector<double> draws;
  size_t next = 0;
  zimo::RandomSequence random;
  int rndCalls = 0;
  bool cascadeOn = false;
  int cascadeSwitchOns = 0;
  int gameOvers = 0;
  int32_t shownScore = 0;  // the score the window was last given
  int shows = 0;

 private:
  PlayState& state_;
};

}  // namespace zimo::test
