#include "game/game_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <algorithm>
#include <climits>

#include "app/app.h"
#include "app/controls.h"
#include "app/pictures.h"
#include "core/runtime.h"
#include "app/services.h"
#include "game/board_view.h"
#include "scores/high_score_window.h"
#include "screens/speed_window.h"

using namespace zimo;

const char* const FrmZimo::kRulesText =
    "The goal of Zimo is to eliminate as many bubbles as possible.  To do this, you\r\n"
    "must horizontally or vertically line up at least three bubbles of the same color.\r\n"
    "Your game ends when a stack of bubbles reaches the top.  Use the LEFT and\r\n"
    "RIGHT arrow keys to move the bubbles sideways as they fall down.  Use the\r\n"
    "UP arrow key to change the positions of the falling bubbles.  Use the DOWN\r\n"
    "arrow key to temporarily increase the speed of the falling bubbles.  There are\r\n"
    "four speeds at which the game can be played.  The greater the speed, and the\r\n"
    "larger the match, the more points you will earn for each match made.  Press\r\n"
    "the ESC key to pause and unpause your game.";

const char* const FrmZimo::kAboutText =
    "Zimo -- The Game\r\n"
    "A falling-bubble puzzle for the desktop.\r\n"
    "Written by the Zimo project developers.\r\n"
    "Game design, code and pictures: the Zimo project.\r\n"
    "Copyright (C) 2026 the Zimo project.\r\n"
    "Thank you for playing!";

// Before the window handles anything from outside (a key, a click, a menu command, a call from
// another window), the ticks and passes that fell due run first, so that the event meets the
// board at its own game time; afterwards the wake-up follows whatever the event changed. A
// handler called from another one (New Game from its menu item) has already caught up.
class ClockSync {
 public:
  explicit ClockSync(FrmZimo& form) : form_(form) {
    if (form_.syncDepth_++ == 0) form_.CatchUp();
  }
  ~ClockSync() {
    if (--form_.syncDepth_ == 0) form_.ArmWake();
  }
  ClockSync(const ClockSync&) = delete;
  ClockSync& operator=(const ClockSync&) = delete;

 private:
  FrmZimo& form_;
};

bool GameTimer::isActive() const { return form_.session_.Enabled(event_); }

void GameTimer::start() {
  form_.session_.SetEnabled(event_, false);
  form_.session_.SetEnabled(event_, true);
  form_.ArmWake();
}

void GameTimer::stop() {
  form_.session_.SetEnabled(event_, false);
  form_.ArmWake();
}

FrmZimo::FrmZimo(App& app) : QMainWindow(nullptr), app_(app) {
  setWindowTitle(QStringLiteral(" Zimo -- The Game"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  BuildMenus();
  BuildControls();
  layout()->setSizeConstraint(QLayout::SetFixedSize);  // not resizable: the client stays 305 x 650
  layout()->activate();

  tmrWake_.setTimerType(Qt::PreciseTimer);
  tmrWake_.setSingleShot(true);
  connect(&tmrWake_, &QTimer::timeout, this, &FrmZimo::tmrWake_Timer);
}

FrmZimo::~FrmZimo() = default;

void FrmZimo::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setFocusPolicy(Qt::NoFocus);
  QMenu* mnuFile = bar->addMenu(QStringLiteral("&File"));
  QAction* mnuNewGame = mnuFile->addAction(QStringLiteral("&New Game"));
  mnuNewGame->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  connect(mnuNewGame, &QAction::triggered, this, &FrmZimo::mnuNewGame_Click);
  mnuFile->addSeparator();
  QAction* mnuExit = mnuFile->addAction(QStringLiteral("E&xit"));
  mnuExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
  connect(mnuExit, &QAction::triggered, this, &FrmZimo::mnuExit_Click);

  QMenu* mnuHelp = bar->addMenu(QStringLiteral("&Help"));
  QAction* mnuRules = mnuHelp->addAction(QStringLiteral("&Rules"));
  mnuRules->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  connect(mnuRules, &QAction::triggered, this, &FrmZimo::mnuRules_Click);
  mnuHelp->addSeparator();
  QAction* mnuAbout = mnuHelp->addAction(QStringLiteral("&About"));
  mnuAbout->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  connect(mnuAbout, &QAction::triggered, this, &FrmZimo::mnuAbout_Click);

  QAction* mnuHighScores = bar->addAction(QStringLiteral("High &Scores"));
  connect(mnuHighScores, &QAction::triggered, this, &FrmZimo::mnuHighScores_Click);
}

void FrmZimo::BuildControls() {
  client_ = new BoardView(this);
  setCentralWidget(client_);
  client_->setFocusPolicy(Qt::NoFocus);

  // Children stack in creation order, the last on top.
  lblBlock_ = new QLabel(client_);
  SetUpLabel(*lblBlock_, TwipsRect(585, 1035, 3420, 7920), lblBlock_->font(), Qt::black, Qt::black);
  lblBlock_->hide();

  lblCover_ = new QWidget(client_);
  lblCover_->setGeometry(TwipsRect(585, 1035, 3420, 7920));
  const QPixmap blank = PicturePixmap("blank.png");
  lblCover_->setCursor(blank.isNull() ? QCursor(Qt::BlankCursor) : QCursor(blank, 0, 0));

  lblScore_ = new BorderedLabel(QStringLiteral("0"), Qt::black, client_);
  SetUpLabel(*lblScore_, TwipsRect(1080, 9090, 2400, 525), ToolkitFont(QStringLiteral("Arial"), 20.25, true),
             Qt::white);

  lblPause_ = new QLabel(QStringLiteral("PAUSED"), client_);
  SetUpLabel(*lblPause_, TwipsRect(180, 2070, 4215, 1215), ToolkitFont(QStringLiteral("Arial"), 42, true),
             QColor(255, 0, 0));
  lblPause_->setAttribute(Qt::WA_TransparentForMouseEvents);
  lblPause_->hide();

  const QFont buttonFont = ToolkitFont(QStringLiteral("Arial"), 20.25, true);
  cmdNew_ = new CommandButton(QStringLiteral("New Game?"), QColor(0, 0, 255), buttonFont, client_);
  cmdNew_->setGeometry(TwipsRect(780, 4080, 3015, 675));
  connect(cmdNew_, &QPushButton::clicked, this, &FrmZimo::cmdNew_Click);
  cmdNew_->hide();
  cmdContinue_ = new CommandButton(QStringLiteral("Continue"), QColor(255, 0, 0), buttonFont, client_);
  cmdContinue_->setGeometry(TwipsRect(780, 4080, 3015, 675));
  connect(cmdContinue_, &QPushButton::clicked, this, &FrmZimo::cmdContinue_Click);
  connect(cmdContinue_, &CommandButton::keyDown, this, &FrmZimo::cmdContinue_KeyDown);
  cmdContinue_->hide();
  setTabOrder(cmdNew_, cmdContinue_);
  cmdNew_->installEventFilter(this);
  cmdContinue_->installEventFilter(this);
}

// ---- Board and play state ----

void FrmZimo::SetDifficulty(int16_t value) {
  const ClockSync sync(*this);
  s_.Difficulty = value;
}

void FrmZimo::SetGameEnd(bool value) {
  const ClockSync sync(*this);
  s_.GameEnd = value;
}

void FrmZimo::SetScore(int32_t value) {
  const ClockSync sync(*this);
  s_.Score = value;
}

void FrmZimo::StartGame() {
  const ClockSync sync(*this);
  session_.Reset();
  escDown_ = false;
  client_->Show(board());
  shownScore_ = 0;
  lblScore_->setText(QStringLiteral("0"));
  cmdNew_->hide();
  cmdContinue_->hide();
  lblPause_->hide();
  lblBlock_->hide();
  lblCover_->show();
  if (!tmrGame_.isActive()) tmrGame_.start();
}

// Inside a catch-up the wake-up is set once at its end; a handler called on its own sets it
// afresh for what its tick or pass changed.
void FrmZimo::tmrGame_Timer() {
  session_.RunTick();
  client_->Show(board());
  ArmWake();
}

void FrmZimo::tmrCheckForMoreCombos_Timer() {
  session_.RunPass();
  client_->Show(board());
  ArmWake();
}

// ---- The game clock ----

// Runs, in order, every tick and pass that fell due up to now, however late this comes.
// Inside a modal box opened by a tick it runs nothing: the rest runs once the tick is done.
void FrmZimo::CatchUp() {
  session_.CatchUp(app_.services().MonotonicNs());
  ArmWake();
}

// Sleeps until the next tick that can change something, or the next pass; the quiet ticks
// before it run as a batch when the window wakes or before the next event.
void FrmZimo::ArmWake() {
  if (session_.CatchingUp()) return;
  const int64_t wake = session_.NextWake();
  wakeAt_ = wake;
  if (wake == GameClock::kNever) {
    tmrWake_.stop();
    return;
  }
  const int64_t wait = wake - app_.services().MonotonicNs();
  const int64_t ms = wait <= 0 ? 0 : (wait + 999'999) / 1'000'000;  // never before it is due
  tmrWake_.start(static_cast<int>(std::min<int64_t>(ms, INT_MAX)));
}

void FrmZimo::tmrWake_Timer() { CatchUp(); }

double FrmZimo::NextRandom() { return app_.services().NextRandom(); }

// The label keeps its text while the number stays the same.
void FrmZimo::ShowScore(int32_t score) {
  if (score == shownScore_) return;
  shownScore_ = score;
  lblScore_->setText(QString::number(score));
}

// ---- Keyboard, pause and resume ----

void FrmZimo::Form_KeyDown(int16_t KeyCode, int16_t) {
  const ClockSync sync(*this);
  if (KeyCode == zimo::Key::Escape && !escDown_ && !s_.GameEnd) {
    escDown_ = true;
    PauseGame();
  }
  session_.KeyDown(KeyCode);
}

void FrmZimo::Form_KeyUp(int16_t KeyCode, int16_t) {
  const ClockSync sync(*this);
  if (KeyCode == zimo::Key::Escape) escDown_ = false;
}

void FrmZimo::Form_Resize() {
  const ClockSync sync(*this);
  if (windowState() & Qt::WindowMinimized) PauseGame();
}

void FrmZimo::PauseGame() {
  lblCover_->hide();
  lblBlock_->show();
  lblPause_->show();
  tmrGame_.stop();
  cmdContinue_->show();
  // "Continue" takes the keys every time it shows, also from a "New Game?" behind it, so
  // that Escape, Enter and Space act on the button that the player sees.
  cmdContinue_->setFocus(Qt::OtherFocusReason);
}

void FrmZimo::cmdContinue_Click() {
  const ClockSync sync(*this);
  cmdContinue_->hide();
  lblPause_->hide();
  lblBlock_->hide();
  lblCover_->show();
  if (!tmrGame_.isActive()) tmrGame_.start();
  MoveCursorOffBoard();
}

void FrmZimo::cmdContinue_KeyDown(int16_t KeyCode, int16_t) {
  const ClockSync sync(*this);
  if (KeyCode == zimo::Key::Escape) cmdContinue_Click();
}

// Every key reaches Form_KeyDown first, also when a button has the focus; a shown button
// then takes its key.
// The program's key filter brings a held key's repeats and its release to where its first
// press went, marked as repeats, so the repeats of an Escape that paused the game come
// here and not to the "Continue" that the pause brought up, and the repeats of an Escape
// that resumed find "Continue" hidden.
bool FrmZimo::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    Form_KeyDown(KeyCodeOf(*key), ShiftOf(*key));
    return !static_cast<QWidget*>(watched)->isVisible();
  }
  if (event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (!key->isAutoRepeat()) Form_KeyUp(KeyCodeOf(*key), ShiftOf(*key));
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void FrmZimo::keyPressEvent(QKeyEvent* event) { Form_KeyDown(KeyCodeOf(*event), ShiftOf(*event)); }

void FrmZimo::keyReleaseEvent(QKeyEvent* event) {
  if (!event->isAutoRepeat()) Form_KeyUp(KeyCodeOf(*event), ShiftOf(*event));
}

void FrmZimo::setVisible(bool visible) {
  if (visible) BringToFront(*this);  // a minimised window shows as a normal one
  QMainWindow::setVisible(visible);
  if (visible) BringToFront(*this);
}

// Shown by Begin: the player's keys go to the game at once.
void FrmZimo::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  activateWindow();
}

void FrmZimo::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) Form_Resize();
}

void FrmZimo::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  Form_Resize();
}

// ---- Pointer off the board ----

void FrmZimo::MoveCursorOffBoard() {
  PointAPI point;
  point.x = 0;
  point.y = 0;
  app_.services().GetCursorPos(point);
  const double left = FormLeft(*this), top = FormTop(*this);
  const double scaleWidth = client_->width() * 15.0, scaleHeight = client_->height() * 15.0;
  const int16_t X = zimo::RoundHalfEven<int16_t>((point.x - left / 15) - (FormWidth(*this) - scaleWidth) / 15);
  const int16_t Y = zimo::RoundHalfEven<int16_t>((point.y - top / 15) - (FormHeight(*this) - scaleHeight) / 15);
  const QRect cover = lblCover_->geometry();
  const double coverLeft = cover.x() * 15.0, coverTop = cover.y() * 15.0;
  const double coverWidth = cover.width() * 15.0, coverHeight = cover.height() * 15.0;
  const float L = static_cast<float>(coverLeft / 15 - 4);
  const float R = static_cast<float>((coverLeft + coverWidth) / 15 - 4);
  const float T = static_cast<float>(coverTop / 15 - 4);
  const float B = static_cast<float>((coverTop + coverHeight) / 15 - 4);
  if (L < X && X < R && T < Y && Y < B) MoveMouse(30, 60);
}

void FrmZimo::MoveMouse(int32_t X, int32_t Y) {
  Services& svc = app_.services();
  const int32_t W = svc.GetSystemMetrics(0);
  const int32_t H = svc.GetSystemMetrics(1);
  if (W <= 0 || H <= 0) return;  // no screen to scale to
  const int32_t dx = zimo::RoundHalfEven<int32_t>((FormLeft(*this) / 15 + X) * (65535.0 / W));
  const int32_t dy = zimo::RoundHalfEven<int32_t>((FormTop(*this) / 15 + Y) * (65535.0 / H));
  svc.mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, dx, dy, 0, 0);
}

// ---- Life cycle ----

void FrmZimo::Form_Load() {
  Services& svc = app_.services();
  svc.SeedRandom(svc.SecondsSinceMidnight());
  // The outer height follows the real frame: the client area keeps its designed 305 x 650.
  CentreOnScreen(*this, svc.GetSystemMetrics(0), svc.GetSystemMetrics(1));
  session_.Reset();
  escDown_ = false;
  client_->Show(board());
  app_.frmHighScores().CalculateHighScores();
  askEndGame_ = false;
}

void FrmZimo::Form_Unload(int16_t& Cancel) {
  const ClockSync sync(*this);
  Cancel = 1;
  mnuExit_Click();
}

void FrmZimo::closeEvent(QCloseEvent* event) { UnloadOnClose(*this, event); }

void FrmZimo::cmdNew_Click() {
  const ClockSync sync(*this);
  const bool ticking = tmrGame_.isActive();
  if (ticking || askEndGame_) {
    askEndGame_ = false;
    const int16_t Answer = static_cast<int16_t>(app_.services().MessageBox(
        this, "Are you sure that you want to end your current game?", zimo::Buttons::YesNo, "End Game?"));
    if (Answer == zimo::BoxAnswer::No) return;
    s_.GameEnd = true;
    app_.frmHighScores().CalculateHighScores();
  }
  setVisible(false);
  app_.frmStart().setVisible(true);
}

void FrmZimo::mnuNewGame_Click() {
  const ClockSync sync(*this);
  if (s_.GameEnd) {
    cmdNew_Click();
    return;
  }
  askEndGame_ = true;
  PauseGame();
  cmdNew_Click();
}

void FrmZimo::mnuExit_Click() {
  const ClockSync sync(*this);
  Services& svc = app_.services();
  if (s_.GameEnd) {
    svc.End();
    return;
  }
  PauseGame();
  const int16_t Answer = static_cast<int16_t>(
      svc.MessageBox(this, "Are you sure that you want to quit this program?", zimo::Buttons::YesNo,
                     "Quit Program?"));
  if (Answer == zimo::BoxAnswer::No) return;
  s_.GameEnd = true;
  app_.frmHighScores().CalculateHighScores();
  svc.End();
}

void FrmZimo::GameOver() {
  tmrGame_.stop();
  app_.services().MessageBox(this, "Your Final Score:  " + std::to_string(s_.Score), zimo::Buttons::OK,
                             "Game Over!");
  lblCover_->hide();
  cmdNew_->show();
  s_.GameEnd = true;
  app_.frmHighScores().CalculateHighScores();
}

// ---- Menus and information boxes ----

void FrmZimo::PauseGuard() {
  if (isVisible() && !s_.GameEnd) PauseGame();
}

void FrmZimo::mnuRules_Click() {
  const ClockSync sync(*this);
  PauseGuard();
  app_.services().MessageBox(this, kRulesText, zimo::Buttons::OK, "Rules of Zimo...");
}

void FrmZimo::mnuAbout_Click() {
  const ClockSync sync(*this);
  PauseGuard();
  app_.services().MessageBox(this, kAboutText, zimo::Buttons::OK, "About Zimo...");
}

void FrmZimo::mnuHighScores_Click() {
  const ClockSync sync(*this);
  PauseGuard();
  FrmHighScores& scores = app_.frmHighScores();
  scores.CalculateHighScores();
  scores.ZOrder(0);
  scores.setVisible(true);
}
