#pragma once
// A scripted game window for driving the rules tick by tick, and boards written as text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/runtime.h"
#include "game/board.h"
#include "game/play.h"

namespace zimo::playtest {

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

// A board from rows written top first. A line "~" stands for as many empty rows as make 21,
// so that rows near the top can be written without the empty middle.
inline Board Tall(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (line.find_first_not_of(' ') != std::string::npos) lines.push_back(line);
    start = end + 1;
  }
  std::string out;
  for (const std::string& line : lines) {
    if (line.find('~') != std::string::npos) {
      for (size_t k = lines.size() - 1; k < static_cast<size_t>(kRows); ++k) out += ". . . . . . . . .\n";
    } else {
      out += line + "\n";
    }
  }
  return Board::FromText(out);
}

class PlayFixture : public ::testing::Test {
 protected:
  void StartGame(int16_t difficulty) {
    ResetBoardAndPlay(b, s);
    s.Difficulty = difficulty;
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) play.tmrGame_Timer();
  }
  bool BoardIsEmpty() const { return b.ToText() == Board().ToText(); }

  Board b;
  PlayState s;
  FakeHost host{s};
  Play play{b, s, host};
};

}  // namespace zimo::playtest
