/*
 * Checks the game window's layout, its state after load and the bookkeeping that StartGame resets,
 * all against a fake services object that records message boxes and random seeds. Geometry is
 * compared in twips through TwipsRect and CentredTwips, so the expected numbers are twips and not
 * pixels. Most tests build the window through the fixture's zimo() or BeginGame.
 * StartGameClearsWhateverTheLastGameLeft builds its own App for each case so that no earlier
 * game's state carries over. The key-code test and the menu-key test cover how Qt key events reach
 * the game's handlers.
 */
#include <QMenuBar>

#include "tests/ui/game_fixture.h"
#include "scores/high_score_window.h"

namespace zimo::test {
namespace {

// The cases trace a bottom-up, column-major index of 21 cells per column: index 0 is the bottom of
// column 0 at y 8550, and index 20 is its top at 8550 - 20*375 = 1050. Index 21 starts column 1 at
// x 975. Index 104 = 4*21 + 20 is the top of column 4, and 188 = 8*21 + 20 is the top of column 8
// at 600 + 8*375 = 3600.
TEST_F(GameWindowTest, CellsStandWhereTheirColumnAndRowPutThem) {
  struct Case {
    int index;
    QRect twips;
  } cases[] = {{0, {600, 8550, 375, 375}},   {20, {600, 1050, 375, 375}},
               {21, {975, 8550, 375, 375}},  {104, {2100, 1050, 375, 375}},
               {188, {3600, 1050, 375, 375}}};
  for (const Case& c : cases)
    EXPECT_EQ(BoardView::CellRect(c.index),
              TwipsRect(c.twips.x(), c.twips.y(), c.twips.width(), c.twips.height()))
        << c.index;
  // The client area is measured in pixels, unlike the cell rectangles above.
  EXPECT_EQ(zimo().client()->size(), QSize(305, 650));
}

TEST_F(GameWindowTest, CreatedHiddenWithOnlyTheCoverAndBothTimersOff) {
  FrmZimo& z = zimo();
  EXPECT_FALSE(z.isVisible());
  EXPECT_EQ(z.windowTitle(), QStringLiteral(" Zimo -- The Game"));
  EXPECT_EQ(Overlays(), kPlaying);
  EXPECT_FALSE(z.tmrGame().isActive());
  EXPECT_FALSE(z.tmrCheckForMoreCombos().isActive());
  // QTimer intervals are in milliseconds, so the game ticks every 10 ms and the combo check runs
  // every 250 ms.
  EXPECT_EQ(z.tmrGame().interval(), 10);
  EXPECT_EQ(z.tmrCheckForMoreCombos().interval(), 250);
  EXPECT_EQ(z.tmrWake().timerType(), Qt::PreciseTimer);
  EXPECT_FALSE(z.tmrWake().isActive()) << "nothing to wake for before a game";
  EXPECT_EQ(z.lblScore()->text(), QStringLiteral("0"));
  EXPECT_EQ(z.lblPause()->text(), QStringLiteral("PAUSED"));
  EXPECT_EQ(z.lblPause()->textFormat(), Qt::PlainText);
  EXPECT_EQ(z.lblScore()->textFormat(), Qt::PlainText);
  EXPECT_EQ(z.cmdContinue()->text(), QStringLiteral("Continue"));
  EXPECT_EQ(z.cmdNew()->text(), QStringLiteral("New Game?"));
  EXPECT_EQ(z.lblCover()->geometry(), TwipsRect(585, 1035, 3420, 7920));
  EXPECT_EQ(z.lblBlock()->geometry(), TwipsRect(585, 1035, 3420, 7920));
  EXPECT_EQ(z.cmdContinue()->geometry(), z.cmdNew()->geometry());
  // Either a custom bitmap or a blank shape is accepted for the cover's cursor, so the test does
  // not fix which one the platform gives.
  const Qt::CursorShape pointer = z.lblCover()->cursor().shape();
  EXPECT_TRUE(pointer == Qt::BitmapCursor || pointer == Qt::BlankCursor) << pointer;
}

TEST_F(GameWindowTest, MenuBarHasItsCaptionsAccessKeysAndShortcuts) {
  QMenuBar* bar = zimo().menuBar();
  QStringList top;
  for (QAction* a : bar->actions()) top << a->text();
  EXPECT_EQ(top, (QStringList{"&File", "&Help", "High &Scores"}));
  // Each menu item is flattened to its caption plus its shortcut text, with a separator as "-", so
  // one list comparison checks captions, access keys, shortcuts and order together.
  auto items = [](QAction* header) {
    QStringList out;
    for (QAction* a : header->menu()->actions())
      out << (a->isSeparator() ? QStringLiteral("-") : a->text() + " " + a->shortcut().toString());
    return out;
  };
  EXPECT_EQ(items(bar->actions()[0]), (QStringList{"&New Game Ctrl+N", "-", "E&xit Ctrl+X"}));
  EXPECT_EQ(items(bar->actions()[1]), (QStringList{"&Rules Ctrl+R", "-", "&About Ctrl+A"}));
}

TEST_F(GameWindowTest, LoadSeedsFromTheClockEmptiesTheBoardAndReadsTheTableWithoutShowingIt) {
  // The clock value must be set before zimo() first builds the window, because the load reads it
  // exactly once as the seed.
  svc.timer = 4321.75;
  FrmZimo& z = zimo();
  ASSERT_EQ(svc.seeds.size(), 1u);
  EXPECT_EQ(svc.seeds[0], 4321.75);
  EXPECT_TRUE(app.HasHighScores());
  EXPECT_FALSE(app.frmHighScores().isVisible());
  // 104 is the top cell of column 4 in the cell layout traced in the first test, so the group
  // starts at the top of the target column.
  EXPECT_EQ(z.state().TargetColumn, 4);
  EXPECT_EQ(z.state().GroupBase, 104);
  EXPECT_FALSE(z.state().GameEnd);
  // Before any game has started, asking to end one is answered false without showing a box, as the
  // empty box list confirms.
  EXPECT_FALSE(z.AskEndGame());
  EXPECT_TRUE(svc.boxes.empty());
}

// The rules hand the score over after every match pass; the window sets the label's text
// only when the number differs from the one it shows.
TEST_F(GameWindowTest, TheScoreLabelIsSetOnlyWhenTheNumberChanges) {
  BeginGame();
  FrmZimo& z = zimo();
  // A sentinel text shows whether the window wrote the label at all, which comparing against "0"
  // could not show.
  z.lblScore()->setText(QStringLiteral("as it was"));
  z.board() = Board::FromText("...454...\n");
  z.state().DropRequested = true;
  z.tmrGame_Timer();  // lands, and its match pass finds no run
  ASSERT_TRUE(z.state().Landed);
  ASSERT_EQ(z.Score(), 0);
  EXPECT_EQ(z.lblScore()->text(), QStringLiteral("as it was"));

  z.board() = Board::FromText(
      "....5....\n"
      "....5....\n"
      "...454...\n");
  z.state().DropRequested = true;
  z.tmrGame_Timer();  // three greens in a column score
  ASSERT_EQ(z.Score(), 20);
  EXPECT_EQ(z.lblScore()->text(), QStringLiteral("20"));

  // The sentinel is set again so that a redundant write of the unchanged 20 would show.
  z.lblScore()->setText(QStringLiteral("as it was"));
  z.tmrCheckForMoreCombos_Timer();  // the greens go; nothing more scores
  ASSERT_EQ(z.Score(), 20);
  EXPECT_EQ(z.lblScore()->text(), QStringLiteral("as it was"));
}

// The cases fit (screen pixels * 15 - window twips) / 2: (768*15 - 10410) / 2 = 555, and with 767
// the odd difference 1095 halves to 547.5.
TEST(Centring, KeepsHalfAPixelOnAnOddDifference) {
  EXPECT_DOUBLE_EQ(CentredTwips(768, 10410), 555);
  EXPECT_DOUBLE_EQ(CentredTwips(767, 10410), 547.5);
  EXPECT_DOUBLE_EQ(CentredTwips(800, 393 * 15), 203.5 * 15);
  EXPECT_DOUBLE_EQ(CentredTwips(600, 642 * 15), -315);  // not clamped to the screen
}

TEST_F(GameWindowTest, LoadCentresTheWholeWindowOnTheScreen) {
  svc.screenWidth = 1000;
  svc.screenHeight = 900;
  FrmZimo& z = zimo();
  const QRect frame = z.frameGeometry();
  // A tolerance of half a pixel allows for the half pixel that an odd difference leaves when the
  // frame is placed in whole pixels.
  EXPECT_NEAR(frame.x(), (1000 - frame.width()) / 2.0, 0.5);
  EXPECT_NEAR(frame.y(), (900 - frame.height()) / 2.0, 0.5);
}

TEST_F(GameWindowTest, StartGameClearsWhateverTheLastGameLeft) {
  enum Dirty { FullBoard, Paused, Ended };
  for (Dirty dirty : {FullBoard, Paused, Ended}) {
    FakeServices fresh;
    App a(fresh);
    FrmZimo& z = a.frmZimo();
    z.setVisible(true);
    z.StartGame();
    if (dirty == Ended) {
      // The game is brought to its end through the tick path, as a real game over would be.
      ASSERT_TRUE(EndGameByTick(z));
    }
    for (int i = 0; i < kCells; ++i) z.board()[i] = Cell{kGreen, kGreen};
    z.SetScore(500);
    z.lblScore()->setText("500");
    // Escape during a running game pauses it, which leaves the pause overlay and EscDown to be
    // cleared.
    if (dirty == Paused) z.Form_KeyDown(zimo::Key::Escape, 0);
    z.state().DropRequested = true;
    z.state().RotateRequested = true;
    z.StartGame();
    for (int i = 0; i < kCells; ++i) ASSERT_EQ(z.board()[i], Cell{}) << dirty << " cell " << i;
    EXPECT_EQ(z.lblScore()->text(), QStringLiteral("0")) << dirty;
    EXPECT_TRUE(z.tmrGame().isActive()) << dirty;
    EXPECT_FALSE(z.state().GameEnd) << dirty;
    EXPECT_EQ(z.Score(), 0) << dirty;
    EXPECT_FALSE(z.EscDown()) << dirty;
    EXPECT_FALSE(z.state().RotateRequested) << dirty;
    EXPECT_TRUE(z.state().DropRequested) << dirty;  // a Down press waits for the first tick
    EXPECT_EQ(z.lblCover()->isHidden(), false) << dirty;
    EXPECT_TRUE(z.lblBlock()->isHidden() && z.lblPause()->isHidden() && z.cmdContinue()->isHidden() &&
                z.cmdNew()->isHidden())
        << dirty;
  }
}

TEST_F(GameWindowTest, StartGameKeepsTheSpeedThatTheSpeedWindowSet) {
  BeginGame(60);
  EXPECT_EQ(zimo().Difficulty(), 60);
  // A speed set after one game must survive the next StartGame, so StartGame does not reset the
  // difficulty.
  zimo().SetDifficulty(7);
  zimo().StartGame();
  EXPECT_EQ(zimo().Difficulty(), 7);
}

}  // namespace

namespace {

// The shift value is a bit mask of Shift 1, Ctrl 2 and Alt 4, so Ctrl+Shift gives 3 and Ctrl+Alt
// gives 6. The keypad flag on Enter changes neither value, and a key without a code, such as F1,
// gives 0.
TEST(KeyCodes, QtKeysArriveWithTheToolkitsCodesAndShiftBits) {
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    int16_t code, shift;
  } cases[] = {{Qt::Key_Return, Qt::NoModifier, 13, 0},
               {Qt::Key_Enter, Qt::KeypadModifier, 13, 0},
               {Qt::Key_Escape, Qt::NoModifier, 27, 0},
               {Qt::Key_Space, Qt::ShiftModifier, 32, 1},
               {Qt::Key_Left, Qt::NoModifier, 37, 0},
               {Qt::Key_Up, Qt::NoModifier, 38, 0},
               {Qt::Key_Right, Qt::ControlModifier, 39, 2},
               {Qt::Key_Down, Qt::AltModifier, 40, 4},
               {Qt::Key_C, Qt::ControlModifier, 67, 2},
               {Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier, 88, 3},
               {Qt::Key_X, Qt::ControlModifier | Qt::AltModifier, 88, 6},
               {Qt::Key_F1, Qt::NoModifier, 0, 0}};
  for (const Case& c : cases) {
    QKeyEvent event(QEvent::KeyPress, c.key, c.mods);
    EXPECT_EQ(KeyCodeOf(event), c.code) << c.key;
    EXPECT_EQ(ShiftOf(event), c.shift) << c.key;
  }
}

// The menu bar's keys, pressed on the active game window during a running game.
TEST_F(GameWindowTest, MenuKeysRunTheirCommands) {
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    const char* box;  // the box the command opens; none for High Scores
  } cases[] = {{Qt::Key_N, Qt::ControlModifier, "End Game?"},
               {Qt::Key_X, Qt::ControlModifier, "Quit Program?"},
               {Qt::Key_R, Qt::ControlModifier, "Rules of Zimo..."},
               {Qt::Key_A, Qt::ControlModifier, "About Zimo..."},
               {Qt::Key_S, Qt::AltModifier, nullptr}};
  BeginGame();
  zimo().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&zimo()));
  for (const Case& c : cases) {
    // Each command is tried on a freshly started game, since the previous case left the game
    // paused.
    zimo().StartGame();
    svc.boxes.clear();
    // Answering No keeps the game alive, so the next case can restart it.
    svc.answers = {zimo::BoxAnswer::No};
    QTest::keyClick(&zimo(), static_cast<Qt::Key>(c.key), c.mods);
    if (c.box) {
      ASSERT_EQ(svc.boxes.size(), 1u) << c.box;
      EXPECT_EQ(svc.boxes[0].title, c.box);
    } else {
      EXPECT_TRUE(app.frmHighScores().isVisible());
    }
    // Every menu command, including High Scores, must leave the game paused behind what it opened.
    EXPECT_EQ(Overlays(), kPaused) << (c.box ? c.box : "High Scores");
    // The scores window is closed so that the game window can take the keyboard back before the
    // next case.
    if (app.frmHighScores().isVisible()) app.frmHighScores().cmdClose_Click();
    zimo().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&zimo()));
  }
}

}  // namespace
}  // namespace zimo::test
