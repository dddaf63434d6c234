#include "scores/high_score_window.h"

#include <QCloseEvent>
#include <QLabel>

#include "app/app.h"
#include "app/controls.h"
#include "app/services.h"
#include "game/game_window.h"

FrmHighScores::FrmHighScores(App& app) : QWidget(nullptr), app_(app) {}
FrmHighScores::~FrmHighScores() = default;

void FrmHighScores::GetUsername() {
  table_.GetUsername([this](std::string_view name) { return app_.services().Environ(name); });
}
std::string FrmHighScores::ScoreFilePath() const {
  return zimo::ScoreTable::ScoreFilePath(app_.services().AppPath());
}
void FrmHighScores::ReadScores() { table_.ReadScores(ScoreFilePath()); }
void FrmHighScores::WriteScores() { table_.WriteScores(ScoreFilePath()); }

void FrmHighScores::CalculateHighScores() {
  int32_t NewScore = 0;
  FrmZimo& zimo = app_.frmZimo();
  if (zimo.GameEnd()) NewScore = zimo.Score();
  GetUsername();
  ReadScores();
  const bool entered = table_.OfferScore(NewScore);
  ShowRows();
  if (!entered) return;
  WriteScores();
  ZOrder(0);
  setVisible(true);
  app_.services().MsgBox("You have a new high score!!!", 0, "New High Score");
}

void FrmHighScores::ZOrder(int) {
  raise();
  activateWindow();
}

void FrmHighScores::ShowRows() {}
void FrmHighScores::cmdClose_Click() { setVisible(false); }
void FrmHighScores::cmdClose_KeyDown(int16_t, int16_t) {}
void FrmHighScores::Form_Load() {}
void FrmHighScores::Form_Unload(int16_t& Cancel) {
  Cancel = 1;
  cmdClose_Click();
}
void FrmHighScores::closeEvent(QCloseEvent* event) {
  int16_t cancel = 0;
  Form_Unload(cancel);
  if (cancel) event->ignore();
}
