// Cost of one game tick and of one match pass.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "app/runtime.h"
#include "game/board.h"
#include "game/play.h"
#include "tests/support/fake_play_host.h"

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
void RandomKeys(zimo::RandomSequence& keys, PlayState& s) {
  const double k = keys.Next();
  if (k < 0.03) s.TargetColumn = static_cast<int16_t>(s.TargetColumn > 0 ? s.TargetColumn - 1 : 0);
  else if (k < 0.06) s.TargetColumn = static_cast<int16_t>(s.TargetColumn < 8 ? s.TargetColumn + 1 : 8);
  else if (k < 0.07) s.RotateRequested = true;
  else if (k < 0.08) s.DropRequested = true;
}

// A game at Medium played until some 60 bubbles stand on the board: a typical board mid-game.
struct MidGame {
  MidGame() {
    keys.Seed(1);
    host.random.Seed(2);
    ResetBoardAndPlay(board, state);
    state.Difficulty = 15;
    while (Bubbles(board) < 60 || board.FirstMarked() >= 0) {
      RandomKeys(keys, state);
      play.tmrGame_Timer();
      if (host.cascadeOn) play.tmrCheckForMoreCombos_Timer();
      if (state.GameEnd) ResetBoardAndPlay(board, state);
    }
    startBoard = board;
    startState = state;
  }
  void Restart() {
    board = startBoard;
    state = startState;
  }

  Board board;
  PlayState state;
  FakeHost host{state};
  Play play{board, state, host};
  zimo::RandomSequence keys;
  Board startBoard;
  PlayState startState;
};

// Ticks without a fall step: the scans, the normalisation, a sideways move and a rotation.
void BM_TickWithoutFallStep(benchmark::State& bs) {
  MidGame g;
  g.state.Difficulty = 32767;
  int16_t side = 3;
  const long allocations = g_allocations.load();
  for (auto _ : bs) {
    g.state.TargetColumn = side;
    g.state.RotateRequested = true;
    g.play.tmrGame_Timer();
    side = static_cast<int16_t>(side == 3 ? 5 : 3);
    benchmark::DoNotOptimize(g.board);
  }
  ReportAllocations(bs, allocations);
}
BENCHMARK(BM_TickWithoutFallStep);

// Every tick a fall step, in steady random play: falls, landings, match passes and spawns.
void BM_TickWithFallStep(benchmark::State& bs) {
  MidGame g;
  int n = 0;
  const long allocations = g_allocations.load();
  for (auto _ : bs) {
    RandomKeys(g.keys, g.state);
    g.state.FallCounter = g.state.Difficulty;
    g.play.tmrGame_Timer();
    if (++n % 25 == 0 && g.host.cascadeOn) g.play.tmrCheckForMoreCombos_Timer();
    if (g.state.GameEnd) g.Restart();
    benchmark::DoNotOptimize(g.board);
  }
  ReportAllocations(bs, allocations);
}
BENCHMARK(BM_TickWithFallStep);

// Steady play at Medium: one tick in 15 is a fall step, a cascade pass every 25 ticks.
void BM_TickSteadyPlayMedium(benchmark::State& bs) {
  MidGame g;
  int n = 0;
  const long allocations = g_allocations.load();
  for (auto _ : bs) {
    RandomKeys(g.keys, g.state);
    g.play.tmrGame_Timer();
    if (++n % 25 == 0 && g.host.cascadeOn) g.play.tmrCheckForMoreCombos_Timer();
    if (g.state.GameEnd) g.Restart();
    benchmark::DoNotOptimize(g.board);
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
