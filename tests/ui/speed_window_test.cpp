/*
 * Drives the speed window through real mouse and key events. Each program is taken from the title
 * window to that window with fake services that record program ends and message boxes. The tests
 * check the window's first look and its tab order, and that each speed option sets the game's
 * difficulty. They also check that the last choice is kept across games, that Ctrl+X alone ends
 * the program, and that the high-score window opens beside the speed window without replacing it.
 */
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QtTest>
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/controls.h"
#include "tests/ui/fake_services.h"
#include "tests/ui/game_fixture.h"
#include "game/game_window.h"
#include "scores/high_score_window.h"
#include "screens/title_window.h"
#include "screens/speed_window.h"
#include "tests/ui/window_support.h"

namespace zimo::test {
namespace {

// Start-up, then Play on the title window.
bool PlayFromTheTitle(App& app) {
  // Start() shows the title window; clicking Play then opens the speed window.
  app.Start();
  app.frmSplash().imgPlay_Click();
  return true;
}

// A program that the player has taken from the title window to the speed window.
class SpeedWindow : public ::testing::Test {
 protected:
  // Fails at once if the member initialisers did not leave the speed window on screen.
  void SetUp() override { ASSERT_TRUE(start.isVisible()); }
  // The game timer keeps running after a test that began a game; stopping it keeps it from firing
  // during teardown.
  void TearDown() override { zimo.tmrGame().stop(); }

  void Begin() { QTest::mouseClick(start.cmdBegin(), Qt::LeftButton); }

  // A finished game, and "New Game?" back to the speed window.
  void FinishGameAndAskForANewOne() {
    // ASSERT_TRUE in a void helper returns only from this helper, so a caller that must stop
    // should check HasFatalFailure.
    ASSERT_TRUE(EndGameByTick(zimo));
    zimo.cmdNew_Click();
  }

  FakeServices svc;
  App app{svc};
  // Members initialise in declaration order: svc before app, and app before this call. The speed
  // window opens here, before `start` and `zimo` are bound. `played` exists only to run the call
  // at that point.
  bool played = PlayFromTheTitle(app);
  FrmStart& start = app.frmStart();
  FrmZimo& zimo = app.frmZimo();
};

TEST_F(SpeedWindow, FirstShowingHasMediumSelectedAndBeginFocusedAndCentred) {
  EXPECT_TRUE(start.optMedium()->isChecked());
  EXPECT_FALSE(start.optVSlow()->isChecked() || start.optSlow()->isChecked() || start.optFast()->isChecked());
  EXPECT_EQ(start.focusWidget(), start.cmdBegin());
  EXPECT_EQ(start.size(), QSize(337, 201));
  EXPECT_TRUE(start.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(start.windowTitle(), QStringLiteral(" Zimo -- Select Speed"));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Centred allows a rounding difference of one pixel in x and y together.
  EXPECT_LE((start.frameGeometry().center() - screen.center()).manhattanLength(), 1);
  EXPECT_FALSE(zimo.isVisible());
  EXPECT_FALSE(app.frmSplash().isVisible());
}

TEST_F(SpeedWindow, OnlyTheButtonsAndOptionsTakeTheFocusInTabOrder) {
  EXPECT_EQ(start.lblHeadline1()->focusPolicy(), Qt::NoFocus);
  QWidget* expected[] = {start.cmdBegin(), start.cmdScores(), start.optVSlow(),
                         start.optSlow(),  start.optMedium(), start.optFast()};
  std::vector<QWidget*> tabStops;
  // Walks the focus chain once round from Begin and keeps every widget that accepts Tab. The
  // headline label must therefore be absent from the list.
  QWidget* w = start.cmdBegin();
  do {
    if (w->focusPolicy() & Qt::TabFocus) tabStops.push_back(w);
    w = w->nextInFocusChain();
  } while (w != start.cmdBegin());
  EXPECT_EQ(tabStops, std::vector<QWidget*>(std::begin(expected), std::end(expected)));
}

TEST(SpeedWindowSpeeds, EachOptionReachesDifficultyAndBeginStartsTheGame) {
  struct Case {
    // Pointer to the FrmStart accessor for the option, called with .* on each fresh window.
    QRadioButton* (FrmStart::*option)() const;
    int16_t difficulty;
  };
  const Case cases[] = {
      {&FrmStart::optVSlow, 60}, {&FrmStart::optSlow, 30}, {&FrmStart::optMedium, 15}, {&FrmStart::optFast, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    FakeServices svc;
    App app(svc);
    PlayFromTheTitle(app);
    FrmStart& start = app.frmStart();
    FrmZimo& zimo = app.frmZimo();
    // -1 matches none of the four speeds, so a difficulty read later can only have been set by
    // Begin.
    zimo.SetDifficulty(-1);
    // Records whether the speed window was still visible at the instant the game window got its
    // show event.
    ShowSpy spy(&zimo, [&] { return start.isVisible(); });
    QTest::mouseClick((start.*c.option)(), Qt::LeftButton);
    EXPECT_TRUE((start.*c.option)()->isChecked());
    QTest::mouseClick(start.cmdBegin(), Qt::LeftButton);
    EXPECT_EQ(zimo.Difficulty(), c.difficulty);
    EXPECT_FALSE(start.isVisible());
    EXPECT_TRUE(zimo.isVisible());
    EXPECT_EQ(spy.seen, std::vector<bool>{false});  // the speed window was gone when the game window showed
    EXPECT_TRUE(zimo.tmrGame().isActive());         // StartGame ran
    EXPECT_FALSE(zimo.GameEnd());
    // Each case builds its own program; stopping the tick keeps this case's timer from firing
    // during the next one.
    zimo.tmrGame().stop();
  }
}

TEST_F(SpeedWindow, KeepsTheLastSpeedSelectedForTheNextGame) {
  QTest::mouseClick(start.optFast(), Qt::LeftButton);
  Begin();
  FinishGameAndAskForANewOne();
  ASSERT_TRUE(start.isVisible());
  EXPECT_FALSE(zimo.isVisible());
  EXPECT_TRUE(start.optFast()->isChecked());
  EXPECT_FALSE(start.optMedium()->isChecked());
  // Clears the difficulty so that 7 can only come from the kept Fast choice.
  zimo.SetDifficulty(-1);
  Begin();
  EXPECT_EQ(zimo.Difficulty(), 7);
}

TEST_F(SpeedWindow, ArrowKeysMoveTheSelectionAndEnterOnAnOptionBegins) {
  start.activateWindow();
  // Key events sent to the window handle go to the focused widget, which needs an active window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&start));
  start.optMedium()->setFocus();
  QWindow* window = start.windowHandle();
  QTest::keyClick(window, Qt::Key_Down);
  EXPECT_TRUE(start.optFast()->isChecked());
  QTest::keyClick(window, Qt::Key_Up);
  QTest::keyClick(window, Qt::Key_Up);
  QTest::keyClick(window, Qt::Key_Up);
  EXPECT_TRUE(start.optVSlow()->isChecked());
  EXPECT_EQ(QApplication::focusWidget(), start.optVSlow());
  QTest::keyClick(window, Qt::Key_Return);
  EXPECT_EQ(zimo.Difficulty(), 60);
  EXPECT_FALSE(start.isVisible());
  EXPECT_TRUE(zimo.isVisible());
  // Return on a focused option begins the game and does not end the program.
  EXPECT_EQ(svc.ended, 0);
}

TEST_F(SpeedWindow, SpaceOnTheFocusedBeginStartsTheGame) {
  zimo.SetDifficulty(-1);
  QTest::keyClick(start.windowHandle(), Qt::Key_Space);  // Begin has the focus
  EXPECT_EQ(zimo.Difficulty(), 15);
  EXPECT_TRUE(zimo.isVisible());
}

TEST(SpeedWindowKeys, CtrlXAloneOnAnyOfTheSixControlsEnds) {
  // Captureless lambdas convert to plain function pointers, so each accessor can be picked by
  // index.
  QWidget* (*const controls[])(FrmStart&) = {
      [](FrmStart& s) -> QWidget* { return s.cmdBegin(); },  [](FrmStart& s) -> QWidget* { return s.cmdScores(); },
      [](FrmStart& s) -> QWidget* { return s.optVSlow(); },  [](FrmStart& s) -> QWidget* { return s.optSlow(); },
      [](FrmStart& s) -> QWidget* { return s.optMedium(); }, [](FrmStart& s) -> QWidget* { return s.optFast(); },
  };
  struct Key {
    Qt::KeyboardModifiers mods;
    bool ends;
  };
  // Only Ctrl on its own ends the program; Ctrl with Shift or with Alt does nothing.
  const Key keys[] = {{Qt::ControlModifier, true},
                      {Qt::NoModifier, false},
                      {Qt::ControlModifier | Qt::ShiftModifier, false},
                      {Qt::ControlModifier | Qt::AltModifier, false}};
  for (int i = 0; i < 6; ++i) {
    for (const Key& k : keys) {
      SCOPED_TRACE(testing::Message() << "control " << i << " modifiers " << k.mods.toInt());
      FakeServices svc;
      App app(svc);
      PlayFromTheTitle(app);
      FrmStart& start = app.frmStart();
      // The high-score window is open for every case, so a Ctrl+X that ends the program cannot
      // depend on its being closed.
      start.cmdScores_Click();  // the high-score window open beside it changes nothing
      QWidget* control = controls[i](start);
      control->setFocus();
      QTest::keyClick(start.windowHandle(), Qt::Key_X, k.mods);
      EXPECT_EQ(svc.ended, k.ends ? 1 : 0);
      EXPECT_TRUE(svc.boxes.empty());
      EXPECT_TRUE(start.isVisible());
      EXPECT_TRUE(start.optMedium()->isChecked());
    }
  }
}

TEST_F(SpeedWindow, ShowHighScoresShowsTheRowsAsLastReadAndKeepsTheSpeedWindow) {
  // The file is written after the scores were last read, so the table must still show its earlier
  // empty first row.
  WriteScoreFile(svc.appPath, {{"CAROL", "200"}});  // written after the last read
  FrmHighScores& scores = app.frmHighScores();
  QTest::mouseClick(start.cmdScores(), Qt::LeftButton);
  EXPECT_TRUE(scores.isVisible());
  EXPECT_TRUE(start.isVisible());
  EXPECT_EQ(scores.lblName(1)->text(), QString());
  // A second click on Scores keeps both windows open and shows no message box.
  QTest::mouseClick(start.cmdScores(), Qt::LeftButton);
  EXPECT_TRUE(scores.isVisible());
  EXPECT_TRUE(start.isVisible());
  EXPECT_TRUE(svc.boxes.empty());

  // Begin hides only the speed window; the high-score window stays open beside the game.
  Begin();
  EXPECT_TRUE(scores.isVisible());
  EXPECT_FALSE(start.isVisible());
  EXPECT_TRUE(zimo.isVisible());
}

TEST_F(SpeedWindow, ShowHighScoresThenCtrlXInTheTableEndsAtOnce) {
  start.cmdScores_Click();
  FrmHighScores& scores = app.frmHighScores();
  // A Ctrl+X sent to the high-score window ends the program as it does in the speed window.
  QTest::keyClick(scores.windowHandle(), Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(svc.ended, 1);
  EXPECT_TRUE(svc.boxes.empty());  // no "Quit Program?"
}

TEST_F(SpeedWindow, CloseRequestFromTheWindowSystemEndsTheProgram) {
  // close() makes a close request the same way the window system does; it ends the program
  // outright.
  start.close();
  EXPECT_EQ(svc.ended, 1);
}

}  // namespace
}  // namespace zimo::test
