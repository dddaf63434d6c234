#pragma once
// A scripted game window for driving the rules tick by tick.
#include <gtest/gtest.h>

#include "core/board.h"
#include "core/play.h"
#include "tests/support/boards.h"
#include "tests/support/fake_play_host.h"

namespace zimo::test {

class PlayFixture : public ::testing::Test {
 protected:
  void StartGame(int16_t difficulty) {
    ResetBoardAndPlay(b, s);
    s.Difficulty = difficulty;
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) play.tmrGame_Timer();
  }
  bool BoardIsEmpty() const { return b == Board(); }

  Board b;
  PlayState s;
  FakeHost host{s};
  Play play{b, s, host};
};

}  // namespace zimo::test
