#pragma once
// A scripted game window around a game session: its timer handlers run each tick and pass on
// the session, its random source is a seeded sequence, and its game over stops the tick as the
// real window's does, without a box. The core tests and the rules benchmark share it.
#include <cstdint>

#include "core/runtime.h"
#include "core/game_session.h"

namespace zimo::test {

class FakeSessionHost : public SessionHost {
 public:
  // A new game at the given speed; a tick not yet on starts from the present game time.
  void StartGame(int16_t difficulty) {
    session.Reset();
    session.state().Difficulty = difficulty;
    session.SetEnabled(GameClock::kTick, true);
  }

  void tmrGame_Timer() override { session.RunTick(); }
  void tmrCheckForMoreCombos_Timer() override { session.RunPass(); }
  double NextRandom() override { return random.Next() * colours; }
  void GameOver() override {
    session.SetEnabled(GameClock::kTick, false);
    ++gameOvers;
    session.state().GameEnd = true;
  }
  void ShowScore(int32_t score) override { shownScore = score; }

  GameSession session{*this};
  zimo::RandomSequence random;
  double colours = 1.0;  // below 1, only the first colours come: 0.5 gives three
  int gameOvers = 0;
  int32_t shownScore = 0;  // the score the window was last given
};

}  // namespace zimo::test
