#pragma once
// One game as the game window drives it: the board, the rules and the game clock. The window
// hands in the player's keys and the time from its monotonic clock; the session runs every
// tick and cascade pass that fell due, in game-time order, and says when it next needs waking.
// Plain C++: the window keeps the real timer, the overlays and what shows.
#include <cstdint>

#include "board.h"
#include "game_clock.h"
#include "play.h"

namespace zimo {

// What the session needs of the window around it. Each tick and pass that falls due goes to
// the window's own handler, which runs it on the session (RunTick, RunPass) and shows the board.
class SessionHost {
 public:
  virtual ~SessionHost() = default;
  virtual void tmrGame_Timer() = 0;                // a game tick fell due
  virtual void tmrCheckForMoreCombos_Timer() = 0;  // a cascade pass fell due
  virtual double NextRandom() = 0;                 // next random number, 0 <= r < 1
  virtual void GameOver() = 0;                     // stops the tick, tells the score, sets GameEnd
  virtual void ShowScore(int32_t score) = 0;       // at the end of every match pass
};

class GameSession : private PlayHost {
 public:
  explicit GameSession(SessionHost& host) : host_(host) {}
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  Board& board() { return board_; }
  const Board& board() const { return board_; }
  PlayState& state() { return state_; }
  const PlayState& state() const { return state_; }
  const GameClock& clock() const { return clock_; }

  // Empties the board and starts the steering, the score, the spawn cycle and the fall count
  // afresh, as the window's load and StartGame do; the speed and a pending Down stay.
  void Reset() { ResetBoardAndPlay(board_, state_); }

  // A key going down on the game window: Left and Right move the target column, kept within
  // 0 to 8; Up and Down ask the next tick for a rotation and a fall step. Other keys change
  // nothing here. Nothing moves until a tick runs.
  void KeyDown(int16_t KeyCode);

  // The game tick and the cascade pass, switched as timers are: switching one on starts a
  // fresh interval from the game time (one already on is left alone); switching it off drops
  // whatever would have fallen due.
  bool Enabled(GameClock::Event e) const { return clock_.Enabled(e); }
  void SetEnabled(GameClock::Event e, bool on) { clock_.SetEnabled(e, on); }

  // Runs every tick and pass that fell due up to `now` (nanoseconds of the window's monotonic
  // clock), in game-time order, each through the host's handler. Called again from inside one
  // of them (a modal box opened by a tick runs its own event loop), it runs nothing: the rest
  // runs once the event under way is done.
  void CatchUp(int64_t now);
  bool CatchingUp() const { return catchingUp_; }
  // When something can next change: the next tick that can change what shows or call the
  // window, or the next pass; GameClock::kNever when neither will come. The quiet ticks before
  // it only count toward the fall step, so they may run late, together.
  int64_t NextWake() const;

  // One tick and one pass of the rules, for the host's handlers.
  void RunTick() { play_.tmrGame_Timer(); }
  void RunPass() { play_.tmrCheckForMoreCombos_Timer(); }

 private:
  // PlayHost: the cascade timer is the clock's; the rest is the window's.
  double NextRandom() override { return host_.NextRandom(); }
  bool CascadeTimerEnabled() const override { return clock_.Enabled(GameClock::kCascade); }
  void SetCascadeTimerEnabled(bool on) override { clock_.SetEnabled(GameClock::kCascade, on); }
  void GameOver() override { host_.GameOver(); }
  void ShowScore(int32_t score) override { host_.ShowScore(score); }

  SessionHost& host_;
  Board board_;
  PlayState state_;
  GameClock clock_;
  Play play_{board_, state_, *this};
  bool catchingUp_ = false;
};

}  // namespace zimo
