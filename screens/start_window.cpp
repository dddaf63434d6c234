/*
 * Gives the speed window a Begin that always plays at difficulty 15: it hides this window, shows
 * the game window and then starts the game. Every other handler does nothing, so no key, Ctrl+X
 * included, ends the program here.
 */
#include "screens/start_window.h"

#include <QRadioButton>

#include "app/app.h"
#include "app/controls.h"
#include "app/services.h"
#include "game/game_window.h"

FrmStart::FrmStart(App& app) : QWidget(nullptr), app_(app) {}
FrmStart::~FrmStart() = default;
void FrmStart::Form_Load() {}
void FrmStart::cmdBegin_Click() {
  FrmZimo& zimo = app_.frmZimo();
  zimo.SetDifficulty(15);
  setVisible(false);
  zimo.setVisible(true);
  zimo.StartGame();
}
void FrmStart::cmdScores_Click() {}
void FrmStart::CtrlXEnds(int16_t, int16_t) {}
void FrmStart::cmdBegin_KeyDown(int16_t k, int16_t s) { CtrlXEnds(k, s); }
void FrmStart::cmdScores_KeyDown(int16_t k, int16_t s) { CtrlXEnds(k, s); }
void FrmStart::optVSlow_KeyDown(int16_t k, int16_t s) { CtrlXEnds(k, s); }
void FrmStart::optSlow_KeyDown(int16_t k, int16_t s) { CtrlXEnds(k, s); }
void FrmStart::optMedium_KeyDown(int16_t k, int16_t s) { CtrlXEnds(k, s); }
void FrmStart::optFast_KeyDown(int16_t k, int16_t s) { CtrlXEnds(k, s); }
