/*
 * Checks Play::MoveAndRotate. Each call moves the falling group one column toward TargetColumn and
 * then, when RotateRequested is set, rotates the group's colours upward inside its column. Cells
 * are numbered 21 to a column, so GroupBase 84 in column 4 becomes 63 in column 3. Only the cell
 * beside the group's lowest cell is tested; when it is taken the group stays and the target steps
 * one column back toward it. The last test drives whole game ticks to build a group whose cells
 * run past cell 188.
 */
#include "tests/core/play_fixture.h"

namespace zimo::test {
namespace {

// One case: the board and the group's state before the call (GroupBase, GroupSize, TargetColumn,
// RotateRequested), then the board, GroupBase and TargetColumn after it.
struct MoveCase {
  const char* rule;
  std::string before;
  int16_t groupBase, groupSize, target;
  bool rotate;
  std::string after;
  int16_t groupBaseAfter, targetAfter;
};

using MoveAndRotate = PlayFixture;

TEST_F(MoveAndRotate, MovesOneColumnTowardTheTargetThenRotatesUpward) {
  // Worked example from the second case: the lowest cell is 84, column 4 row 0, and the target is
  // column 1. Cell 63 beside it holds a 6, so nothing moves and the target steps back from 1 to 2.
  // In the move-then-rotate case the group of 3 goes from 84 to 63 first, and its colours 3, 2, 1
  // then become 2, 1, 3 in column 3.
  const MoveCase cases[] = {
      {"a group of three moves one column as a whole",
       ". . . . 3 . . . .\n"
       ". . . . 2 . . . .\n"
       ". . . . 1 . . . .\n~\n",
       102, 3, 3, false,
       ". . . 3 . . . . .\n"
       ". . . 2 . . . . .\n"
       ". . . 1 . . . . .\n~\n",
       81, 3},
      {"a blocked lowest neighbour steps the target back toward the group",
       ". . . . 3 . . . .\n"
       ". . . . 2 . . . .\n"
       ". . . 6 1 . . . .\n",
       84, 3, 1, false,
       ". . . . 3 . . . .\n"
       ". . . . 2 . . . .\n"
       ". . . 6 1 . . . .\n",
       84, 2},
      {"blocked to the right, the target steps back left",
       ". . . . 1 5 . . .\n", 84, 1, 7, false,
       ". . . . 1 5 . . .\n", 84, 6},
      {"only the lowest neighbour is tested; a bubble beside an upper cell is overwritten",
       ". . . 6 3 . . . .\n"
       ". . . . 2 . . . .\n"
       ". . . . 1 . . . .\n",
       84, 3, 3, false,
       ". . . 3 . . . . .\n"
       ". . . 2 . . . . .\n"
       ". . . 1 . . . . .\n",
       63, 3},
      {"cell 188 does not move and the target stays",
       ". . . . . . . . 6\n~\n", 188, 1, 0, false,
       ". . . . . . . . 6\n~\n", 188, 0},
      {"cell 0 does not move and the target stays",
       "6 . . . . . . . .\n", 0, 1, 5, false,
       "6 . . . . . . . .\n", 0, 5},
      {"without a group only GroupBase moves",
       ". . . . 4 . . . .\n~\n", 104, 0, 3, true,
       ". . . . 4 . . . .\n~\n", 83, 3},
      {"a marked bubble in the entry cell travels along row 20 and stays marked",
       ". . . . 7 . . . .\n~\n", 104, 1, 5, true,
       ". . . . . 7 . . .\n~\n", 125, 5},
      {"past row 20 only the group's cells in its column move",
       ". . . 2 . . . . .\n"
       ". . . 1 . . . . .\n~\n"
       ". . . . 3 . . . .\n",
       82, 3, 2, false,
       ". . 2 . . . . . .\n"
       ". . 1 . . . . . .\n~\n"
       ". . . . 3 . . . .\n",
       61, 2},
      {"three colours rotate upward, the top one to the bottom",
       "3 . .\n"
       "2 . .\n"
       "1 . .\n", 0, 3, 0, true,
       "2 . .\n"
       "1 . .\n"
       "3 . .\n", 0, 0},
      {"two colours swap",
       "2 . .\n"
       "1 . .\n", 0, 2, 0, true,
       "1 . .\n"
       "2 . .\n", 0, 0},
      {"one colour stays", "5 . .\n", 0, 1, 0, true, "5 . .\n", 0, 0},
      {"a lone bubble under an empty group cell moves up into it",
       ". . .\n"
       "4 . .\n", 0, 2, 0, true,
       "4 . .\n"
       ". . .\n", 0, 0},
      {"the move comes first and the rotation acts in the new column",
       ". . . . 3 . . . .\n"
       ". . . . 2 . . . .\n"
       ". . . . 1 . . . .\n",
       84, 3, 3, true,
       ". . . 2 . . . . .\n"
       ". . . 1 . . . . .\n"
       ". . . 3 . . . . .\n",
       63, 3},
      {"the rotation runs at cell 188 too",
       ". . . . . . . . 2\n"
       ". . . . . . . . 1\n~\n", 187, 2, 8, true,
       ". . . . . . . . 1\n"
       ". . . . . . . . 2\n~\n", 187, 8},
      {"past cell 188 only the cells in the column rotate",
       ". . . . . . . . 2\n"
       ". . . . . . . . 1\n~\n"
       "5 . . . . . . . .\n", 187, 3, 8, true,
       ". . . . . . . . 1\n"
       ". . . . . . . . 2\n~\n"
       "5 . . . . . . . .\n", 187, 8},
      {"past row 20 the bottom of the next column keeps its bubble",
       ". . . 2 . . . . .\n"
       ". . . 1 . . . . .\n~\n"
       ". . . . 3 . . . .\n",
       82, 3, 3, true,
       ". . . 1 . . . . .\n"
       ". . . 2 . . . . .\n~\n"
       ". . . . 3 . . . .\n",
       82, 3},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.rule);
    b = Board::FromText(c.before);
    s.GroupBase = c.groupBase;
    s.GroupSize = c.groupSize;
    s.TargetColumn = c.target;
    s.RotateRequested = c.rotate;
    play.MoveAndRotate();
    EXPECT_PRED_FORMAT2(SameBoard, b, Board::FromText(c.after));
    EXPECT_EQ(s.GroupBase, c.groupBaseAfter);
    EXPECT_EQ(s.TargetColumn, c.targetAfter);
  }
}

// GroupBase runs 84, 63, 42, 21, one column per call, then stays at 21 once column 1 is reached.
// The fourth call checks that the group does not overshoot its target.
TEST_F(MoveAndRotate, TheGroupGlidesOneColumnPerTickAndStopsAtTheTarget) {
  b = Board::FromText(
      ". . . . 2 . . . .\n"
      ". . . . 1 . . . .\n");
  s.GroupBase = 84;
  s.GroupSize = 2;
  s.TargetColumn = 1;
  for (int16_t base : {63, 42, 21, 21}) {
    play.MoveAndRotate();
    EXPECT_EQ(s.GroupBase, base);
  }
  EXPECT_PRED_FORMAT2(SameBoard, b,
                      Board::FromText(". 2 . . . . . . .\n"
                                      ". 1 . . . . . . .\n"));
}

// With target 0 and cell 63 taken, the first call steps the target to 1 and the second to 2, next
// to the group. Once the obstacle is gone, the third call moves the group into column 3 and the
// target stays at 2 rather than going back to 0.
TEST_F(MoveAndRotate, ABlockedTargetComesBackOneColumnPerTickUntilTheWayIsFree) {
  b = Board::FromText(". . . 6 1 . . . .\n");
  s.GroupBase = 84;
  s.GroupSize = 1;
  s.TargetColumn = 0;
  play.MoveAndRotate();
  play.MoveAndRotate();
  EXPECT_EQ(s.TargetColumn, 2);
  b.Empty(63);  // e.g. a fall step has brought the group below the obstacle
  play.MoveAndRotate();
  EXPECT_EQ(s.GroupBase, 63);
  EXPECT_EQ(s.TargetColumn, 2);
}

// Column 8 stacked to row 18 and column 7 to row 19: the first bubble stops in cell 187 while
// the second falls down the empty column 0, so GroupSize reaches 3 with cells 187, 188, 189.
TEST_F(MoveAndRotate, AGroupStoppedBelowTheTopOfColumn8RotatesOnlyItsCellsOnTheBoard) {
  StartGame(7);
  b = Board::FromText(". . . . . . . 1 .\n" + Stack(kRows - 2, ". . . . . . . 2 1", ". . . . . . . 1 2"));
  // The host hands out colours 3, 4 and 5 to the entering bubbles in this order, which is why the
  // second bubble shows as Cell{4, 4} at the top of column 0.
  host.QueueColors({3, 4, 5});
  Ticks(8);  // landing: the first bubble enters cell 104
  s.TargetColumn = 8;
  Ticks(4);
  // Four ticks toward column 8 bring the first bubble to kLastCell, the top cell of column 8.
  EXPECT_EQ(s.GroupBase, kLastCell);
  Ticks(2);
  s.TargetColumn = 0;
  Ticks(1);  // cell 188 does not move sideways; it falls to 187 and the second bubble enters column 0
  EXPECT_EQ(s.GroupBase, 187);
  EXPECT_EQ(b[TopCell(0)], (Cell{4, 4}));
  Ticks(7);
  // GroupSize now counts three cells from GroupBase 187, so its third cell, 189, lies past column
  // 8. Landed is still false, so a rotation can still act.
  EXPECT_EQ(s.GroupSize, 3);
  EXPECT_EQ(s.GroupBase, 187);
  EXPECT_FALSE(s.Landed);

  // Only cells 187 and 188 lie in column 8, so the upward rotation of two colours swaps just
  // those. Every other cell must come out of the tick as it went in.
  Board expected = b;
  std::swap(expected[187], expected[188]);
  s.RotateRequested = true;
  Ticks(1);
  EXPECT_PRED_FORMAT2(SameBoard, b, expected);
}

}  // namespace
}  // namespace zimo::test
