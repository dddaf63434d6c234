/*
 * Checks the fall step, Play::DropBubbles, against board pictures, and how GroupBase and Landed
 * change with it. Each call moves every floating part of the board down one row. In every case
 * here Landed comes back true exactly when nothing moved. The first test runs a table of single
 * steps on the fixture's board b and state s. The second calls the step again and again to show
 * that a gap between two falling bubbles closes only once the lower one comes to rest.
 */
#include "tests/core/play_fixture.h"

namespace zimo::test {
namespace {

// Column 0 standing full to the top, as board rows; its colours alternate, so it holds no run.
const std::string kFullColumn0 = Stack(kRows, "2", "1");
// The same column with its top cell empty.
const std::string kColumn0BelowTop = "~\n" + Stack(kRows - 1, "2", "1");

// One single-step case: the board before and after, GroupBase before and after, and the Landed
// value the step must leave.
struct FallCase {
  const char* rule;
  std::string before, after;
  int16_t groupBaseBefore, groupBaseAfter;
  bool landed;
};

using FallStep = PlayFixture;

TEST_F(FallStep, MovesEveryFloatingPartDownOneRowAndKeepsGroupBaseOnItsBubble) {
  // Worked examples from the table. GroupBase 1 sits on the 1 in row 1 of column 0 with an empty
  // row 0 below, so that bubble and GroupBase both go down to 0. In the last case GroupBase 3
  // marks the upper of two falling bubbles; it drops to row 2 while GroupBase stays 3. On the
  // empty board GroupBase sinks from 104 to 103 with no bubble under it.
  const FallCase cases[] = {
      {"an empty board is a landing; GroupBase still sinks", "", "", 104, 103, true},
      {"a full column does not move", kFullColumn0, kFullColumn0, 0, 0, true},
      {"a column whose only gap is its top cell does not move",
       kColumn0BelowTop, kColumn0BelowTop, 0, 0, true},
      {"a gap with nothing above it moves nothing",
       ". . . . . . . . .\n"
       "1 . . . . . . . .\n",
       ". . . . . . . . .\n"
       "1 . . . . . . . .\n", 0, 0, true},
      {"cell 188 moves to 187 and is emptied",
       ". . . . . . . . 6\n~\n",
       ". . . . . . . . .\n"
       ". . . . . . . . 6\n~\n", 0, 0, false},
      {"several columns move in one step",
       ". 3 . . . 4 . . .\n"
       ". . . . . . . . .\n"
       ". . . . . 1 . . .\n",
       ". . . . . . . . .\n"
       ". 3 . . . 4 . . .\n"
       ". . . . . 1 . . .\n", 0, 0, false},
      {"the floating part moves as a block, its gaps included",
       "5 . .\n"
       "4 . .\n"
       ". . .\n"
       "3 . .\n"
       ". . .\n"
       "2 . .\n"
       "1 . .\n",
       ". . .\n"
       "5 . .\n"
       "4 . .\n"
       ". . .\n"
       "3 . .\n"
       "2 . .\n"
       "1 . .\n", 0, 0, false},
      {"white bubbles fall and hold up what stands on them",
       ". 3 . .\n"
       ". 7 . .\n"
       "2 . . .\n"
       "7 . . .\n",
       ". . . .\n"
       ". 3 . .\n"
       "2 7 . .\n"
       "7 . . .\n", 0, 0, false},
      {"a cell that shows a bubble with code 0 is a gap and is filled from above",
       "4 . .\n"
       "[3/0] . .\n",
       ". . .\n"
       "4 . .\n", 0, 0, false},
      {"a cell that shows nothing with a code is no gap",
       "4 . .\n"
       "[0/3] . .\n",
       "4 . .\n"
       "[0/3] . .\n", 0, 0, true},
      {"GroupBase in row 0 of column 1 stays whatever cell 20 holds", "", "", 21, 21, true},
      {"GroupBase on a resting bubble stays",
       "1 . .\n"
       "2 . .\n",
       "1 . .\n"
       "2 . .\n", 1, 1, true},
      {"GroupBase goes down with a group over a gap",
       "1 . .\n"
       ". . .\n",
       ". . .\n"
       "1 . .\n", 1, 0, false},
      {"GroupBase on a bubble resting on a falling bubble stays while both fall",
       "1 . .\n"
       "2 . .\n"
       ". . .\n"
       ". . .\n",
       ". . .\n"
       "1 . .\n"
       "2 . .\n"
       ". . .\n", 3, 3, false},
  };
  for (const FallCase& c : cases) {
    SCOPED_TRACE(c.rule);
    b = Board::FromText(c.before);
    s.GroupBase = c.groupBaseBefore;
    // Landed starts as the opposite of the expected value, so each case proves the step writes it
    // rather than leaving it as it was.
    s.Landed = !c.landed;
    play.DropBubbles();
    EXPECT_PRED_FORMAT2(SameBoard, b, Board::FromText(c.after));
    EXPECT_EQ(s.GroupBase, c.groupBaseAfter);
    EXPECT_EQ(s.Landed, c.landed);
  }
}

// The column holds 4, gap, 3, gap, 2, 1 from top to bottom and needs two moving steps. The first
// moves 4 and 3 together and keeps their one-row gap. The second moves only 4, because 3 now rests
// on 2.
TEST_F(FallStep, AGapBetweenTwoFallingBubblesKeepsItsSizeUntilTheLowerOneRests) {
  b = Board::FromText(
      "4 . .\n"
      ". . .\n"
      "3 . .\n"
      ". . .\n"
      "2 . .\n"
      "1 . .\n");
  const char* steps[] = {
      ". . .\n"
      "4 . .\n"
      ". . .\n"
      "3 . .\n"
      "2 . .\n"
      "1 . .\n",
      ". . .\n"
      ". . .\n"
      "4 . .\n"
      "3 . .\n"
      "2 . .\n"
      "1 . .\n",
  };
  // Both moving steps must leave Landed false.
  for (const char* after : steps) {
    play.DropBubbles();
    EXPECT_PRED_FORMAT2(SameBoard, b, Board::FromText(after));
    EXPECT_FALSE(s.Landed);
  }
  // A third step finds nothing floating, so the board keeps the second picture and Landed turns
  // true.
  play.DropBubbles();
  EXPECT_PRED_FORMAT2(SameBoard, b, Board::FromText(steps[1]));
  EXPECT_TRUE(s.Landed);
}

}  // namespace
}  // namespace zimo::test
