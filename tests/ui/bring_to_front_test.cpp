// Every window that the program brings to the front comes back from minimised: the player
// may have minimised it through the window manager, which draws a minimise box on every
// framed window, whatever the window asks for.
#include <QtTest>
#include <gtest/gtest.h>

#include <functional>

#include "app/app.h"
#include "tests/ui/fake_services.h"
#include "tests/ui/game_fixture.h"
#include "game/game_window.h"
#include "scores/high_score_window.h"
#include "screens/title_window.h"
#include "screens/speed_window.h"

namespace zimo::test {
namespace {

// Checks that every path which brings a window forward also brings it back from minimised. Each
// case builds a fresh App on scripted services, drives it until its target window is minimised,
// then runs one action and expects the target visible, not minimised and active. When that action
// opens "New High Score", the box hook also checks that the table was already in front while the
// box stood open. Minimise adds the minimised flag, keeping the window's other state bits, and
// ends the test if the flag did not take.
void Minimise(QWidget& w) {
  w.setWindowState(w.windowState() | Qt::WindowMinimized);
  ASSERT_TRUE(w.windowState() & Qt::WindowMinimized);
}

// Waits for the window to become active, so a window that is shown but never raised fails here.
bool InFront(QWidget& w) {
  return w.isVisible() && !(w.windowState() & Qt::WindowMinimized) && QTest::qWaitForWindowActive(&w);
}

TEST(BringToFront, EveryCallerRestoresAMinimisedWindow) {
  struct Case {
    const char* what;
    // Leaves `target` minimised; then `act` must bring it to the front.
    std::function<QWidget&(App&)> arrange;
    std::function<void(App&)> act;
  };
  const Case cases[] = {
      {"Show High Scores on the speed window",
       [](App& app) -> QWidget& {
         app.Start();
         app.frmSplash().imgPlay_Click();
         app.frmStart().cmdScores_Click();
         Minimise(app.frmHighScores());
         return app.frmHighScores();
       },
       [](App& app) { app.frmStart().cmdScores_Click(); }},
      {"High Scores menu of the game window",
       [](App& app) -> QWidget& {
         app.frmZimo().cmdNew_Click();
         app.frmStart().cmdBegin_Click();
         app.frmZimo().mnuHighScores_Click();
         Minimise(app.frmHighScores());
         return app.frmHighScores();
       },
       [](App& app) { app.frmZimo().mnuHighScores_Click(); }},
      {"a score that enters the table",
       [](App& app) -> QWidget& {
         app.frmZimo().cmdNew_Click();
         app.frmStart().cmdBegin_Click();
         app.frmStart().cmdScores_Click();
         Minimise(app.frmHighScores());
         // A score for the game over in `act` to enter into the table.
         app.frmZimo().SetScore(100);
         return app.frmHighScores();
       },
       [](App& app) { EndGameByTick(app.frmZimo()); }},
      {"the game window on Begin",
       [](App& app) -> QWidget& {
         app.frmZimo().cmdNew_Click();
         app.frmStart().cmdBegin_Click();
         Minimise(app.frmZimo());
         app.frmZimo().cmdNew_Click();  // paused by the minimising: straight to the speed window
         return app.frmZimo();
       },
       [](App& app) { app.frmStart().cmdBegin_Click(); }},
      {"the speed window on New Game",
       [](App& app) -> QWidget& {
         app.frmZimo().cmdNew_Click();
         Minimise(app.frmStart());
         app.frmStart().cmdBegin_Click();
         // The game ends with the speed window still minimised, so New Game in `act` must restore
         // it.
         EndGameByTick(app.frmZimo());
         return app.frmStart();
       },
       [](App& app) { app.frmZimo().cmdNew_Click(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeServices svc;
    App app(svc);
    QWidget& target = c.arrange(app);
    ASSERT_TRUE(target.windowState() & Qt::WindowMinimized);
    bool restoredUnderTheBox = false;
    // Runs while the fake box is open, so it sees the table as it stood under the box.
    svc.onBox = [&](const ShownBox& box) {
      if (box.title == "New High Score") restoredUnderTheBox = InFront(target);
    };
    c.act(app);
    EXPECT_TRUE(InFront(target));
    if (svc.Asked("New High Score")) {
      EXPECT_TRUE(restoredUnderTheBox) << "the box stood over a minimised table";
    }
    // Stops the game tick that the case left running before this case's App and services are
    // destroyed.
    app.frmZimo().tmrGame().stop();
  }
}

}  // namespace
}  // namespace zimo::test
