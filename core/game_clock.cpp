/*
 * Switches the two events on and off and finds the time the window next needs to wake.
 */
#include "game_clock.h"

#include <algorithm>

namespace zimo {

void GameClock::SetEnabled(Event e, bool on) {
  if (!on) due_[e] = kNever;
  else if (due_[e] == kNever) due_[e] = now_ + IntervalOf(e);
}

int64_t GameClock::NextWake(int ticks) const {
  int64_t wake = due_[kCascade];
  if (Enabled(kTick) && ticks != kNoTick) {
    // One tick ahead is the tick's own due time; three ticks ahead adds 20 ms.
    const int64_t ahead = static_cast<int64_t>(std::max(ticks, 1) - 1) * kTickInterval;
    // This keeps the sum from overflowing past kNever.
    if (due_[kTick] <= kNever - ahead) wake = std::min(wake, due_[kTick] + ahead);
  }
  return wake;
}

}  // namespace zimo
