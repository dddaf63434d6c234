/*
 * Tests the title window, the program's only window at start-up. Program builds a fresh app with
 * fake services. Its What() turns the visible windows, message boxes and recorded end into one
 * Outcome. Table tests send clicks at the edges of the four areas and key presses with various
 * modifiers, then compare the outcome names. Other tests check the window's look and focus, which
 * windows Rules, About and Play create and reuse, and when the score file is read.
 */
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QtTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/app.h"
#include "tests/ui/fake_services.h"
#include "game/game_window.h"
#include "scores/high_score_window.h"
#include "screens/title_window.h"
#include "screens/speed_window.h"
#include "tests/ui/window_support.h"

namespace zimo::test {
namespace {

// Other catches any mixture of effects that matches no single outcome, so an unexpected side
// effect still fails the comparison.
enum class Outcome { Nothing, Play, Rules, About, Exit, Other };

const char* Name(Outcome o) {
  switch (o) {
    case Outcome::Nothing: return "nothing";
    case Outcome::Play: return "play";
    case Outcome::Rules: return "rules";
    case Outcome::About: return "about";
    case Outcome::Exit: return "exit";
    case Outcome::Other: return "something else";
  }
  // Reached only for a value outside the enumerators.
  return "?";
}

// A program at its start: the title window alone.
struct Program {
  // Each Program starts its own app, so the cases of a table share no state.
  Program() { app.Start(); }
  FrmSplash& splash() { return app.frmSplash(); }

  // What the input so far did, as the player would see it.
  Outcome What() {
    // Exit means the program ended with no message box while the title window was still showing.
    if (svc.ended) return svc.boxes.empty() && splash().isVisible() ? Outcome::Exit : Outcome::Other;
    if (!splash().isVisible()) {
      // HasStart() is tested before frmStart(), so a speed window that was never made is not
      // reached for.
      const bool speedShown = app.HasStart() && app.frmStart().isVisible();
      return speedShown && !app.frmZimo().isVisible() && svc.boxes.empty() ? Outcome::Play : Outcome::Other;
    }
    if (svc.boxes.size() == 1 && svc.boxes[0].title == "Rules of Zimo...") return Outcome::Rules;
    if (svc.boxes.size() == 1 && svc.boxes[0].title == "About Zimo...") return Outcome::About;
    // Nothing also requires that no game window was made, since Rules and About create one.
    return svc.boxes.empty() && !app.HasZimo() ? Outcome::Nothing : Outcome::Other;
  }

  FakeServices svc;
  App app{svc};
};

class TitleWindow : public ::testing::Test {
 protected:
  // Declared first, so the reference members below bind to a started program.
  Program program;
  FakeServices& svc = program.svc;
  App& app = program.app;
  FrmSplash& splash = program.splash();
};

TEST_F(TitleWindow, OpensAloneCentredOnTheScreenWithNoOtherWindowCreated) {
  EXPECT_TRUE(splash.isVisible());
  EXPECT_EQ(splash.size(), QSize(697, 466));
  EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(splash.windowTitle(), QStringLiteral(" Zimo -- Splash Screen"));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_LE((splash.frameGeometry().center() - screen.center()).manhattanLength(), 1);
  EXPECT_FALSE(app.HasZimo());
  EXPECT_FALSE(app.HasHighScores());
  EXPECT_FALSE(app.HasStart());
  EXPECT_FALSE(std::filesystem::exists(ScoreFile(svc.appPath)));
}

// Rules covers x 1 to 132 and y 405 to 464; About covers x 140 to 271. Play's area covers x 496 to
// 568 and y 320 to 368; Exit covers x 614 to 695. Each edge is paired with a point one pixel
// outside it, such as (0,405), (133,430) and (1,404). The outside point lands on the picture and
// plays.
TEST(TitleWindowClicks, EachAreaAndEverywhereElseActsAsItsWordSays) {
  struct Case {
    QPoint at;
    Outcome expected;
  };
  const Case cases[] = {
      {{1, 405}, Outcome::Rules},  {{66, 435}, Outcome::Rules},  {{132, 464}, Outcome::Rules},
      {{140, 405}, Outcome::About}, {{271, 464}, Outcome::About}, {{496, 320}, Outcome::Play},
      {{568, 368}, Outcome::Play},  {{614, 405}, Outcome::Exit},  {{695, 464}, Outcome::Exit},
      // Outside the four areas: the picture itself, which plays.
      {{0, 405}, Outcome::Play},    {{133, 430}, Outcome::Play},  {{139, 405}, Outcome::Play},
      {{1, 404}, Outcome::Play},    {{272, 464}, Outcome::Play},  {{300, 200}, Outcome::Play},
      {{613, 440}, Outcome::Play},  {{696, 465}, Outcome::Play},  {{569, 369}, Outcome::Play},
      {{0, 0}, Outcome::Play},
  };
  for (const Case& c : cases) {
    // A new program per click, because a Play or Exit leaves the title window in a different
    // state.
    Program program;
    QTest::mouseClick(&program.splash(), Qt::LeftButton, {}, c.at);
    EXPECT_STREQ(Name(program.What()), Name(c.expected)) << "click at " << c.at.x() << "," << c.at.y();
  }
}

// Each press is released over a different area, and right-button clicks land on Exit and on the
// picture; none of them counts as a click.
TEST_F(TitleWindow, AClickIsPressAndReleaseOfTheLeftButtonOverOneArea) {
  QTest::mousePress(&splash, Qt::LeftButton, {}, {60, 430});    // Rules
  QTest::mouseRelease(&splash, Qt::LeftButton, {}, {200, 430});  // About
  QTest::mousePress(&splash, Qt::LeftButton, {}, {650, 430});    // Exit
  QTest::mouseRelease(&splash, Qt::LeftButton, {}, {300, 200});  // the picture
  QTest::mouseClick(&splash, Qt::RightButton, {}, {650, 430});
  QTest::mouseClick(&splash, Qt::RightButton, {}, {300, 200});
  EXPECT_STREQ(Name(program.What()), Name(Outcome::Nothing));
}

TEST(TitleWindowKeys, EnterOrSpacePlayWithAnyShiftAndCtrlXAloneEnds) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    Outcome expected;
  };
  const Case cases[] = {
      {Qt::Key_Return, Qt::NoModifier, Outcome::Play},
      {Qt::Key_Enter, Qt::KeypadModifier, Outcome::Play},
      {Qt::Key_Space, Qt::NoModifier, Outcome::Play},
      {Qt::Key_Space, Qt::ShiftModifier, Outcome::Play},
      {Qt::Key_Return, Qt::ControlModifier, Outcome::Play},
      {Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, Outcome::Play},
      {Qt::Key_X, Qt::ControlModifier, Outcome::Exit},
      {Qt::Key_X, Qt::NoModifier, Outcome::Nothing},
      {Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier, Outcome::Nothing},
      {Qt::Key_X, Qt::ControlModifier | Qt::AltModifier, Outcome::Nothing},
      {Qt::Key_C, Qt::ControlModifier, Outcome::Nothing},
      {Qt::Key_Escape, Qt::NoModifier, Outcome::Nothing},
      {Qt::Key_P, Qt::NoModifier, Outcome::Nothing},
  };
  for (const Case& c : cases) {
    Program program;
    // Through the window, as the player's keyboard reaches it.
    QTest::keyClick(program.splash().windowHandle(), c.key, c.mods);
    EXPECT_STREQ(Name(program.What()), Name(c.expected))
        << "key " << QKeySequence(c.key | c.mods).toString().toStdString();
  }
}

TEST_F(TitleWindow, TakesTheKeyboardItselfHavingNoControlThatCould) {
  // The window itself accepts Tab focus, since it has no control that could take the keys.
  EXPECT_NE(splash.focusPolicy() & Qt::TabFocus, 0);
  splash.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&splash));
  EXPECT_EQ(QApplication::focusWidget(), &splash);
  // A null widget makes QTest deliver the key to the current focus widget.
  QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Space);  // to whatever has the focus
  EXPECT_STREQ(Name(program.What()), Name(Outcome::Play));
}

TEST_F(TitleWindow, RulesCreatesTheGameWindowOnceAndAboutAndPlayReuseIt) {
  QTest::mouseClick(&splash, Qt::LeftButton, {}, {60, 430});
  ASSERT_TRUE(app.HasZimo());
  FrmZimo* zimo = &app.frmZimo();
  // One seed drawn means the game window's load handler ran once; Play later reuses the window
  // without another seed.
  EXPECT_EQ(svc.seeds.size(), 1u);  // the game window's load handler ran
  EXPECT_TRUE(app.HasHighScores());
  EXPECT_FALSE(app.HasStart());
  EXPECT_FALSE(zimo->isVisible());
  EXPECT_FALSE(app.frmHighScores().isVisible());
  EXPECT_TRUE(splash.isVisible());
  EXPECT_TRUE(svc.Asked("Rules of Zimo..."));

  QTest::mouseClick(&splash, Qt::LeftButton, {}, {200, 430});
  EXPECT_TRUE(svc.Asked("About Zimo..."));
  EXPECT_TRUE(splash.isVisible());
  EXPECT_FALSE(app.HasStart());

  QTest::mouseClick(&splash, Qt::LeftButton, {}, {530, 340});
  EXPECT_EQ(&app.frmZimo(), zimo);
  EXPECT_EQ(svc.seeds.size(), 1u);
  // The two boxes are the ones Rules and About showed; Play adds none.
  EXPECT_EQ(svc.boxes.size(), 2u);
  EXPECT_FALSE(splash.isVisible());
  EXPECT_FALSE(zimo->isVisible());
  ASSERT_TRUE(app.HasStart());
  EXPECT_TRUE(app.frmStart().isVisible());
  EXPECT_TRUE(app.frmStart().optMedium()->isChecked());
}

// The score file is read when Rules creates the windows. A file rewritten afterwards is not seen
// by Play.
TEST_F(TitleWindow, ScoreFileIsReadAtRulesAndNotAgainAtPlay) {
  WriteScoreFile(svc.appPath, {{"BOB", "100"}});
  splash.imgRules_Click();
  EXPECT_EQ(app.frmHighScores().lblName(1)->text(), QStringLiteral("BOB"));
  WriteScoreFile(svc.appPath, {{"CAROL", "200"}});
  splash.imgPlay_Click();
  EXPECT_EQ(app.frmHighScores().lblName(1)->text(), QStringLiteral("BOB"));
  EXPECT_EQ(app.frmHighScores().lblScore(1)->text(), QStringLiteral("100"));
}

TEST_F(TitleWindow, ExitAfterRulesEndsAtOnceWithoutWritingTheFile) {
  WriteScoreFile(svc.appPath, {{"BOB", "100"}});
  // The file's exact bytes, so any rewrite on exit would show.
  const std::string before = FileBytes(ScoreFile(svc.appPath));
  splash.imgRules_Click();
  QTest::mouseClick(&splash, Qt::LeftButton, {}, {650, 430});
  EXPECT_EQ(svc.ended, 1);
  // The one box is from Rules; Exit shows no quit question.
  EXPECT_EQ(svc.boxes.size(), 1u);
  EXPECT_EQ(FileBytes(ScoreFile(svc.appPath)), before);
}

TEST_F(TitleWindow, CloseRequestFromTheWindowSystemEndsTheProgram) {
  splash.imgRules_Click();
  // After Rules has made the other windows, a close request on the title window still ends the
  // program.
  splash.close();
  EXPECT_EQ(svc.ended, 1);
}

}  // namespace
}  // namespace zimo::test
