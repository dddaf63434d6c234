/*
 * Runs the speed window: it fills itself dark red, builds a headline, four speed options and two
 * command buttons, and Form_Load checks Medium. Begin turns the checked option into a difficulty
 * for the game window, hides this window and starts the game there. Show High Scores opens the
 * score window without hiding this one. Keys on the buttons arrive through their keyDown signals,
 * and keys on the options arrive through eventFilter; both paths pass Ctrl+X to CtrlXEnds, which
 * ends the program.
 */
#include "screens/speed_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>

#include "app/app.h"
#include "app/controls.h"
#include "core/runtime.h"
#include "app/services.h"
#include "game/game_window.h"
#include "scores/high_score_window.h"

namespace {
// The client size in pixels is the twips figure divided by 15: 5055 / 15 = 337 and 3015 / 15 =
// 201.
constexpr int kClientWidth = 337, kClientHeight = 201;  // 5055 x 3015 twips
const QColor kDarkRed(192, 0, 0);
}  // namespace

FrmStart::FrmStart(App& app) : app_(app) {
  setWindowTitle(QStringLiteral(" Zimo -- Select Speed"));
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setFixedSize(kClientWidth, kClientHeight);
  FillBackground(*this, kDarkRed);
  BuildControls();
}

FrmStart::~FrmStart() = default;

void FrmStart::BuildControls() {
  const QString arial = QStringLiteral("Arial");
  lblHeadline1_ = new QLabel(QStringLiteral("Select a Bubble Speed:"), this);
  SetUpLabel(*lblHeadline1_, TwipsRect(120, 240, 4815, 600), ToolkitFont(arial, 20.25, true), Qt::black);

  // Children of one window form one group: checking one clears the others.
  const QFont optionFont = ToolkitFont(arial, 8.25, false);
  // Each option sits 360 twips below the last. Its own dark red palette and filled background keep
  // the style's colours from showing over the window's fill, and the installed filter routes its
  // keys to eventFilter.
  auto option = [&](const QString& caption, double top) {
    auto* button = new QRadioButton(caption, this);
    button->setGeometry(TwipsRect(480, top, 1215, 375));
    button->setFont(optionFont);
    button->setAutoExclusive(true);
    button->setAutoFillBackground(true);
    QPalette p = button->palette();
    p.setColor(QPalette::Window, kDarkRed);
    p.setColor(QPalette::Button, kDarkRed);
    button->setPalette(p);
    button->installEventFilter(this);
    return button;
  };
  optVSlow_ = option(QStringLiteral("Very Slow"), 1200);
  optSlow_ = option(QStringLiteral("Slow"), 1560);
  optMedium_ = option(QStringLiteral("Medium"), 1920);
  optFast_ = option(QStringLiteral("Fast"), 2280);

  // Begin is created before Show High Scores, so it takes the focus when the window first shows.
  const QFont buttonFont = ToolkitFont(arial, 9.75, true);
  cmdBegin_ = new CommandButton(QStringLiteral("Begin Your Game!"), QColor(0, 192, 0), buttonFont, this);
  cmdBegin_->setGeometry(TwipsRect(2280, 1290, 2295, 495));
  connect(cmdBegin_, &QPushButton::clicked, this, &FrmStart::cmdBegin_Click);
  connect(cmdBegin_, &CommandButton::keyDown, this, &FrmStart::cmdBegin_KeyDown);
  cmdScores_ = new CommandButton(QStringLiteral("Show High Scores"), QColor(0, 192, 192), buttonFont, this);
  cmdScores_->setGeometry(TwipsRect(2280, 2070, 2295, 495));
  connect(cmdScores_, &QPushButton::clicked, this, &FrmStart::cmdScores_Click);
  connect(cmdScores_, &CommandButton::keyDown, this, &FrmStart::cmdScores_KeyDown);

  setTabOrder(cmdBegin_, cmdScores_);
  setTabOrder(cmdScores_, optVSlow_);
  setTabOrder(optVSlow_, optSlow_);
  setTabOrder(optSlow_, optMedium_);
  setTabOrder(optMedium_, optFast_);
}

void FrmStart::Form_Load() { optMedium_->setChecked(true); }

void FrmStart::cmdBegin_Click() {
  FrmZimo& zimo = app_.frmZimo();
  // Each option is tested on its own, so with none checked the game keeps whatever difficulty it
  // had. A larger number means more ticks before a fall step: at Medium's 15, the first step of a
  // new game falls on tick 16.
  if (optVSlow_->isChecked()) zimo.SetDifficulty(60);
  if (optSlow_->isChecked()) zimo.SetDifficulty(30);
  if (optMedium_->isChecked()) zimo.SetDifficulty(15);
  if (optFast_->isChecked()) zimo.SetDifficulty(7);
  setVisible(false);
  zimo.setVisible(true);
  zimo.StartGame();
}

void FrmStart::cmdScores_Click() {
  FrmHighScores& scores = app_.frmHighScores();
  scores.ZOrder(0);
  scores.setVisible(true);
}

void FrmStart::CtrlXEnds(int16_t KeyCode, int16_t Shift) {
  // Shift must equal Ctrl alone, so Ctrl+Shift+X ends nothing.
  if (KeyCode == zimo::Key::X && Shift == zimo::Modifier::Ctrl) app_.services().End();
}

void FrmStart::cmdBegin_KeyDown(int16_t k, int16_t s) { CtrlXEnds(k, s); }
void FrmStart::cmdScores_KeyDown(int16_t k, int16_t s) { CtrlXEnds(k, s); }
void FrmStart::optVSlow_KeyDown(int16_t k, int16_t s) { CtrlXEnds(k, s); }
void FrmStart::optSlow_KeyDown(int16_t k, int16_t s) { CtrlXEnds(k, s); }
void FrmStart::optMedium_KeyDown(int16_t k, int16_t s) { CtrlXEnds(k, s); }
void FrmStart::optFast_KeyDown(int16_t k, int16_t s) { CtrlXEnds(k, s); }

// An option button's key goes to its key-down handler first; the button then moves the
// selection on arrows and selects itself on Space. Enter begins the game: Begin is the
// window's default button.
bool FrmStart::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses on the four options are handled here; every other event, and every other
  // watched object, goes to QWidget.
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const auto& key = *static_cast<QKeyEvent*>(event);
  const int16_t code = KeyCodeOf(key), shift = ShiftOf(key);
  if (watched == optVSlow_) optVSlow_KeyDown(code, shift);
  else if (watched == optSlow_) optSlow_KeyDown(code, shift);
  else if (watched == optMedium_) optMedium_KeyDown(code, shift);
  else if (watched == optFast_) optFast_KeyDown(code, shift);
  else return QWidget::eventFilter(watched, event);
  // Enter is consumed whether or not it clicks. A held key's repeats, or an Enter arriving once
  // the window has hidden, start no second game.
  if (code == zimo::Key::Enter) {
    if (!key.isAutoRepeat() && isVisible()) cmdBegin_->click();
    return true;
  }
  return false;
}

// The window has no close box; a close request from the window system all the same
// ends the program, as Ctrl+X does.
void FrmStart::closeEvent(QCloseEvent* event) {
  // The event is ignored so that Qt does not close the window by itself; ending the program is
  // left to End.
  event->ignore();
  app_.services().End();
}
