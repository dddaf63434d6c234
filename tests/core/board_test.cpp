#include "core/board.h"
#include "core/play.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/support/boards.h"

namespace zimo::test {
namespace {

TEST(BoardIndex, ColumnRowAndColumnTopFollowFromTheIndex) {
  struct Case {
    int index;
    int16_t column, row;
  };
  const Case cases[] = {{0, 0, 0}, {20, 0, 20}, {21, 1, 0}, {kEntryCell, 4, 20}, {188, 8, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(ColumnOf(c.index), c.column);
    EXPECT_EQ(RowOf(c.index), c.row);
    if (c.row == kRows - 1) {
      EXPECT_EQ(TopCell(c.column), c.index);
    }
  }
  // Neighbouring indexes across a column's end are no neighbours on the board.
  const struct {
    int a, b;
    bool same;
  } pairs[] = {{20, 21, false}, {0, 20, true}, {168, 188, true}, {167, 168, false}};
  for (const auto& p : pairs) EXPECT_EQ(SameColumn(p.a, p.b), p.same) << p.a << "," << p.b;
}

TEST(BoardText, RoundTripsBothHalves) {
  Board b = Board::FromText("1 . [7/3] . . . . . 6\n");
  EXPECT_EQ(b[0].code, 1);
  EXPECT_EQ(b[42].picture, kMarked);
  EXPECT_EQ(b[42].code, kOrange);
  EXPECT_EQ(b[168].code, kBlue);
  EXPECT_PRED_FORMAT2(SameBoard, Board::FromText(b.ToText()), b);
}

TEST(BoardText, AGapLineStandsForTheEmptyRowsThatMakeTwentyOne) {
  struct Case {
    const char* text;
    int cell;  // the one cell that holds code 1, or -1 for none
  };
  const Case cases[] = {
      {"1\n~\n", 20},                 // rows written at the top
      {"~\n1\n", 0},                  // at the bottom, as without the gap
      {". 1\n~\n.\n.\n", 41},         // in the middle: two rows below the gap
      {"~\n", -1},                     // nothing but the gap
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Board b = Board::FromText(c.text);
    for (int i = 0; i < kCells; ++i) ASSERT_EQ(b[i].code, i == c.cell ? 1 : 0) << i;
  }
  // A full board leaves the gap nothing to fill.
  const std::string full = Stack(kRows, "2", "1");
  EXPECT_PRED_FORMAT2(SameBoard, Board::FromText("~\n" + full), Board::FromText(full));
}

// A typo skipped would move every cell after it, so whatever is not a cell stops the test at
// once, naming the line and the character.
TEST(BoardText, AnythingThatIsNoCellThrowsNamingTheLineAndTheCharacter) {
  struct Case {
    std::string text;
    const char* says;
  };
  const Case cases[] = {
      {"1 . 2\n1 x 1\n", "board text line 2, \"1 x 1\": unknown character 'x' at position 3"},
      {"1 8 .\n", "line 1, \"1 8 .\": unknown character '8' at position 3"},
      {"1\t2\n", "line 1, \"1\t2\": unknown character code 9 at position 2"},
      {". [7/3]\n[7-3]\n", "line 2, \"[7-3]\": unknown character '-' at position 3"},
      {"[9/3]\n", "line 1, \"[9/3]\": unknown character '9' at position 2"},
      {"[7/3\n", "line 1, \"[7/3\": a cell in brackets left open"},
      {"~ 1\n", "line 1, \"~ 1\": unknown character '1' at position 3"},
      {"~\n1\n~\n", "line 3, \"~\": a second \"~\" line"},
      {". . . . . . . . . 1\n", "line 1, \". . . . . . . . . 1\": more than 9 cells"},
      {Stack(kRows + 1, "1", "2"), "line 22, \"1\": more than 21 rows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      Board::FromText(c.text);
      ADD_FAILURE() << "read without complaint";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  // Spaces, blank lines and a missing last line end are no typos.
  EXPECT_PRED_FORMAT2(SameBoard, Board::FromText("\n1  2\n\n3"), Board::FromText("1 2\n3 .\n"));
}

// Boards are equal only when both halves of every cell are; a difference in one half of one
// cell is named by its column and row.
TEST(BoardCompare, ADifferenceInEitherHalfOfOneCellIsNamedByColumnAndRow) {
  const Board expected = Board::FromText("~\n. . 7\n");
  for (const char* actual : {"~\n. . [7/3]\n", "~\n. . [3/7]\n"}) {
    SCOPED_TRACE(actual);
    const Board b = Board::FromText(actual);
    EXPECT_FALSE(b == expected);
    const ::testing::AssertionResult same = SameBoard("b", "expected", b, expected);
    ASSERT_FALSE(same);
    EXPECT_NE(std::string(same.message()).find("in 1 cell: column 2 row 0 is " + CellText(b[42]) + ", not 7"),
              std::string::npos)
        << same.message();
  }
  EXPECT_TRUE(SameBoard("b", "expected", expected, Board::FromText("~\n. . [7/7]\n")));
}

TEST(ResetBoardAndPlay, EmptiesAFullBoardAndResetsThePlay) {
  Board b;
  for (int i = 0; i < kCells; ++i) b[i] = Cell{kRed, kMarked};
  PlayState s;
  s.Difficulty = 7;
  s.GameEnd = true;
  s.Score = 999;
  s.TargetColumn = 8;
  s.GroupSize = 3;
  s.GroupBase = 3;
  s.RotateRequested = true;
  s.DropRequested = true;
  s.FallCounter = 5;
  s.FirstColor = 2;
  s.SecondColor = 3;
  ResetBoardAndPlay(b, s);
  for (int i = 0; i < kCells; ++i) ASSERT_EQ(b[i], Cell{}) << i;
  EXPECT_EQ(s.TargetColumn, 4);
  EXPECT_EQ(s.GroupSize, 0);
  EXPECT_EQ(s.GroupBase, 104);
  EXPECT_EQ(s.Score, 0);
  EXPECT_FALSE(s.GameEnd);
  EXPECT_FALSE(s.RotateRequested);
  EXPECT_EQ(s.FallCounter, 0);
  EXPECT_EQ(s.FirstColor, 0);
  EXPECT_EQ(s.SecondColor, 0);
  // Left alone: the speed and a pending Down press.
  EXPECT_EQ(s.Difficulty, 7);
  EXPECT_TRUE(s.DropRequested);
}

}  // namespace
}  // namespace zimo::test
