#pragma once
// Game time for the game window's two periodic events: the game tick every 10 ms and the
// cascade pass every 250 ms. The window reads a monotonic clock and asks this class which
// events fell due since; the rules never read a clock. Times are nanoseconds of that clock.
#include <array>
#include <cstdint>
#include <limits>

namespace zimo {

class GameClock {
 public:
  enum Event { kTick = 0, kCascade = 1 };
  static constexpr int64_t kNever = std::numeric_limits<int64_t>::max();
  static constexpr int64_t kTickInterval = 10'000'000;      // 10 ms
  static constexpr int64_t kCascadeInterval = 250'000'000;  // 250 ms
  static constexpr int64_t IntervalOf(Event e) { return e == kTick ? kTickInterval : kCascadeInterval; }

  // The game time: while an event runs, its due time; otherwise the time last caught up to.
  int64_t Now() const { return now_; }
  bool Enabled(Event e) const { return due_[e] != kNever; }
  // When the event next falls due; kNever while it is off.
  int64_t Due(Event e) const { return due_[e]; }
  // How many times the event has run.
  int64_t Runs(Event e) const { return runs_[e]; }

  // Switching an event on starts a fresh interval from Now(); one already on is left alone,
  // as is the due time of one switched off (it is forgotten: what fell due while an event was
  // off never runs).
  void SetEnabled(Event e, bool on);

  // Runs every event that falls due at or before `until`, in time order, each with Now() at its
  // due time, so that an event switched on inside another is due one interval after that one's
  // game time, however late the catch-up runs. At equal times the tick runs first: the pass that
  // a tick switches on falls due exactly 25 ticks later, and it was switched on after its tick.
  // The enabled flags are read afresh before each event, since an event may switch either one on
  // or off. Afterwards Now() is `until` (or later, if it already was).
  template <class Run>
  void RunUntil(int64_t until, Run&& run) {
    for (;;) {
      const Event e = due_[kTick] <= due_[kCascade] ? kTick : kCascade;
      if (due_[e] > until) break;
      now_ = due_[e];
      due_[e] += IntervalOf(e);
      ++runs_[e];
      run(e);
    }
    if (until > now_) now_ = until;
  }

  // When something can next change: the tick `ticks` ticks ahead (1 is the next tick) or the
  // next cascade pass, whichever is first; kNever when the tick is off or `ticks` is kNoTick,
  // and the cascade is off.
  static constexpr int kNoTick = std::numeric_limits<int>::max();
  int64_t NextWake(int ticks) const;

 private:
  int64_t now_ = 0;
  std::array<int64_t, 2> due_{kNever, kNever};
  std::array<int64_t, 2> runs_{0, 0};
};

}  // namespace zimo
