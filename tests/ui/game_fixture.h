#pragma once
// A fresh program for each test: scripted services, the four windows created on demand.
#include <QKeyEvent>
#include <QLabel>
#include <QtTest>
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/controls.h"
#include "tests/support/boards.h"
#include "tests/ui/fake_services.h"
#include "game/game_window.h"

namespace zimo::test {

// Ends a running game the way play does: column 0 stands full to the top with no run of
// three, and a forced fall step lands on it, so the tick itself calls GameOver. Expects the
// board as StartGame leaves it, with no group falling; tells whether the game is over.
inline bool EndGameByTick(FrmZimo& z) {
  // Column 0 stacked to its top in two colours that form no run; the rest of the board stays.
  const zimo::Board stacked = zimo::Board::FromText(Stack(zimo::kRows, "4", "5"));
  for (int row = 0; row < zimo::kRows; ++row) z.board()[row] = stacked[row];
  z.state().DropRequested = true;
  z.tmrGame_Timer();
  return z.GameEnd() && !z.tmrGame().isActive();
}

class GameWindowTest : public ::testing::Test {
 protected:
  FakeServices svc;
  App app{svc};

  FrmZimo& zimo() { return app.frmZimo(); }

  // A key as the window system delivers it: to the focused control, else the window.
  void Key(QEvent::Type type, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, bool repeat = false) {
    QWidget& w = zimo();
    if (!w.windowHandle()) w.winId();
    qt_handleKeyEvent(w.windowHandle(), type, key, mods, QString(), repeat);
  }
  void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { Key(QEvent::KeyPress, key, mods); }
  void Repeat(int key) { Key(QEvent::KeyPress, key, Qt::NoModifier, true); }
  void Release(int key) { Key(QEvent::KeyRelease, key); }
  void Tap(int key) {
    Press(key);
    Release(key);
  }

  // Shows the game window and starts a game as the speed window's Begin does.
  void BeginGame(int16_t difficulty = 15) {
    zimo().SetDifficulty(difficulty);
    zimo().setVisible(true);
    zimo().StartGame();
  }

  enum Overlay { Cover = 1, Block = 2, Pause = 4, Continue = 8, NewGame = 16 };
  int Overlays() {
    FrmZimo& z = zimo();
    return (z.lblCover()->isHidden() ? 0 : Cover) | (z.lblBlock()->isHidden() ? 0 : Block) |
           (z.lblPause()->isHidden() ? 0 : Pause) |
           (z.cmdContinue()->isHidden() ? 0 : Continue) |
           (z.cmdNew()->isHidden() ? 0 : NewGame);
  }
  static constexpr int kPlaying = Cover;
  static constexpr int kPaused = Block | Pause | Continue;
  static constexpr int kOver = NewGame;
};

}  // namespace zimo::test
