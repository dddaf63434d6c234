#include <algorithm>

#include "tests/core/play_fixture.h"
#include "tests/support/fake_session_host.h"

namespace zimo::test {
namespace {

// Random keys the way the keyboard makes them, random colours, a game session played 10 ms
// at a time, and a new game at a random speed some ticks after each game over.
TEST(Soak, MillionsOfRandomTicksKeepEveryCellAndVariableInRange) {
  FakeSessionHost window;
  GameSession& g = window.session;
  const Board& b = g.board();
  const PlayState& s = g.state();
  zimo::RandomSequence keys;
  keys.Seed(20240611);
  window.random.Seed(4711);

  const int16_t speeds[] = {60, 30, 15, 7, 60, 30, 15, 7, 15, 0};
  int games = 0;
  auto startGame = [&] {
    window.StartGame(speeds[static_cast<int>(keys.Next() * 10)]);
    ++games;
  };
  startGame();

  int ticksAfterGameOver = -1;
  int64_t bestScore = 0;
  for (int tick = 1; tick <= 2'000'000; ++tick) {
    const double k = keys.Next();
    if (k < 0.03) g.KeyDown(zimo::Key::Left);
    else if (k < 0.06) g.KeyDown(zimo::Key::Right);
    else if (k < 0.08) g.KeyDown(zimo::Key::Up);
    else if (k < 0.10) g.KeyDown(zimo::Key::Down);

    const int32_t scoreBefore = s.Score;
    g.CatchUp(tick * GameClock::kTickInterval);

    bool cellsOk = true;
    for (int i = 0; i < kCells; ++i)
      cellsOk = cellsOk && b[i].code <= 7 && b[i].picture <= 7 && b[i].picture == b[i].code;
    ASSERT_TRUE(cellsOk) << "tick " << tick << "\n" << b.ToText();
    ASSERT_TRUE(s.TargetColumn >= 0 && s.TargetColumn <= 8) << tick;
    ASSERT_TRUE(s.GroupSize >= 0 && s.GroupSize <= 3) << tick;
    ASSERT_TRUE(s.GroupBase >= 0 && s.GroupBase <= kLastCell) << tick;
    ASSERT_GE(s.Score, scoreBefore) << tick;
    bestScore = std::max<int64_t>(bestScore, s.Score);

    if (s.GameEnd) {
      if (ticksAfterGameOver < 0) ticksAfterGameOver = static_cast<int>(keys.Next() * 500);
      // Continue on the ended game: the tick runs on it.
      g.SetEnabled(GameClock::kTick, true);
      if (ticksAfterGameOver-- == 0) {
        ASSERT_EQ(window.gameOvers, games) << "one game over per game";
        startGame();
        ticksAfterGameOver = -1;
      }
    }
  }
  EXPECT_GT(games, 50);
  EXPECT_GT(bestScore, 0);
}

// The fall step as a cell-by-cell scan of every gap, the way the rule is stated.
void DropByScan(Board& b, PlayState& s) {
  if (s.GroupBase != 0 && SameColumn(s.GroupBase - 1, s.GroupBase) && b[s.GroupBase - 1].code == 0)
    --s.GroupBase;
  s.Landed = true;
  for (int c = 0; c < kColumns; ++c) {
    bool shifted = false;
    for (int r = 0; r < kRows; ++r) {
      const int i = c * kRows + r;
      if (b[i].code != 0) continue;
      for (int j = i + 1; j <= TopCell(c); ++j) {
        if (b[j].picture == 0 || shifted) continue;
        shifted = true;
        s.Landed = false;
        for (int k = j; k <= TopCell(c); ++k) {
          b[k - 1] = b[k];
          if (k == kLastCell || !SameColumn(k, k + 1)) b[k] = Cell{};
        }
      }
    }
  }
}

// Removal of marks the way the rule is stated: rows from the top down, one cell at a time.
void RemoveMarksOneByOne(Board& b) {
  for (int c = 0; c < kColumns; ++c)
    for (int r = kRows - 1; r >= 0; --r) {
      if (b[c * kRows + r].code != kMarked) continue;
      for (int rr = r; rr < kRows - 1; ++rr) b[c * kRows + rr] = b[c * kRows + rr + 1];
      b[TopCell(c)] = Cell{};
    }
}

Board RandomBoard(zimo::RandomSequence& random, bool mixedHalves) {
  Board b;
  const int height = static_cast<int>(random.Next() * 22);
  for (int c = 0; c < kColumns; ++c)
    for (int r = 0; r < kRows; ++r) {
      if (random.Next() * kRows >= height) continue;
      const auto code = static_cast<uint8_t>(random.Next() * 8);
      const auto picture = mixedHalves && random.Next() < 0.2 ? static_cast<uint8_t>(random.Next() * 8) : code;
      b[c * kRows + r] = Cell{picture, code};
    }
  return b;
}

using FallStep = PlayFixture;

TEST_F(FallStep, MovingOnlyFromTheLowestGapEqualsScanningEveryGap) {
  zimo::RandomSequence random;
  random.Seed(99);
  for (int n = 0; n < 20000; ++n) {
    const Board start = RandomBoard(random, true);
    const auto base = static_cast<int16_t>(random.Next() * kCells);
    Board expected = start;
    PlayState want;
    want.GroupBase = base;
    DropByScan(expected, want);

    b = start;
    s.GroupBase = base;
    play.DropBubbles();
    ASSERT_PRED_FORMAT2(SameBoard, b, expected) << start.ToText();
    ASSERT_EQ(s.GroupBase, want.GroupBase);
    ASSERT_EQ(s.Landed, want.Landed);
  }
}

using MatchPass = PlayFixture;

TEST_F(MatchPass, RemovingAllMarksAtOnceEqualsRemovingThemOneByOne) {
  zimo::RandomSequence random;
  random.Seed(7);
  for (int n = 0; n < 20000; ++n) {
    const Board start = RandomBoard(random, false);
    Board expected = start;
    RemoveMarksOneByOne(expected);
    // Mark and score the one-by-one result with the engine: only the removals may differ.
    b = expected;
    s.Score = 0;
    play.CheckForCombos();
    const Board marked = b;
    const int32_t score = s.Score;

    b = start;
    s.Score = 0;
    play.CheckForCombos();
    ASSERT_PRED_FORMAT2(SameBoard, b, marked) << start.ToText();
    ASSERT_EQ(s.Score, score);
  }
}

}  // namespace
}  // namespace zimo::test
