#include "tests/ui/game_fixture.h"
#include "screens/speed_window.h"

namespace zimo::test {
namespace {

class PauseTest : public GameWindowTest {
 protected:
  void SetUp() override {
    BeginGame();
    zimo().activateWindow();
  }
  void EndTheGame() { ASSERT_TRUE(EndGameByTick(zimo())); }
  void Minimise() {
    zimo().setWindowState(Qt::WindowMinimized);
    zimo().setWindowState(Qt::WindowNoState);
  }
  bool Ticking() { return zimo().tmrGame().isActive(); }
};

TEST_F(PauseTest, HeldEscapePausesOnceAndAFreshPressOnContinueResumes) {
  Press(Qt::Key_Escape);
  EXPECT_EQ(Overlays(), kPaused);
  EXPECT_FALSE(Ticking());
  EXPECT_EQ(zimo().focusWidget(), zimo().cmdContinue());  // shown while nothing held the focus
  for (int i = 0; i < 5; ++i) Repeat(Qt::Key_Escape);
  EXPECT_EQ(Overlays(), kPaused) << "a repeat of the pausing press resumed";
  Release(Qt::Key_Escape);
  EXPECT_FALSE(zimo().EscDown());

  Press(Qt::Key_Escape);
  EXPECT_EQ(Overlays(), kPlaying);
  EXPECT_TRUE(Ticking());
  for (int i = 0; i < 5; ++i) Repeat(Qt::Key_Escape);
  EXPECT_EQ(Overlays(), kPlaying) << "a repeat of the resuming press paused again";
  Release(Qt::Key_Escape);

  Press(Qt::Key_Escape);
  EXPECT_EQ(Overlays(), kPaused);
}

TEST_F(PauseTest, ArrowsAreTakenWhilePausedAndContinueHasTheFocus) {
  Tap(Qt::Key_Escape);
  ASSERT_EQ(zimo().focusWidget(), zimo().cmdContinue());
  for (int i = 0; i < 6; ++i) Tap(Qt::Key_Left);
  Tap(Qt::Key_Up);
  Tap(Qt::Key_Down);
  EXPECT_EQ(zimo().state().TargetColumn, 0);
  EXPECT_TRUE(zimo().state().RotateRequested);
  EXPECT_TRUE(zimo().state().DropRequested);
  EXPECT_EQ(Overlays(), kPaused);
}

TEST_F(PauseTest, KeysReachTheWindowAgainOnceContinueHides) {
  Tap(Qt::Key_Escape);
  zimo().cmdContinue()->click();
  EXPECT_EQ(Overlays(), kPlaying);
  EXPECT_EQ(zimo().focusWidget(), nullptr);
  Tap(Qt::Key_Right);
  EXPECT_EQ(zimo().state().TargetColumn, 5);
  Tap(Qt::Key_Escape);
  EXPECT_EQ(Overlays(), kPaused);
}

TEST_F(PauseTest, TargetColumnStaysOnTheBoardWhateverKeyArrives) {
  struct Case {
    int16_t start, key, expected;
  } cases[] = {{0, zimo::Key::Left, 0}, {8, zimo::Key::Right, 8}, {4, zimo::Key::Left, 3},
               {4, zimo::Key::Right, 5}, {4, zimo::Key::Up, 4},    {0, zimo::Key::X, 0}};
  for (const Case& c : cases) {
    zimo().state().TargetColumn = c.start;
    zimo().Form_KeyDown(c.key, zimo::Modifier::Ctrl | zimo::Modifier::Shift);
    EXPECT_EQ(zimo().state().TargetColumn, c.expected) << c.start << " key " << c.key;
  }
}

TEST_F(PauseTest, EscapeAfterGameOverChangesNothing) {
  EndTheGame();
  Press(Qt::Key_Escape);
  EXPECT_EQ(Overlays(), kOver);
  EXPECT_FALSE(zimo().EscDown());
}

TEST_F(PauseTest, MinimisingPausesInEveryState) {
  // Running.
  Minimise();
  EXPECT_EQ(Overlays(), kPaused);
  EXPECT_FALSE(Ticking());
  // Paused: nothing visible changes; restoring does not resume.
  Minimise();
  EXPECT_EQ(Overlays(), kPaused);
  // Over: the pause overlays cover the final board, "New Game?" behind "Continue".
  zimo().StartGame();
  EndTheGame();
  Minimise();
  EXPECT_EQ(Overlays(), kPaused | NewGame);
  // Over then Continue: the tick runs on the ended game and "New Game?" shows again.
  zimo().cmdContinue_Click();
  EXPECT_EQ(Overlays(), Cover | NewGame);
  EXPECT_TRUE(Ticking());
  EXPECT_TRUE(zimo().GameEnd());
  Press(Qt::Key_Escape);
  EXPECT_EQ(Overlays(), Cover | NewGame) << "Escape paused an ended game";
  Minimise();
  EXPECT_EQ(Overlays(), kPaused | NewGame);
}

// After a game over the paused look shows only "Continue"; the keys must act on it, not on
// the hidden "New Game?" that held the focus before.
TEST_F(PauseTest, ThePausedLookAfterGameOverGivesContinueTheKeys) {
  enum Road { OverThenMinimised, EndedTickRunningThenMinimised };
  const int keys[] = {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space};
  for (Road road : {OverThenMinimised, EndedTickRunningThenMinimised}) {
    for (int key : keys) {
      SCOPED_TRACE(testing::Message() << "road " << road << " key " << key);
      zimo().StartGame();
      EndTheGame();
      ASSERT_EQ(zimo().focusWidget(), zimo().cmdNew());
      if (road == EndedTickRunningThenMinimised) {
        Minimise();
        zimo().cmdContinue()->click();
        ASSERT_EQ(Overlays(), Cover | NewGame);
      }
      Minimise();
      ASSERT_EQ(Overlays(), kPaused | NewGame);
      EXPECT_EQ(zimo().focusWidget(), zimo().cmdContinue());
      Tap(key);
      EXPECT_EQ(Overlays(), Cover | NewGame) << "the key did not continue";
      EXPECT_TRUE(Ticking());
      EXPECT_FALSE(app.HasStart() && app.frmStart().isVisible()) << "the hidden \"New Game?\" acted";
      EXPECT_TRUE(zimo().isVisible());
    }
  }
}

TEST_F(PauseTest, ADownPressWhileNoTickRunsIsCarriedIntoTheNextGame) {
  EndTheGame();
  zimo().Form_KeyDown(zimo::Key::Down, 0);
  zimo().Form_KeyDown(zimo::Key::Up, 0);
  zimo().Form_KeyDown(zimo::Key::Left, 0);
  zimo().StartGame();
  EXPECT_TRUE(zimo().state().DropRequested);
  EXPECT_FALSE(zimo().state().RotateRequested);
  EXPECT_EQ(zimo().state().TargetColumn, 4);
}

// Pausing stops the game tick only: a cascade under way removes its bubbles, closes the
// columns and scores its chain while "PAUSED" shows, and then switches itself off.
TEST_F(PauseTest, ACascadeUnderWayFinishesAndScoresWhilePaused) {
  FrmZimo& z = zimo();
  // Three greens (5) in column 4 with a yellow (4) on them; yellows beside the column's foot.
  z.board() = Board::FromText(
      "....4....\n"
      "....5....\n"
      "....5....\n"
      "...454...\n");
  z.state().DropRequested = true;
  z.tmrGame_Timer();  // the landing: the greens are marked and scored
  ASSERT_EQ(z.Score(), 20);
  ASSERT_TRUE(z.tmrCheckForMoreCombos().isActive());

  Tap(Qt::Key_Escape);
  ASSERT_EQ(Overlays(), kPaused);
  EXPECT_TRUE(z.tmrCheckForMoreCombos().isActive()) << "the pause stopped the cascade";

  z.tmrCheckForMoreCombos_Timer();  // greens go, the yellow drops into a row of three
  EXPECT_EQ(z.board()[4 * kRows + 0].code, kMarked);
  EXPECT_EQ(z.board()[4 * kRows + 1].code, kEmpty);
  EXPECT_EQ(z.Score(), 40);
  EXPECT_EQ(z.lblScore()->text(), QStringLiteral("40"));
  EXPECT_TRUE(z.tmrCheckForMoreCombos().isActive());

  z.tmrCheckForMoreCombos_Timer();  // the yellows go; nothing is left marked
  for (int column = 3; column <= 5; ++column) EXPECT_EQ(z.board()[column * kRows].code, kEmpty) << column;
  EXPECT_FALSE(z.tmrCheckForMoreCombos().isActive());
  EXPECT_EQ(z.Score(), 40);
  EXPECT_EQ(Overlays(), kPaused);
  EXPECT_FALSE(Ticking());
}

// The pointer over the board moves off it when the game resumes; the bounds are the cover
// less four pixels, strictly.
TEST_F(PauseTest, ResumeMovesThePointerOffTheBoardOnlyInsideTheBounds) {
  FrmZimo& z = zimo();
  const QRect frame = z.frameGeometry();
  const int sides = frame.width() - z.client()->width();
  const int above = frame.height() - z.client()->height();
  struct Case {
    int X, Y;
    bool moved;
  } cases[] = {{35, 300, false}, {36, 300, true},  {262, 300, true}, {263, 300, false},
               {150, 65, false}, {150, 66, true},  {150, 592, true}, {150, 593, false},
               {-200, -50, false}, {150, 620, false}};
  for (const Case& c : cases) {
    svc.mouseEvents.clear();
    svc.cursor = PointAPI{frame.x() + sides + c.X, frame.y() + above + c.Y};
    z.cmdContinue_Click();
    ASSERT_EQ(svc.mouseEvents.size(), c.moved ? 1u : 0u) << c.X << "," << c.Y;
    if (!c.moved) continue;
    const auto& e = svc.mouseEvents[0];
    EXPECT_EQ(e.flags, 0x8001);
    EXPECT_EQ(e.dx, zimo::RoundHalfEven<int32_t>((frame.x() + 30) * (65535.0 / svc.screenWidth)));
    EXPECT_EQ(e.dy, zimo::RoundHalfEven<int32_t>((frame.y() + 60) * (65535.0 / svc.screenHeight)));
  }
}

TEST_F(PauseTest, ThePointerScaleFollowsTheScreenSizeAtEveryMove) {
  FrmZimo& z = zimo();
  const QRect frame = z.frameGeometry();
  svc.cursor = PointAPI{frame.x() + 150, frame.y() + (frame.height() - 650) + 300};
  z.cmdContinue_Click();
  svc.screenWidth = 1920;
  svc.screenHeight = 1080;
  z.cmdContinue_Click();
  ASSERT_EQ(svc.mouseEvents.size(), 2u);
  EXPECT_EQ(svc.mouseEvents[1].dx, zimo::RoundHalfEven<int32_t>((frame.x() + 30) * (65535.0 / 1920)));
  EXPECT_EQ(svc.mouseEvents[1].dy, zimo::RoundHalfEven<int32_t>((frame.y() + 60) * (65535.0 / 1080)));
}

}  // namespace

namespace {

class PausedRequestsTest : public GameWindowTest {};

TEST_F(PausedRequestsTest, KeysPressedWhilePausedActAtTheFirstTickAfterContinue) {
  BeginGame();
  FrmZimo& z = zimo();
  // A group of two in column 4, rows 15 and 16, with room below and to the left.
  z.board()[4 * 21 + 15] = Cell{kRed, kRed};
  z.board()[4 * 21 + 16] = Cell{kBlue, kBlue};
  z.state().GroupBase = 4 * 21 + 15;
  z.state().GroupSize = 2;
  z.state().FallCounter = 3;
  z.Form_KeyDown(zimo::Key::Escape, 0);
  for (int i = 0; i < 3; ++i) z.Form_KeyDown(zimo::Key::Left, 0);
  z.Form_KeyDown(zimo::Key::Up, 0);
  z.Form_KeyDown(zimo::Key::Down, 0);
  EXPECT_EQ(z.board()[4 * 21 + 15].code, kRed) << "nothing moves while paused";
  z.cmdContinue_Click();
  z.tmrGame_Timer();
  // One column left, rotated, and one row down by the forced fall step.
  EXPECT_EQ(z.board()[3 * 21 + 14].code, kBlue);
  EXPECT_EQ(z.board()[3 * 21 + 15].code, kRed);
  EXPECT_EQ(z.board()[4 * 21 + 15].code, kEmpty);
  EXPECT_EQ(z.state().TargetColumn, 1);
  EXPECT_EQ(z.state().FallCounter, 1);
  z.tmrGame_Timer();
  EXPECT_EQ(ColumnOf(z.state().GroupBase), 2) << "the group follows one column per tick";
}

}  // namespace
}  // namespace zimo::test
