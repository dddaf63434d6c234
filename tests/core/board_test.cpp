#include "game/board.h"
#include "game/play.h"

#include <gtest/gtest.h>

#include <string>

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
  EXPECT_EQ(Board::FromText(b.ToText()).ToText(), b.ToText());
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
  std::string full;
  for (int row = 0; row < kRows; ++row) full += row % 2 ? "1\n" : "2\n";
  EXPECT_EQ(Board::FromText("~\n" + full).ToText(), Board::FromText(full).ToText());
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
