// Cost of one game tick and of one match pass, in a game session driven as the window drives it.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "core/runtime.h"
#include "core/board.h"
#include "core/game_clock.h"
#include "core/game_session.h"
#include "core/play.h"
#include "tests/support/fake_play_host.h"
#include "tests/support/fake_session_host.h"

// Every heap allocation of the process is counted, so that a tick can show it makes none.
static std::atomic<long> g_allocations{0};

void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"  // free() does pair with this new
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace zimo::test {
namespace {

void ReportAllocations(benchmark::State& bs, long before) {
  bs.counters["allocs/iter"] = benchmark::Counter(
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(bs.iterations()));
}

int Bubbles(const Board& b) {
  int n = 0;
  for (int i = 0; i < kCells; ++i) n += b[i].code != kEmpty;
  return n;
}

// A player who steers, rotates and drops at random, as fast as a person might.
void RandomKeys(zimo::RandomSequence& keys, GameSession& session) {
  const double k = keys.Next();
  if (k < 0.03) session.KeyDown(Key::Left);
  else if (k < 0.06) session.KeyDown(Key::Right);
  else if (k < 0.07) session.KeyDown(Key::Up);
  else if (k < 0.08) session.KeyDown(Key::Down);
}

// A game at Medium played until some 60 bubbles stand on the board: a typical board mid-game.
struct MidGame {
  MidGame() {
    keys.Seed(1);
    window.random.Seed(2);
    window.StartGame(15);
    while (Bubbles(board()) < 60 || board().FirstMarked() >= 0) {
      Play10Ms();
      if (state().GameEnd) window.StartGame(15);
    }
    startBoard = board();
    startState = state();
  }
  // A key now and then, and the game clock ten milliseconds on: the tick, and the cascade
  // pass when one falls due.
  void Play10Ms() {
    RandomKeys(keys, session);
    session.CatchUp(now += GameClock::kTickInterval);
  }
  void Restart() {
    board() = startBoard;
    state() = startState;
    session.SetEnabled(GameClock::kTick, true);
  }
  Board& board() { return session.board(); }
  PlayState& state() { return session.state(); }

  FakeSessionHost window;
  GameSession& session = window.session;
  zimo::RandomSequence keys;
  int64_t now = 0;
  Board startBoard;
  PlayState startState;
};

// Ticks without a fall step: the scans, the normalisation, a sideways move and a rotation.
void BM_TickWithoutFallStep(benchmark::State& bs) {
  MidGame g;
  g.state().Difficulty = 32767;
  int16_t side = 3;
  const long allocations = g_allocations.load();
  for (auto _ : bs) {
    g.state().TargetColumn = side;
    g.state().RotateRequested = true;
    g.session.RunTick();
    side = static_cast<int16_t>(side == 3 ? 5 : 3);
    benchmark::DoNotOptimize(g.board());
  }
  ReportAllocations(bs, allocations);
}
BENCHMARK(BM_TickWithoutFallStep);

// Every tick a fall step, in steady random play: falls, landings, match passes and spawns.
void BM_TickWithFallStep(benchmark::State& bs) {
  MidGame g;
  const long allocations = g_allocations.load();
  for (auto _ : bs) {
    g.state().FallCounter = g.state().Difficulty;
    g.Play10Ms();
    if (g.state().GameEnd) g.Restart();
    benchmark::DoNotOptimize(g.board());
  }
  ReportAllocations(bs, allocations);
}
BENCHMARK(BM_TickWithFallStep);

// Steady play at Medium: one tick in 15 is a fall step, a cascade pass every 250 ms while
// runs keep forming.
void BM_TickSteadyPlayMedium(benchmark::State& bs) {
  MidGame g;
  const long allocations = g_allocations.load();
  for (auto _ : bs) {
    g.Play10Ms();
    if (g.state().GameEnd) g.Restart();
    benchmark::DoNotOptimize(g.board());
  }
  ReportAllocations(bs, allocations);
}
BENCHMARK(BM_TickSteadyPlayMedium);

// A busy board: every cell a colour, runs in both directions, and marks from the pass before.
Board BusyBoard() {
  zimo::RandomSequence r;
  r.Seed(3);
  Board b;
  for (int i = 0; i < kCells; ++i) {
    const auto c = static_cast<uint8_t>(1 + r.Next() * 6);
    b[i] = Cell{c, c};
  }
  for (int i = 0; i < kCells; i += 7) b[i] = Cell{kMarked, kMarked};
  return b;
}

void BM_MatchPassBusyBoard(benchmark::State& bs) {
  const Board busy = BusyBoard();
  Board board;
  PlayState state;
  state.Difficulty = 15;
  FakeHost host{state};
  Play play{board, state, host};
  const long allocations = g_allocations.load();
  for (auto _ : bs) {
    board = busy;
    state.Score = 0;
    play.CheckForCombos();
    benchmark::DoNotOptimize(board);
  }
  ReportAllocations(bs, allocations);
}
BENCHMARK(BM_MatchPassBusyBoard);

// The board copy that the match pass benchmark makes before every pass.
void BM_BoardCopy(benchmark::State& bs) {
  const Board busy = BusyBoard();
  Board board;
  for (auto _ : bs) {
    board = busy;
    benchmark::DoNotOptimize(board);
  }
}
BENCHMARK(BM_BoardCopy);

}  // namespace
}  // namespace zimo::test

BENCHMARK_MAIN();
