#include "game/board.h"
#include "game/play.h"

#include <gtest/gtest.h>

namespace zimo {
namespace {

TEST(BoardIndex, ColumnAndRowFollowFromTheIndex) {
  EXPECT_EQ(ColumnOf(20), 0);
  EXPECT_EQ(RowOf(20), 20);
  EXPECT_EQ(ColumnOf(21), 1);
  EXPECT_EQ(RowOf(21), 0);
  EXPECT_EQ(ColumnOf(188), 8);
  EXPECT_EQ(RowOf(188), 20);
  EXPECT_EQ(TopCell(4), kEntryCell);
  EXPECT_EQ(TopCell(8), 188);
}

TEST(BoardIndex, CellsTwentyAndTwentyOneLieInDifferentColumns) {
  EXPECT_FALSE(SameColumn(20, 21));
  EXPECT_TRUE(SameColumn(0, 20));
  EXPECT_TRUE(SameColumn(168, 188));
  EXPECT_FALSE(SameColumn(167, 168));
}

TEST(BoardText, RoundTripsBothHalves) {
  Board b = Board::FromText("1 . [7/3] . . . . . 6\n");
  EXPECT_EQ(b[0].code, 1);
  EXPECT_EQ(b[42].picture, kMarked);
  EXPECT_EQ(b[42].code, kOrange);
  EXPECT_EQ(b[168].code, kBlue);
  EXPECT_EQ(Board::FromText(b.ToText()).ToText(), b.ToText());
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
}  // namespace zimo
