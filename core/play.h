#pragma once
// The rules of play: the game tick, spawning, the fall step, the sideways move and
// rotation, the match pass and the cascade. Plain C++; the game session hands in each tick
// and each cascade pass.
#include <limits>

#include "board.h"

namespace zimo {

// What the rules keep between ticks. The windows set Difficulty from the chosen speed and
// read GameEnd and Score.
struct PlayState {
  int16_t Difficulty = 0;     // game ticks per fall step (60, 30, 15 or 7)
  bool GameEnd = false;       // the game is over or abandoned
  int32_t Score = 0;          // points of the current or last game
  bool Landed = false;        // the last fall step moved nothing
  bool RotateRequested = false;  // Up was pressed since the last tick
  bool DropRequested = false;    // Down was pressed since the last tick
  int16_t GroupSize = 0;      // spawn steps of the current group, 0 to 3
  int16_t TargetColumn = 0;   // column the player steers to, 0 to 8
  int16_t GroupBase = 0;      // index of the falling group's lowest bubble
  int16_t FallCounter = 0;    // ticks counted toward the next fall step
  int16_t FirstColor = 0;     // colour cycle of the spawns; 0 for none
  int16_t SecondColor = 0;
};

// The reset shared by the game window's load and StartGame: empties the board and starts
// the steering, the score, the spawn cycle and the fall count afresh. The speed and a
// pending Down press are left as they are.
void ResetBoardAndPlay(Board& board, PlayState& state);

// What the rules need of the game session that drives them.
class PlayHost {
 public:
  virtual ~PlayHost() = default;
  virtual double NextRandom() = 0;               // next random number, 0 <= r < 1
  virtual bool CascadeTimerEnabled() const = 0;  // whether cascade passes are running
  virtual void SetCascadeTimerEnabled(bool on) = 0;
  virtual void GameOver() = 0;  // stops the tick, tells the score, sets GameEnd
  virtual void ShowScore(int32_t score) = 0;  // at the end of every match pass
};

class Play {
 public:
  Play(Board& board, PlayState& state, PlayHost& host) : b_(board), s_(state), host_(host) {}

  void tmrGame_Timer();                // one 10 ms game tick
  void tmrCheckForMoreCombos_Timer();  // one 250 ms cascade pass

  // How many ticks from now until the next tick that can change what the player sees or what
  // the rules tell their host (1 is the next tick); kNoChange while marked cells hold the fall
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
