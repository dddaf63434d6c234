/*
 * Turns keys into steering requests and runs due events through the host, blocking nested runs. It
 * also joins the rules' tick count with the clock to find the next wake time.
 */
#include "game_session.h"

#include "runtime.h"

namespace zimo {

static_assert(Play::kNoChange == GameClock::kNoTick, "no tick to wake for means the same to both");

void GameSession::KeyDown(int16_t KeyCode) {
  PlayState& s = state_;
  if (KeyCode == Key::Left) s.TargetColumn -= 1;
  if (s.TargetColumn == -1) s.TargetColumn = 0;
  if (KeyCode == Key::Right) s.TargetColumn += 1;
  if (s.TargetColumn == 9) s.TargetColumn = 8;
  if (KeyCode == Key::Up) s.RotateRequested = true;
  if (KeyCode == Key::Down) s.DropRequested = true;
}

void GameSession::CatchUp(int64_t now) {
  // A nested call returns at once; the outer RunUntil goes on to run whatever is still due up to
  // its own time.
  if (catchingUp_) return;
  catchingUp_ = true;
  clock_.RunUntil(now, [this](GameClock::Event e) {
    if (e == GameClock::kTick) host_.tmrGame_Timer();
    else host_.tmrCheckForMoreCombos_Timer();
  });
  catchingUp_ = false;
}

int64_t GameSession::NextWake() const {
  // With the tick off, kNoTick leaves only the cascade pass to wake for.
  const int ticks = clock_.Enabled(GameClock::kTick) ? play_.TicksToNextChange() : GameClock::kNoTick;
  return clock_.NextWake(ticks);
}

}  // namespace zimo
