#pragma once
// The rules of play: the game tick, spawning, the fall step, the sideways move and
// rotation, the match pass and the cascade. Plain C++; the window hands in each tick.
#include <limits>
#include <string>

#include "game/board.h"

namespace zimo {

// What the rules need of the game window.
class PlayHost {
 public:
  virtual ~PlayHost() = default;
  virtual double Rnd() = 0;                       // next random number, 0 <= r < 1
  virtual bool CascadeTimerEnabled() const = 0;   // tmrCheckForMoreCombos.Enabled
  virtual void SetCascadeTimerEnabled(bool on) = 0;
  virtual void GameOver() = 0;                    // stops the tick, tells the score, sets GameEnd
  virtual std::string ScoreCaption() const = 0;   // lblScore.Caption
  virtual void SetScoreCaption(const std::string& caption) = 0;
};

class Play {
 public:
  Play(Board& board, PlayState& state, PlayHost& host) : b_(board), s_(state), host_(host) {}

  void tmrGame_Timer();                // one 10 ms game tick
  void tmrCheckForMoreCombos_Timer();  // one 250 ms cascade pass

  // How many ticks from now until the next tick that can change what the player sees or what
  // the rules tell the window (1 is the next tick); kNoChange while marked cells hold the fall
  // counter and nothing else is pending, when only a cascade pass or a key can change things.
  // The ticks before it only count FallCounter and can be run late, in a batch.
  static constexpr int kNoChange = std::numeric_limits<int>::max();
  int TicksToNextChange() const;

  // The steps of a tick, open for tests. They expect TargetColumn 0..8, GroupSize 0..3
  // and GroupBase 0..188, which the tick and the keyboard keep.
  void SpawnBubble();     // draws a colour 1..6 and places it in the target column's top cell if free
  void DropBubbles();     // one fall step over the whole board; Landed tells whether nothing moved
  void MoveAndRotate();   // group one column toward TargetColumn (or the target one back), then rotation
  void CheckForCombos();  // removes code-7 cells, marks runs of three or more and scores them

 private:
  void AddPoints();  // one increment at the current speed

  Board& b_;
  PlayState& s_;
  PlayHost& host_;
};

}  // namespace zimo
