/*
 * Checks the match pass, Play::CheckForCombos, and the cascade timer that repeats it. From the
 * cases, a pass first removes cells marked 7 and closes their columns. It then marks with 7 every
 * horizontal or vertical run of three or more alike, adds one increment for each cell beyond the
 * second of each run, and hands the score to the host once. The increment depends on Difficulty,
 * and the score stops at INT32_MAX. The timer runs the pass again and switches itself off after a
 * pass that marks nothing.
 */
#include <climits>

#include "tests/core/play_fixture.h"

namespace zimo::test {
namespace {

using MatchPass = PlayFixture;

// The table gives the increment per difficulty: 60 gives 5, 30 gives 10, 15 gives 20, and 7 or
// less gives 40. A difficulty of 3 or less comes back as 4. A row of nine is one run with seven
// cells beyond the second, so it scores 7 increments.
TEST_F(MatchPass, AWholeRowOfNineScoresSevenIncrementsAtEverySpeed) {
  struct Case {
    int16_t difficulty;
    int32_t increment;
    int16_t difficultyAfter;
  };
  // Difficulties 0 and -7 are raised to 4 just as 3 is, so no value below 4 survives a pass.
  const Case cases[] = {{60, 5, 60}, {30, 10, 30}, {15, 20, 15}, {7, 40, 7},
                        {4, 40, 4},  {3, 40, 4},   {0, 40, 4},   {-7, 40, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    StartGame(c.difficulty);
    b = Board::FromText("1 1 1 1 1 1 1 1 1\n");
    play.CheckForCombos();
    EXPECT_PRED_FORMAT2(SameBoard, b, Board::FromText("7 7 7 7 7 7 7 7 7\n"));
    EXPECT_EQ(s.Score, 7 * c.increment);
    EXPECT_EQ(host.shownScore, 7 * c.increment);
    EXPECT_EQ(s.Difficulty, c.difficultyAfter);
  }
}

TEST_F(MatchPass, MarksRunsOfThreeOrMoreInBothDirectionsAndScoresEachBeyondTheSecond) {
  struct Case {
    const char* rule;
    std::string before, after;
    // Runs scored, counted as cells beyond the second of each run: a run of 5 counts 3, and a
    // cross or an L counts one for each of its two lines.
    int increments;
  };
  const Case cases[] = {
      {"empty cells in a line are no run", "", "", 0},
      {"two alike are no run",
       "1 . . . . . . . .\n"
       "1 1 . 1 1 . . . .\n",
       "1 . . . . . . . .\n"
       "1 1 . 1 1 . . . .\n", 0},
      {"a vertical run of 3", "1\n1\n1\n", "7\n7\n7\n", 1},
      {"a vertical run of 4", "1\n1\n1\n1\n", "7\n7\n7\n7\n", 2},
      {"a vertical run of 5", "1\n1\n1\n1\n1\n2\n", "7\n7\n7\n7\n7\n2\n", 3},
      {"a horizontal run of 3", ". 2 2 2 . 3\n", ". 7 7 7 . 3\n", 1},
      {"two runs parted by another colour", "1 1 1 2 1 1 1 . .\n", "7 7 7 2 7 7 7 . .\n", 2},
      {"two runs parted by an empty cell", "1 1 1 . 1 1 1 . .\n", "7 7 7 . 7 7 7 . .\n", 2},
      {"runs of two colours meeting end to end", "1 1 1 2 2 2 . . .\n", "7 7 7 7 7 7 . . .\n", 2},
      {"a cross scores twice",
       ". 3 .\n"
       "3 3 3\n"
       ". 3 .\n",
       ". 7 .\n"
       "7 7 7\n"
       ". 7 .\n", 2},
      {"an L scores twice",
       "4 . .\n"
       "4 . .\n"
       "4 4 4\n",
       "7 . .\n"
       "7 . .\n"
       "7 7 7\n", 2},
      {"a floating line is marked in mid-air",
       "5 5 5 . . . . . .\n"
       ". . . . . . . . .\n"
       ". . . . . . . . .\n",
       "7 7 7 . . . . . .\n"
       ". . . . . . . . .\n"
       ". . . . . . . . .\n", 1},
      {"a column's run does not reach into the next column",
       "1 . .\n"
       "1 . .\n~\n"
       ". 1 .\n",
       "1 . .\n"
       "1 . .\n~\n"
       ". 1 .\n", 0},
      {"a row's run does not reach into the next row",
       "2 . . . . . . . .\n"
       ". . . . . . . 2 2\n",
       "2 . . . . . . . .\n"
       ". . . . . . . 2 2\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    // Difficulty 15 makes each increment worth 20, which is why the score is checked as 20 times
    // the count.
    StartGame(15);
    b = Board::FromText(c.before);
    // GroupBase is set to an arbitrary cell and checked unchanged afterwards; marking never moves
    // it.
    s.GroupBase = 50;
    play.CheckForCombos();
    EXPECT_PRED_FORMAT2(SameBoard, b, Board::FromText(c.after));
    EXPECT_EQ(s.Score, 20 * c.increments);
    EXPECT_EQ(s.GroupBase, 50);
  }
}

TEST_F(MatchPass, RemovesEveryMarkedCellAndClosesItsColumnAtOnce) {
  struct Case {
    const char* rule;
    std::string before, after;
  };
  // In the first case column 0 holds 3, 7, 2, 7, 7, 1, 7 from the top. Removing all four marks in
  // one pass leaves 3, 2, 1 at the bottom, and the lone mark in column 4 goes too. No run forms,
  // so the score stays 0.
  const Case cases[] = {
      {"several marks in one column, together and apart",
       "3 . . . .\n"
       "7 . . . .\n"
       "2 . . . .\n"
       "7 . . . .\n"
       "7 . . . .\n"
       "1 . . . .\n"
       "7 . . . 7\n",
       "3 . . . .\n"
       "2 . . . .\n"
       "1 . . . .\n"},
      {"a mark in row 20 vanishes",
       "7 . .\n"
       "5 . .\n~\n",
       ". . .\n"
       "5 . .\n~\n"},
      {"a bubble in the top cell moves down to row 19",
       "4 . .\n~\n"
       "7 . .\n",
       ". . .\n"
       "4 . .\n~\n"},
      {"a cell that shows nothing gets code 0", "[0/3] . .\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    StartGame(15);
    b = Board::FromText(c.before);
    s.GroupBase = 3;
    play.CheckForCombos();
    EXPECT_PRED_FORMAT2(SameBoard, b, Board::FromText(c.after));
    EXPECT_EQ(s.Score, 0);
    EXPECT_EQ(s.GroupBase, 3);
  }
}

// The host must be shown the score exactly once per pass, whether it changed or not. A stored -5
// is shown unchanged, and a row of three 6 at difficulty 15 adds one increment of 20 to a score of
// 0.
TEST_F(MatchPass, EveryPassHandsTheScoreToTheWindowOnce) {
  struct Case {
    int32_t score;
    std::string board;
    int32_t shown;
  };
  const Case cases[] = {
      {0, "", 0},
      {20, "", 20},
      {0, "6 6 6\n", 20},
      {-5, "", -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.board);
    StartGame(15);
    // Clears what the host recorded during StartGame, so shows counts only this pass.
    host.Reset();
    s.Score = c.score;
    b = Board::FromText(c.board);
    play.CheckForCombos();
    EXPECT_EQ(host.shownScore, c.shown);
    EXPECT_EQ(host.shows, 1);
  }
}

// INT32_MAX - 5 plus one increment of 20 is clamped to INT32_MAX instead of wrapping negative. A
// further row of nine, seven increments, keeps it there.
TEST_F(MatchPass, ScoreStopsAtTheLargest32BitValue) {
  StartGame(15);
  s.Score = INT32_MAX - 5;
  b = Board::FromText("6 6 6\n");
  play.CheckForCombos();
  EXPECT_EQ(s.Score, INT32_MAX);
  EXPECT_EQ(host.shownScore, INT32_MAX);
  b = Board::FromText("5 5 5 5 5 5 5 5 5\n");
  play.CheckForCombos();
  EXPECT_EQ(s.Score, INT32_MAX);
}

using Cascade = PlayFixture;

TEST_F(Cascade, EachLinkOfAChainScoresAndTheTimerSwitchesItselfOffAfterAQuietPass) {
  StartGame(15);
  b = Board::FromText(
      ". . 2\n"
      ". . 4\n"
      ". . 4\n"
      "2 2 4\n");
  play.CheckForCombos();  // the landing's pass
  // cascadeOn is set directly, as a landing would leave it, so that the timer's switching itself
  // off can be seen.
  host.cascadeOn = true;
  EXPECT_EQ(s.Score, 20);

  // Trace: the landing pass marked the three 4s in column 2 for 20. This tick removes them, and
  // the 2 above falls to the bottom to complete 2 2 2. That row is marked in the same pass for
  // another 20, so the timer stays on.
  play.tmrCheckForMoreCombos_Timer();
  EXPECT_PRED_FORMAT2(SameBoard, b, Board::FromText("7 7 7\n"));
  EXPECT_EQ(s.Score, 40);
  EXPECT_TRUE(host.cascadeOn);

  // The next tick removes that row, finds no run on the empty board and switches the timer off
  // without adding score.
  play.tmrCheckForMoreCombos_Timer();
  EXPECT_TRUE(BoardIsEmpty());
  EXPECT_EQ(s.Score, 40);
  EXPECT_FALSE(host.cascadeOn);
}

// A pass that marks nothing switches the timer off at once and leaves the board as it was.
TEST_F(Cascade, APassOverAQuietBoardSwitchesTheTimerOff) {
  StartGame(15);
  b = Board::FromText("1 2 1\n");
  host.cascadeOn = true;
  play.tmrCheckForMoreCombos_Timer();
  EXPECT_FALSE(host.cascadeOn);
  EXPECT_PRED_FORMAT2(SameBoard, b, Board::FromText("1 2 1\n"));
}

}  // namespace
}  // namespace zimo::test
