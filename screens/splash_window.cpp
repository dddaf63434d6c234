/*
 * Gives the title window handlers that do nothing on paint, mouse or key events, so only direct
 * calls act. Play and a form click hide the window and start a new game through the game window.
 * Rules and About pass to the game window's menu handlers, and Exit ends the program.
 */
#include "screens/splash_window.h"

#include <QKeyEvent>
#include <QPainter>

#include "app/app.h"
#include "app/controls.h"
#include "app/services.h"
#include "game/game_window.h"

FrmSplash::FrmSplash(App& app) : QWidget(nullptr), app_(app) {}
FrmSplash::~FrmSplash() = default;
void FrmSplash::Form_Click() { imgPlay_Click(); }
void FrmSplash::Form_KeyDown(int16_t, int16_t) {}
void FrmSplash::imgPlay_Click() {
  setVisible(false);
  app_.frmZimo().cmdNew_Click();
}
void FrmSplash::imgRules_Click() { app_.frmZimo().mnuRules_Click(); }
void FrmSplash::imgAbout_Click() { app_.frmZimo().mnuAbout_Click(); }
void FrmSplash::imgExit_Click() { app_.services().End(); }
void FrmSplash::paintEvent(QPaintEvent*) {}
void FrmSplash::mousePressEvent(QMouseEvent*) {}
void FrmSplash::keyPressEvent(QKeyEvent*) {}
