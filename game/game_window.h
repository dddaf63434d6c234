#pragma once
// The game window: the board view, its overlays and menus, the two timers and the keyboard.
// It hands the keys and the time to its game session and shows what the ticks and passes
// leave on the board.
#include <QMainWindow>
#include <QTimer>

#include "core/board.h"
#include "game/board_view.h"
#include "core/game_clock.h"
#include "core/game_session.h"
#include "core/play.h"

class App;
class CommandButton;
class FrmZimo;
class QLabel;

// One of the game window's two periodic events, kept by its game clock, with the calls of a
// timer that the window and its tests use: whether it is on, switching it on (a fresh interval
// from now, as a timer restarts) and off.
class GameTimer {
 public:
  GameTimer(FrmZimo& form, zimo::GameClock::Event event) : form_(form), event_(event) {}
  bool isActive() const;
  void start();
  void stop();
  int interval() const { return static_cast<int>(zimo::GameClock::IntervalOf(event_) / 1'000'000); }

 private:
  FrmZimo& form_;
  zimo::GameClock::Event event_;
};

class FrmZimo : public QMainWindow, private zimo::SessionHost {
  Q_OBJECT
 public:
  explicit FrmZimo(App& app);
  ~FrmZimo() override;

  // The speed, the end of the game and the score: the speed window sets the speed and the
  // high-score window reads the other two; only tests set those two from outside.
  int16_t Difficulty() const { return s_.Difficulty; }
  void SetDifficulty(int16_t value);
  bool GameEnd() const { return s_.GameEnd; }
  void SetGameEnd(bool value);
  int32_t Score() const { return s_.Score; }
  void SetScore(int32_t value);

  // Showing the window (Begin) also brings it to the front, restored if it was minimised.
  void setVisible(bool visible) override;

  // Called by the other windows as well.
  void cmdNew_Click();
  void StartGame();
  void mnuAbout_Click();
  void mnuExit_Click();
  void mnuRules_Click();

  // Event handlers; public so that tests can raise them directly.
  void cmdContinue_Click();
  void cmdContinue_KeyDown(int16_t KeyCode, int16_t Shift);
  void Form_KeyDown(int16_t KeyCode, int16_t Shift);
  void Form_KeyUp(int16_t KeyCode, int16_t Shift);
  void Form_Load();
  void Form_Resize();
  void Form_Unload(int16_t& Cancel);
  void mnuHighScores_Click();
  void mnuNewGame_Click();
  void tmrGame_Timer() override;
  void tmrCheckForMoreCombos_Timer() override;

  // What tests read.
  const zimo::Board& board() const { return session_.board(); }
  zimo::Board& board() { return session_.board(); }
  const zimo::PlayState& state() const { return session_.state(); }
  zimo::PlayState& state() { return session_.state(); }
  bool EscDown() const { return escDown_; }
  bool AskEndGame() const { return askEndGame_; }
  QWidget* lblCover() const { return lblCover_; }
  QLabel* lblBlock() const { return lblBlock_; }
  QLabel* lblPause() const { return lblPause_; }
  QLabel* lblScore() const { return lblScore_; }
  CommandButton* cmdContinue() const { return cmdContinue_; }
  CommandButton* cmdNew() const { return cmdNew_; }
  GameTimer& tmrGame() { return tmrGame_; }
  GameTimer& tmrCheckForMoreCombos() { return tmrCheckForMoreCombos_; }
  // The game clock and the one timer that wakes the window when something falls due.
  const zimo::GameClock& clock() const { return session_.clock(); }
  QTimer& tmrWake() { return tmrWake_; }
  int64_t WakeAt() const { return wakeAt_; }  // game time the wake is set for; GameClock::kNever for none
  void tmrWake_Timer();
  BoardView* client() const { return client_; }

  static const char* const kRulesText;
  static const char* const kAboutText;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class GameTimer;
  friend class ClockSync;
  void CatchUp();
  void ArmWake();
  void PauseGame();
  void GameOver() override;
  void MoveCursorOffBoard();
  void MoveMouse(int32_t X, int32_t Y);
  void PauseGuard();

  // SessionHost, with the two timer handlers above
  double NextRandom() override;
  void ShowScore(int32_t score) override;

  void BuildMenus();
  void BuildControls();

  App& app_;
  zimo::GameSession session_{*this};
  zimo::PlayState& s_ = session_.state();  // the session's play state, as the handlers use it
  bool askEndGame_ = false;  // New Game asks "End Game?" although the tick is stopped (paused)
  bool escDown_ = false;     // Escape is held: one press pauses once, however long it is held

  BoardView* client_ = nullptr;
  QWidget* lblCover_ = nullptr;
  QLabel* lblBlock_ = nullptr;
  QLabel* lblPause_ = nullptr;
  QLabel* lblScore_ = nullptr;
  int32_t shownScore_ = 0;  // the number lblScore shows
  CommandButton* cmdContinue_ = nullptr;
  CommandButton* cmdNew_ = nullptr;
  int syncDepth_ = 0;        // handlers under way that caught the clock up on entry
  GameTimer tmrGame_{*this, zimo::GameClock::kTick};
  GameTimer tmrCheckForMoreCombos_{*this, zimo::GameClock::kCascade};
  QTimer tmrWake_;
  int64_t wakeAt_ = zimo::GameClock::kNever;
};
