/*
 * Checks the game's tick: when fall steps come for each difficulty, how Down and marked cells
 * change that timing, how bubbles spawn into a group of up to three with colours drawn from the
 * host, and when game over is called. Each test starts a game on the fixture's board b and state
 * s, and sometimes sets the board from text or sets counters directly. It then advances with Ticks
 * and checks the cells, the group fields, and the host's counts of random draws, cascade-timer
 * switches and game overs. A run of three shows as 7s in the board text once marked. The tests
 * call tmrCheckForMoreCombos_Timer by hand to end the wait for its removal.
 */
#include <string>

#include "tests/core/play_fixture.h"

namespace zimo::test {
namespace {

// Column 0 standing full from the top down to row 2, as board rows; its colours alternate,
// so it holds no run of three. Rows 1 and 0 are written after it.
const std::string kColumn0Rows20To2 = Stack(kRows - 2, "1", "2");

using FallTiming = PlayFixture;

// For d=15, ticks 1 to 15 leave the board empty. Tick 16 is the first fall step, and since nothing
// can move it is a landing that brings the first bubble into column 4. Tick 31 is the next step:
// the bubble moves down one cell and the second bubble enters above it.
TEST_F(FallTiming, FirstFallStepComesAtTickDifficultyPlusOneThenEveryDifficultyTicks) {
  for (int16_t d : {60, 30, 15, 7}) {
    SCOPED_TRACE(d);
    StartGame(d);
    Ticks(d);
    EXPECT_TRUE(BoardIsEmpty());
    EXPECT_EQ(s.GroupSize, 0);

    Ticks(1);  // an empty board moves nothing: a landing, and the first bubble enters
    EXPECT_GE(b[kEntryCell].code, 1);
    EXPECT_LE(b[kEntryCell].code, 6);
    EXPECT_EQ(b[kEntryCell].picture, b[kEntryCell].code);
    EXPECT_EQ(s.GroupSize, 1);
    EXPECT_EQ(s.GroupBase, kEntryCell);
    EXPECT_EQ(s.TargetColumn, 4);

    Ticks(d - 1);
    EXPECT_TRUE(b.ShowsNothing(kEntryCell - 1));
    Ticks(1);
    EXPECT_FALSE(b.ShowsNothing(kEntryCell - 1));
    EXPECT_FALSE(b.ShowsNothing(kEntryCell));  // the second bubble
    EXPECT_EQ(s.GroupSize, 2);
  }
}

// At difficulty 15 the first bubble comes at tick 16, and three ticks later the count is part way
// through. The Down step moves the bubble to cell 103 at once, and the next natural step comes 15
// ticks after it, not at the tick first scheduled.
TEST_F(FallTiming, DownGivesOneFallStepAtTheNextTickAndRestartsTheCount) {
  StartGame(15);
  Ticks(16 + 3);
  s.DropRequested = true;
  Ticks(1);
  EXPECT_FALSE(s.DropRequested);
  EXPECT_FALSE(b.ShowsNothing(103));
  EXPECT_TRUE(b.ShowsNothing(102));
  Ticks(14);
  EXPECT_TRUE(b.ShowsNothing(102));
  Ticks(1);
  EXPECT_FALSE(b.ShowsNothing(102));
}

// StartGame keeps a Down pressed beforehand. The very first tick is then a landing on the empty
// board and brings a bubble, where difficulty 60 would otherwise wait 61 ticks.
TEST_F(FallTiming, DownPressedBeforeTheGameMakesTheFirstTickAFallStep) {
  s.DropRequested = true;
  StartGame(60);
  Ticks(1);
  EXPECT_FALSE(b.ShowsNothing(kEntryCell));
  EXPECT_EQ(s.GroupSize, 1);
}

// While the marked cell stands, the tick clears Down without acting on it, the counter stays at 5,
// the board does not change, and no colour is drawn.
TEST_F(FallTiming, MarkedCellsFreezeTheCounterSwallowDownAndStopSpawns) {
  StartGame(15);
  b = Board::FromText("7 . . . . . . . .\n");
  const Board before = b;
  s.FallCounter = 5;
  s.DropRequested = true;
  Ticks(1);
  EXPECT_FALSE(s.DropRequested);
  EXPECT_EQ(s.FallCounter, 5);
  Ticks(40);
  EXPECT_EQ(s.FallCounter, 5);
  EXPECT_PRED_FORMAT2(SameBoard, b, before);
  EXPECT_EQ(host.rndCalls, 0);
}

// With the counter already at the difficulty, the step is due on this tick: the empty row in
// column 0 closes and the marked cell drops one row. After that the counter sits at 0 for as long
// as the mark remains.
TEST_F(FallTiming, AStepAlreadyDueComesWhileCellsAreMarkedAndTheCounterThenStaysZero) {
  StartGame(15);
  b = Board::FromText("~\n"
                      ". . 1\n"
                      ". . .\n"
                      "7 . .\n");
  s.FallCounter = 15;
  Ticks(1);
  EXPECT_PRED_FORMAT2(SameBoard, b, Board::FromText("~\n"
                                                    ". . 1\n"
                                                    "7 . .\n"));
  EXPECT_EQ(s.FallCounter, 0);
  Ticks(20);
  EXPECT_EQ(s.FallCounter, 0);
  EXPECT_PRED_FORMAT2(SameBoard, b, Board::FromText("~\n"
                                                    ". . 1\n"
                                                    "7 . .\n"));
}

using Spawning = PlayFixture;

// At difficulty 7 a step comes every 7 ticks. Each of the next two steps moves the group down one
// cell and spawns above it, and the fourth step only falls. The loop is capped at 1000 ticks so
// that a group that never lands cannot hang the test. After the landing, cells 126 to 128 hold
// colours 1 to 3, and a fresh group of one starts at the entry cell in column 4.
TEST_F(Spawning, GroupSizeCountsOneTwoThreeAndStaysUntilTheNextLanding) {
  StartGame(7);
  host.QueueColors({1, 2, 3});
  Ticks(8);
  EXPECT_EQ(b[kEntryCell], (Cell{1, 1}));
  EXPECT_EQ(s.GroupSize, 1);

  s.TargetColumn = 6;
  Ticks(2);  // one column per tick
  EXPECT_EQ(s.GroupBase, 146);
  EXPECT_EQ(b[146], (Cell{1, 1}));
  EXPECT_TRUE(b.ShowsNothing(kEntryCell));

  Ticks(5);
  EXPECT_PRED_FORMAT2(SameBoard, b, Board::FromText(". . . . . . 2\n"
                                                    ". . . . . . 1\n"
                                                    "~\n"));
  EXPECT_EQ(s.GroupSize, 2);
  EXPECT_EQ(s.GroupBase, 145);

  Ticks(7);
  EXPECT_PRED_FORMAT2(SameBoard, b, Board::FromText(". . . . . . 3\n"
                                                    ". . . . . . 2\n"
                                                    ". . . . . . 1\n"
                                                    "~\n"));
  EXPECT_EQ(s.GroupSize, 3);
  EXPECT_EQ(s.GroupBase, 144);

  Ticks(7);  // a fourth step spawns nothing
  EXPECT_PRED_FORMAT2(SameBoard, b, Board::FromText(". . . . . . .\n"
                                                    ". . . . . . 3\n"
                                                    ". . . . . . 2\n"
                                                    ". . . . . . 1\n"
                                                    "~\n"));
  EXPECT_EQ(s.GroupSize, 3);
  EXPECT_EQ(host.rndCalls, 3);

  int ticks = 0;
  while (s.GroupSize == 3 && ticks < 1000) Ticks(1), ++ticks;
  EXPECT_EQ(b[126], (Cell{1, 1}));
  EXPECT_EQ(b[127], (Cell{2, 2}));
  EXPECT_EQ(b[128], (Cell{3, 3}));
  EXPECT_EQ(s.GroupSize, 1);
  EXPECT_EQ(s.GroupBase, kEntryCell);
  EXPECT_EQ(s.TargetColumn, 4);
  EXPECT_FALSE(b.ShowsNothing(kEntryCell));
}

// Cell 82 is the column-3 cell the group fell into. The second bubble appears at the top of column
// 0, the target column, not above the group.
TEST_F(Spawning, LaterBubblesEnterTheTargetColumnWhereverTheGroupIs) {
  StartGame(7);
  host.QueueColors({1, 2});
  Ticks(8 + 6);
  s.TargetColumn = 0;
  Ticks(1);  // the group moves one column, falls, and the second bubble enters column 0
  EXPECT_EQ(s.GroupBase, 82);
  EXPECT_EQ(b[82], (Cell{1, 1}));
  EXPECT_EQ(b[TopCell(0)], (Cell{2, 2}));
  // Only the cell beside the lowest bubble is tested: moving into column 0, the group's
  // empty upper cell overwrites the second bubble, which is lost.
  Ticks(3);
  // Cell 19 is column 0's cell just below its top cell.
  EXPECT_EQ(s.GroupBase, 19);
  EXPECT_PRED_FORMAT2(SameBoard, b, Board::FromText(".\n"
                                                    "1\n"
                                                    "~\n"));
}

// The landing marks 1 1 1, scores 20 and switches the cascade timer on. It resets the group to one
// at the entry cell without drawing a colour.
TEST_F(Spawning, ALandingThatMarksSpawnsNothingUntilTheBoardIsAtRest) {
  StartGame(15);
  b = Board::FromText("1 1 1 . . . . . .\n");
  s.FallCounter = 15;
  Ticks(1);
  EXPECT_PRED_FORMAT2(SameBoard, b, Board::FromText("7 7 7 . . . . . .\n"));
  EXPECT_EQ(s.Score, 20);
  EXPECT_EQ(host.shownScore, 20);
  EXPECT_TRUE(host.cascadeOn);
  EXPECT_EQ(s.GroupSize, 1);
  EXPECT_EQ(s.GroupBase, kEntryCell);
  EXPECT_EQ(host.rndCalls, 0);

  // The counter then sits at 1 while marks stand, so 30 ticks bring no step.
  Ticks(30);
  EXPECT_EQ(s.FallCounter, 1);
  EXPECT_EQ(host.rndCalls, 0);

  // Firing the timer by hand removes the marks. From a counter of 1, fourteen ticks are not
  // enough, and the fifteenth is the step.
  play.tmrCheckForMoreCombos_Timer();
  EXPECT_TRUE(BoardIsEmpty());
  EXPECT_FALSE(host.cascadeOn);
  Ticks(14);
  EXPECT_TRUE(BoardIsEmpty());
  Ticks(1);  // the board is at rest: this fall step is a landing and brings the first bubble
  EXPECT_FALSE(b.ShowsNothing(kEntryCell));
  // The second switch-on comes from the landing that brings the bubble, which shows the timer is
  // switched on at every landing.
  EXPECT_EQ(host.cascadeSwitchOns, 2);
}

// The timer is still on from the first game's landing, so the second game's landing leaves it
// alone and the count stays at 1.
TEST_F(Spawning, CascadeTimerIsSwitchedOnAtEveryLandingButARunningOneIsLeftAlone) {
  StartGame(7);
  Ticks(8);  // a landing that marks nothing
  EXPECT_TRUE(host.cascadeOn);
  EXPECT_EQ(host.cascadeSwitchOns, 1);
  StartGame(7);
  Ticks(8);
  EXPECT_EQ(host.cascadeSwitchOns, 1);
}

// The table shows the rule. With FirstColor 0 the draw becomes FirstColor, and with SecondColor 0
// it becomes SecondColor, even if it equals the first. Otherwise a draw equal to both is drawn
// again until it differs: {3,3} with draws 3, 3, 5 gives 5 after three calls. Both colours are
// then cleared to 0. With GroupSize 2 the bubble enters at the top of column 6, cell 146.
TEST_F(Spawning, ColourCycleRedrawsOnlyAThirdColourEqualToBothEarlierOnes) {
  struct Case {
    int16_t first, second;
    std::initializer_list<int> draws;
    uint8_t colour;
    int calls;
    int16_t firstAfter, secondAfter;
  };
  const Case cases[] = {
      {0, 0, {3}, 3, 1, 3, 0},
      {3, 0, {3}, 3, 1, 3, 3},  // the second of a cycle may repeat the first
      {3, 3, {3, 3, 5}, 5, 3, 0, 0},
      {3, 5, {3}, 3, 1, 0, 0},
      {3, 5, {5}, 5, 1, 0, 0},
      {6, 6, {6, 1}, 1, 2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << "," << c.second);
    StartGame(15);
    host.Reset();
    host.QueueColors(c.draws);
    s.FirstColor = c.first;
    s.SecondColor = c.second;
    s.GroupSize = 2;
    s.GroupBase = 40;
    s.TargetColumn = 6;
    play.SpawnBubble();
    EXPECT_EQ(b[146], (Cell{c.colour, c.colour}));
    EXPECT_EQ(host.rndCalls, c.calls);
    EXPECT_EQ(s.FirstColor, c.firstAfter);
    EXPECT_EQ(s.SecondColor, c.secondAfter);
    EXPECT_EQ(s.GroupBase, 40);  // later spawns leave the group where it is
  }
}

// Worked values: 1/6 gives 1+1=2, 0.5 gives 1+3=4, and 0.9999999999 gives 1+5=6 because its whole
// part stays 5.
TEST_F(Spawning, ColourIsOnePlusTheWholePartOfSixTimesTheDraw) {
  const std::pair<double, uint8_t> cases[] = {
      {0.0, 1}, {0.1666, 1}, {1.0 / 6.0, 2}, {0.5, 4}, {0.8334, 6}, {0.9999999999, 6}};
  for (auto [r, colour] : cases) {
    SCOPED_TRACE(r);
    StartGame(15);
    host.QueueRandoms({r});
    s.GroupSize = 1;
    play.SpawnBubble();
    EXPECT_EQ(b[kEntryCell], (Cell{colour, colour}));
  }
}

// Column 4 is full with a 3 on top. The spawn still draws 5, records it as FirstColor and moves
// GroupBase to the entry cell, but the cell keeps its 3.
TEST_F(Spawning, ASpawnIntoAnOccupiedTopCellStillDrawsAndCounts) {
  StartGame(15);
  b = Board::FromText(". . . . 3\n" + Stack(kRows - 1, ". . . . 1", ". . . . 2"));
  host.QueueColors({5});
  s.GroupSize = 1;
  s.GroupBase = 30;
  play.SpawnBubble();
  EXPECT_EQ(b[kEntryCell], (Cell{3, 3}));
  EXPECT_EQ(s.FirstColor, 5);
  EXPECT_EQ(s.GroupBase, kEntryCell);
  EXPECT_EQ(host.rndCalls, 1);
}

// The entry cell is emptied before each spawn, so the code read there is always the colour just
// drawn.
TEST_F(Spawning, NoCycleOfThreeSpawnsIsAllOneColour) {
  StartGame(15);
  s.GroupSize = 2;
  for (int cycle = 0; cycle < 20000; ++cycle) {
    uint8_t colours[3];
    for (uint8_t& c : colours) {
      b.Empty(kEntryCell);
      play.SpawnBubble();
      c = b[kEntryCell].code;
    }
    ASSERT_FALSE(colours[0] == colours[1] && colours[1] == colours[2]) << cycle;
  }
}

using GameOver = PlayFixture;

// Columns 0 and 8 are both full with alternating colours, so no run is marked. The due landing
// calls game over once, not once per column. It also resets the group without a bubble, and 100
// more ticks call it no more.
TEST_F(GameOver, SeveralFullColumnsAtALandingCallGameOverOnce) {
  StartGame(15);
  b = Board::FromText(Stack(kRows, "1 . . . . . . . 1", "2 . . . . . . . 2"));
  s.FallCounter = 15;
  Ticks(1);
  EXPECT_EQ(host.gameOvers, 1);
  EXPECT_TRUE(s.GameEnd);
  EXPECT_EQ(s.GroupSize, 1);
  EXPECT_EQ(s.TargetColumn, 4);
  EXPECT_EQ(s.GroupBase, kEntryCell);
  EXPECT_TRUE(b.ShowsNothing(kEntryCell));
  EXPECT_EQ(host.rndCalls, 0);
  Ticks(100);
  EXPECT_EQ(host.gameOvers, 1);
}

// In both boards column 0 is full while a run of 3s is marked, so the landing holds game over
// back. Once the timer removes the run, column 0 is still full, and the next landing 15 ticks
// later calls game over.
TEST_F(GameOver, AnyMarkedCellHoldsGameOverBackUntilTheCascadeEnds) {
  const std::string boards[] = {
      kColumn0Rows20To2 +
          "2 . . . .\n"
          "1 . 3 3 3\n",
      // the marked run lies in the top row itself
      "1 . 3 3 3\n" + Stack(kRows - 1, "1 . 1 2 1", "2 . 2 1 2"),
  };
  for (const std::string& board : boards) {
    StartGame(15);
    host.Reset();
    b = Board::FromText(board);
    s.FallCounter = 15;
    Ticks(1);
    EXPECT_EQ(host.gameOvers, 0);
    EXPECT_GE(b.FirstMarked(), 0);
    play.tmrCheckForMoreCombos_Timer();
    Ticks(15);
    EXPECT_EQ(host.gameOvers, 1);
  }
}

// The game is ended by hand, yet the due step still moves the 5 in column 3 down into the bottom
// row, where it makes 5 5 5.
TEST_F(GameOver, AnEndedGameGoesOnFallingAndScoringWithoutSpawnOrGameOver) {
  StartGame(7);
  b = Board::FromText(kColumn0Rows20To2 +
                      "2 . . 5\n"
                      "1 5 5 .\n");
  s.GameEnd = true;
  s.FallCounter = 7;
  Ticks(1);
  EXPECT_PRED_FORMAT2(SameBoard, b, Board::FromText(kColumn0Rows20To2 +
                                                    "2 . . .\n"
                                                    "1 5 5 5\n"));
  Ticks(7);  // landing: the run is marked and scored
  EXPECT_EQ(s.Score, 40);
  play.tmrCheckForMoreCombos_Timer();
  // On this landing column 0 is full, but the game has already ended, so game over is not called
  // again and no colour is drawn. The group is still reset to the entry cell.
  Ticks(7);  // landing with a full column and nothing marked
  EXPECT_EQ(host.gameOvers, 0);
  EXPECT_EQ(host.rndCalls, 0);
  EXPECT_PRED_FORMAT2(SameBoard, b, Board::FromText(kColumn0Rows20To2 +
                                                    "2\n"
                                                    "1\n"));
  EXPECT_EQ(s.GroupSize, 1);
  EXPECT_EQ(s.GroupBase, kEntryCell);
}

}  // namespace
}  // namespace zimo::test
