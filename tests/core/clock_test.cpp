// The game clock, the rules' word on when a tick can next change something, and the game
// session that drives both: a scripted game played once tick by tick and once through the
// session's lazy wake-ups.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/game_clock.h"
#include "core/game_session.h"
#include "tests/core/play_fixture.h"
#include "tests/support/fake_session_host.h"

namespace zimo::test {
namespace {

constexpr int64_t kMs = 1'000'000;
using Clock = GameClock;

// What ran, as "t@ms" for ticks and "c@ms" for cascade passes.
struct Log {
  std::vector<std::string> runs;
  std::function<void(Clock&, Clock::Event)> onRun;
  void Run(Clock& clock, Clock::Event e) {
    runs.push_back((e == Clock::kTick ? "t@" : "c@") + std::to_string(clock.Now() / kMs));
    if (onRun) onRun(clock, e);
  }
};

std::vector<std::string> Runs(std::initializer_list<const char*> names) { return {names.begin(), names.end()}; }

TEST(GameClock, ALateCatchUpRunsEveryDueTickInOrderAtItsOwnGameTime) {
  Clock clock;
  Log log;
  clock.SetEnabled(Clock::kTick, true);
  clock.RunUntil(45 * kMs, [&](Clock::Event e) { log.Run(clock, e); });
  EXPECT_EQ(log.runs, Runs({"t@10", "t@20", "t@30", "t@40"}));
  EXPECT_EQ(clock.Now(), 45 * kMs);
  EXPECT_EQ(clock.Due(Clock::kTick), 50 * kMs) << "the next tick keeps the phase, not 10 ms after the catch-up";
  EXPECT_EQ(clock.Runs(Clock::kTick), 4);
  clock.RunUntil(49 * kMs, [&](Clock::Event e) { log.Run(clock, e); });
  EXPECT_EQ(log.runs.size(), 4u) << "nothing is due before its time";
  clock.RunUntil(50 * kMs, [&](Clock::Event e) { log.Run(clock, e); });
  EXPECT_EQ(log.runs.back(), "t@50") << "an event due exactly now runs";
}

// A pass switched on by a tick is due 250 ms after that tick's game time, however late the
// tick ran, and at equal times the tick comes first; a pass may switch itself off, a tick may
// stop the tick, and neither runs again, though it was due.
TEST(GameClock, EventsSwitchedInsideACatchUpCountFromTheirGameTimeAndAreReadAfresh) {
  Clock clock;
  Log log;
  log.onRun = [&](Clock& c, Clock::Event e) {
    if (e == Clock::kTick && c.Now() == 10 * kMs) c.SetEnabled(Clock::kCascade, true);
    if (e == Clock::kCascade && c.Now() == 510 * kMs) c.SetEnabled(Clock::kCascade, false);
    if (e == Clock::kTick && c.Now() == 520 * kMs) c.SetEnabled(Clock::kTick, false);
  };
  clock.SetEnabled(Clock::kTick, true);
  clock.RunUntil(2000 * kMs, [&](Clock::Event e) { log.Run(clock, e); });
  std::vector<std::string> passes;
  for (const std::string& r : log.runs)
    if (r[0] == 'c') passes.push_back(r);
  EXPECT_EQ(passes, Runs({"c@260", "c@510"}));
  const auto at260 = std::find(log.runs.begin(), log.runs.end(), "t@260");
  ASSERT_NE(at260, log.runs.end());
  EXPECT_EQ(*(at260 + 1), "c@260") << "the tick runs before the pass due at the same time";
  EXPECT_EQ(log.runs.back(), "t@520");
  EXPECT_EQ(clock.Runs(Clock::kTick), 52);
  EXPECT_FALSE(clock.Enabled(Clock::kTick));
  EXPECT_FALSE(clock.Enabled(Clock::kCascade));
}

TEST(GameClock, SwitchingOnStartsAFreshIntervalAndWhatFellDueWhileOffNeverRuns) {
  Clock clock;
  Log log;
  auto runTo = [&](int64_t ms) { clock.RunUntil(ms * kMs, [&](Clock::Event e) { log.Run(clock, e); }); };
  clock.SetEnabled(Clock::kTick, true);
  runTo(25);
  clock.SetEnabled(Clock::kTick, false);
  runTo(1000);
  EXPECT_EQ(log.runs, Runs({"t@10", "t@20"}));
  clock.SetEnabled(Clock::kTick, true);  // Continue at 1000 ms
  EXPECT_EQ(clock.Due(Clock::kTick), 1010 * kMs);
  runTo(1007);
  clock.SetEnabled(Clock::kTick, true);  // already on: the phase stays
  EXPECT_EQ(clock.Due(Clock::kTick), 1010 * kMs);
  runTo(1010);
  EXPECT_EQ(log.runs.back(), "t@1010");
  EXPECT_EQ(log.runs.size(), 3u);
}

TEST(GameClock, NextWakeIsTheEarlierOfTheChangingTickAndThePass) {
  struct Case {
    bool tick, cascade;
    int ticks;
    int64_t wakeMs;  // -1: never
  } cases[] = {
      {false, false, 1, -1},           {true, false, Clock::kNoTick, -1},
      {true, false, 1, 10},            {true, false, 16, 160},
      {true, true, 1, 10},             {true, true, 40, 250},
      {true, true, Clock::kNoTick, 250}, {false, true, 1, 250},
      {true, false, 0, 10},  // a count below one wakes for the next tick
  };
  for (const Case& c : cases) {
    Clock clock;
    clock.SetEnabled(Clock::kTick, c.tick);
    clock.SetEnabled(Clock::kCascade, c.cascade);
    const int64_t wake = clock.NextWake(c.ticks);
    EXPECT_EQ(wake, c.wakeMs < 0 ? Clock::kNever : c.wakeMs * kMs)
        << c.tick << c.cascade << " ticks " << c.ticks;
  }
}

// ---- When a tick can next change something ----

using NextChange = PlayFixture;

TEST_F(NextChange, CountsToTheFallStepUnlessARequestOrAMoveIsPending) {
  struct Case {
    const char* name;
    std::function<void(Board&, PlayState&)> setup;
    int ticks;
  } cases[] = {
      {"a new game at Medium: the first fall step is tick 16", [](Board&, PlayState&) {}, 16},
      {"counter part-way", [](Board&, PlayState& s) { s.FallCounter = 10; }, 6},
      {"counter at the speed", [](Board&, PlayState& s) { s.FallCounter = 15; }, 1},
      {"Up pressed", [](Board&, PlayState& s) { s.RotateRequested = true; }, 1},
      {"Down pressed", [](Board&, PlayState& s) { s.DropRequested = true; }, 1},
      {"target left of the group", [](Board&, PlayState& s) { s.TargetColumn = 3; }, 1},
      {"group in cell 188 cannot move", [](Board&, PlayState& s) { s.GroupBase = kLastCell; s.TargetColumn = 0; }, 16},
      {"group in cell 0 cannot move", [](Board&, PlayState& s) { s.GroupBase = 0; s.TargetColumn = 8; }, 16},
      {"marks hold the counter", [](Board& b, PlayState& s) { b = Board::FromText("7 . . . . . . . .\n"); s.FallCounter = 3; }, Play::kNoChange},
      {"marks, but the step was already due", [](Board& b, PlayState& s) { b = Board::FromText("7 . . . . . . . .\n"); s.FallCounter = 15; }, 1},
      {"a cell showing nothing keeps a code", [](Board& b, PlayState&) { b[5] = Cell{kEmpty, kMarked}; }, 1},
      {"speed never set", [](Board&, PlayState& s) { s.Difficulty = 0; }, 1},
  };
  for (const Case& c : cases) {
    s = PlayState{};
    StartGame(15);
    c.setup(b, s);
    EXPECT_EQ(play.TicksToNextChange(), c.ticks) << c.name;
  }
}

// Random states, keys included: every tick before the one named changes no picture, calls
// nothing of the window, and leaves the requests as they were; so they may run late, together.
TEST_F(NextChange, TheTicksBeforeTheNamedOneChangeNothingThatShows) {
  zimo::RandomSequence random;
  random.Seed(31);
  int finite = 0;
  for (int n = 0; n < 5000; ++n) {
    b = Board();
    const int height = static_cast<int>(random.Next() * 22);
    for (int i = 0; i < kCells; ++i) {
      if (random.Next() * kRows >= height) continue;
      const auto code = static_cast<uint8_t>(random.Next() * 8);
      b[i] = Cell{random.Next() < 0.05 ? uint8_t(random.Next() * 8) : code, code};
    }
    s = PlayState{};
    const int16_t speeds[] = {60, 30, 15, 7, 0};
    s.Difficulty = speeds[static_cast<int>(random.Next() * 5)];
    s.FallCounter = static_cast<int16_t>(random.Next() * (s.Difficulty + 2));
    s.GroupBase = static_cast<int16_t>(random.Next() * kCells);
    s.GroupSize = static_cast<int16_t>(random.Next() * 4);
    s.TargetColumn = random.Next() < 0.7 ? ColumnOf(s.GroupBase) : static_cast<int16_t>(random.Next() * 9);
    s.RotateRequested = random.Next() < 0.1;
    s.DropRequested = random.Next() < 0.1;
    host.Reset();

    const int k = play.TicksToNextChange();
    ASSERT_GE(k, 1);
    const int quiet = k == Play::kNoChange ? 300 : k - 1;
    if (k != Play::kNoChange) ++finite;
    std::string pictures;
    for (int i = 0; i < kCells; ++i) pictures += char('0' + b[i].picture);
    const PlayState before = s;
    for (int t = 0; t < quiet; ++t) {
      play.tmrGame_Timer();
      std::string now;
      for (int i = 0; i < kCells; ++i) now += char('0' + b[i].picture);
      ASSERT_EQ(now, pictures) << "case " << n << " tick " << t + 1 << " of " << k;
      ASSERT_EQ(host.rndCalls + host.cascadeSwitchOns + host.gameOvers + host.shows, 0) << n;
      ASSERT_EQ(s.GroupBase, before.GroupBase) << n;
      ASSERT_EQ(s.TargetColumn, before.TargetColumn) << n;
      ASSERT_EQ(s.GroupSize, before.GroupSize) << n;
      ASSERT_FALSE(s.RotateRequested || s.DropRequested) << n;
    }
  }
  EXPECT_GT(finite, 2500);
}

// ---- The game session: one scripted game, tick by tick and through the lazy clock ----

// A modal box opened inside a tick runs an event loop of its own, where the window's wake-up
// may fire: that catch-up runs nothing, and the one under way goes on to its own end.
TEST(GameSession, ACatchUpFromInsideAnEventRunsNothingAndTheOuterOneGoesOn) {
  struct Host : FakeSessionHost {
    std::vector<int64_t> ticks;
    void tmrGame_Timer() override {
      ticks.push_back(session.clock().Now() / kMs);
      if (ticks.size() == 2) {
        session.CatchUp(1000 * kMs);
        EXPECT_EQ(ticks.size(), 2u) << "ticks ran inside a tick";
        EXPECT_TRUE(session.CatchingUp());
      }
      session.RunTick();
    }
  } host;
  host.StartGame(15);
  host.session.CatchUp(45 * kMs);
  EXPECT_EQ(host.ticks, (std::vector<int64_t>{10, 20, 30, 40}));
  EXPECT_FALSE(host.session.CatchingUp());
  EXPECT_EQ(host.session.NextWake(), 160 * kMs) << "the first fall step";
}

// A game session in a scripted window: its game-over box stops the tick, keys go to the
// session as the game window's key handler sends them, and Escape and Continue stop and start
// the tick as pausing and resuming do.
struct Machine : FakeSessionHost {
  GameSession& g = session;

  explicit Machine(int16_t difficulty) {
    random.Seed(1234);
    colours = 0.5;  // three colours: runs and chains come often
    StartGame(difficulty);
  }

  enum Key { kLeft, kRight, kUp, kDown, kPause, kContinue };
  void Press(Key key) {
    const int16_t codes[] = {zimo::Key::Left, zimo::Key::Right, zimo::Key::Up, zimo::Key::Down};
    if (key <= kDown) g.KeyDown(codes[key]);
    if (key == kPause) g.SetEnabled(Clock::kTick, false);
    if (key == kContinue) g.SetEnabled(Clock::kTick, true);
  }
  std::string Pictures() const {
    std::string out;
    for (int i = 0; i < kCells; ++i) out += char('0' + g.board()[i].picture);
    return out;
  }
  std::string Everything() const {
    const PlayState& s = g.state();
    return g.board().ToText() + "score " + std::to_string(s.Score) + " shown " + std::to_string(shownScore) +
           " fall " + std::to_string(s.FallCounter) + " group " + std::to_string(s.GroupBase) + "/" +
           std::to_string(s.GroupSize) + " target " + std::to_string(s.TargetColumn) + " colours " +
           std::to_string(s.FirstColor) + std::to_string(s.SecondColor) + " end " + std::to_string(s.GameEnd) +
           " ticks " + std::to_string(g.clock().Runs(Clock::kTick)) + " passes " +
           std::to_string(g.clock().Runs(Clock::kCascade)) + " cascade " +
           std::to_string(g.Enabled(Clock::kCascade));
  }
};

struct Scripted {
  int64_t at;
  Machine::Key key;
};

// Keys at fixed game times from a fixed sequence, at a player's pace and off the 10 ms grid:
// steering, rotating and dropping, and a pause of two seconds.
std::vector<Scripted> Script(uint32_t seed, int64_t until) {
  zimo::RandomSequence r;
  r.Seed(seed);
  std::vector<Scripted> keys;
  for (int64_t t = 3 * kMs; t < until;) {
    t += static_cast<int64_t>((40 + r.Next() * 260) * kMs) + 137'000;
    const double k = r.Next();
    keys.push_back({t, k < 0.25 ? Machine::kLeft : k < 0.5 ? Machine::kRight : k < 0.65 ? Machine::kUp : Machine::kDown});
  }
  keys.push_back({4005 * kMs, Machine::kPause});
  keys.push_back({6002 * kMs, Machine::kContinue});
  std::stable_sort(keys.begin(), keys.end(), [](const Scripted& a, const Scripted& b) { return a.at < b.at; });
  return keys;
}

// Both machines meet the same keys at the same game times. The lazy one runs its due events
// only when it wakes or a key comes; the other runs each tick and pass on its own, and nothing
// that shows may change at a moment when the lazy one sleeps. After the game over, the ended
// game is paused and continued, and the tick runs on it for a while.
TEST(LazyClock, PlaysTheSameGameAsTickByTick) {
  for (int16_t speed : {7, 15, 60}) {
    SCOPED_TRACE(speed);
    const int64_t until = 600'000 * kMs;
    const std::vector<Scripted> keys = Script(static_cast<uint32_t>(speed) * 77u, until);
    Machine eager(speed), lazy(speed);
    size_t next = 0;
    int64_t continueAt = -1, stopAt = until;
    int wakes = 0, events = 0;
    for (;;) {
      const int64_t keyAt = std::min(next < keys.size() ? keys[next].at : Clock::kNever,
                                     continueAt >= 0 ? continueAt : Clock::kNever);
      const int64_t t = std::min({lazy.g.NextWake(), keyAt, stopAt});

      const std::string shown = eager.Pictures();
      const int32_t score = eager.g.state().Score;
      const int overs = eager.gameOvers;
      for (;;) {
        const int64_t due = std::min(eager.g.clock().Due(Clock::kTick), eager.g.clock().Due(Clock::kCascade));
        if (due > t) break;
        eager.g.CatchUp(due);
        ++events;
        if (due == t) continue;
        ASSERT_EQ(eager.Pictures(), shown) << "a change showed while the lazy clock slept, at " << due / kMs << " ms";
        ASSERT_EQ(eager.g.state().Score, score);
        ASSERT_EQ(eager.gameOvers, overs);
      }
      eager.g.CatchUp(t);
      lazy.g.CatchUp(t);

      if (t == keyAt && t == continueAt) {
        for (Machine* m : {&eager, &lazy}) m->Press(Machine::kPause), m->Press(Machine::kContinue);
        continueAt = -2;
        stopAt = t + 60'000 * kMs;
      } else if (t == keyAt) {
        eager.Press(keys[next].key);
        lazy.Press(keys[next].key);
        ++next;
      } else {
        ++wakes;
      }
      ASSERT_EQ(lazy.Everything(), eager.Everything()) << "at " << t / kMs << " ms";
      if (t >= stopAt) break;
      if (eager.g.state().GameEnd && continueAt == -1) continueAt = t + 1500 * kMs;
    }
    EXPECT_EQ(eager.gameOvers, 1);
    EXPECT_EQ(continueAt, -2) << "the game never ended";
    EXPECT_GT(eager.g.clock().Runs(Clock::kCascade), 10);
    EXPECT_GT(eager.g.state().Score, 0);
    EXPECT_LT(wakes * 3, events) << "the lazy clock woke for most ticks";
  }
}

}  // namespace
}  // namespace zimo::test
