// The game window's clock with a scripted time source: late wake-ups catch up, every event
// meets the board at its own game time, pauses drop what fell due, the window sleeps until a
// tick can change something, and a whole scripted game plays the same tick by tick and lazily.
#include <QCloseEvent>
#include <deque>
#include <functional>

#include "tests/ui/game_fixture.h"
#include "scores/high_score_window.h"

namespace zimo::test {
namespace {

constexpr int64_t kMs = 1'000'000;

// A fixed sequence of random numbers; with `colours` 0.5, only the first three colours come.
std::deque<double> Randoms(double colours) {
  zimo::RandomSequence random;
  random.Seed(2024);
  std::deque<double> out;
  for (int i = 0; i < 20000; ++i) out.push_back(random.Next() * colours);
  return out;
}

// A program of its own, its window on screen and a game begun at game time 0.
struct Player {
  FakeServices svc;
  App app{svc};
  FrmZimo& z = app.frmZimo();

  explicit Player(int16_t difficulty, const std::deque<double>& randoms = Randoms(1)) {
    svc.randoms = randoms;
    z.SetDifficulty(difficulty);
    z.setVisible(true);
    z.StartGame();
  }
  void Key(int key) {
    if (!z.windowHandle()) z.winId();
    qt_handleKeyEvent(z.windowHandle(), QEvent::KeyPress, key, Qt::NoModifier, QString(), false);
    qt_handleKeyEvent(z.windowHandle(), QEvent::KeyRelease, key, Qt::NoModifier, QString(), false);
  }
  void Wake(int64_t at) {
    svc.monotonicNs = at;
    z.tmrWake_Timer();
  }
  std::string Everything() {
    std::string boxes;
    for (const ShownBox& b : svc.boxes) boxes += b.title + ";";
    return z.board().ToText() + " score " + std::to_string(z.Score()) + " label " +
           z.lblScore()->text().toStdString() + " ticks " + std::to_string(z.clock().Runs(GameClock::kTick)) +
           " passes " + std::to_string(z.clock().Runs(GameClock::kCascade)) + " target " +
           std::to_string(z.state().TargetColumn) + " end " + std::to_string(z.GameEnd()) + " pause " +
           std::to_string(z.lblPause()->isHidden()) + " new " + std::to_string(z.cmdNew()->isHidden()) +
           " boxes " + boxes;
  }
};

class GameClockTest : public GameWindowTest {
 protected:
  // The window's clock at game time `ms`, woken as its timer would wake it.
  void SetUp() override { svc.randoms = Randoms(1); }
  void WakeAt(int64_t ms) {
    svc.monotonicNs = ms * kMs;
    zimo().tmrWake_Timer();
  }
  int64_t Ticks() { return zimo().clock().Runs(GameClock::kTick); }
  int64_t Passes() { return zimo().clock().Runs(GameClock::kCascade); }
};

TEST_F(GameClockTest, ALateWakeRunsEveryTickThatFellDueAsIfEachHadRunOnTime) {
  Player direct(15);
  FrmZimo& d = direct.z;
  BeginGame(15);

  WakeAt(1005);  // a second late
  EXPECT_EQ(Ticks(), 100);
  EXPECT_EQ(Passes(), 1) << "the landing at 160 ms switched the cascade on; its pass at 410 ms found nothing";
  EXPECT_FALSE(zimo().tmrCheckForMoreCombos().isActive());
  for (int i = 0; i < 100; ++i) d.tmrGame_Timer();
  d.tmrCheckForMoreCombos_Timer();
  EXPECT_PRED_FORMAT2(SameBoard, zimo().board(), d.board());
  EXPECT_EQ(zimo().state().FallCounter, d.state().FallCounter);
  EXPECT_EQ(zimo().clock().Due(GameClock::kTick), 1010 * kMs) << "the tick keeps its phase";
}

// Whatever comes from outside first runs the ticks that fell due, so at 1234 ms it meets the
// board after exactly 123 ticks; an event that pauses then drops none of them.
TEST(GameClock, EveryEventFromOutsideFirstRunsWhatFellDue) {
  struct Case {
    const char* name;
    std::function<void(Player&)> event;
  } cases[] = {
      {"Left through the window system", [](Player& p) { p.Key(Qt::Key_Left); }},
      {"Escape through the window system", [](Player& p) { p.Key(Qt::Key_Escape); }},
      {"key up", [](Player& p) { p.z.Form_KeyUp(zimo::Key::Escape, 0); }},
      {"Down to the handler", [](Player& p) { p.z.Form_KeyDown(zimo::Key::Down, 0); }},
      {"Rules", [](Player& p) { p.z.mnuRules_Click(); }},
      {"About", [](Player& p) { p.z.mnuAbout_Click(); }},
      {"High Scores", [](Player& p) { p.z.mnuHighScores_Click(); }},
      {"New Game, No", [](Player& p) { p.svc.answers = {zimo::BoxAnswer::No}; p.z.mnuNewGame_Click(); }},
      {"Exit, No", [](Player& p) { p.svc.answers = {zimo::BoxAnswer::No}; p.z.mnuExit_Click(); }},
      {"close box, No", [](Player& p) {
         p.svc.answers = {zimo::BoxAnswer::No};
         QCloseEvent close;
         QApplication::sendEvent(&p.z, &close);
       }},
      {"minimised", [](Player& p) { p.z.setWindowState(Qt::WindowMinimized); }},
      {"the speed window sets the speed", [](Player& p) { p.z.SetDifficulty(7); }},
      {"Begin starts a new game", [](Player& p) { p.z.StartGame(); }},
  };
  for (const Case& c : cases) {
    Player p(15);
    p.svc.monotonicNs = 1234 * kMs;
    c.event(p);
    EXPECT_EQ(p.z.clock().Runs(GameClock::kTick), 123) << c.name;
    if (p.z.tmrGame().isActive()) continue;
    p.Wake(9000 * kMs);
    EXPECT_EQ(p.z.clock().Runs(GameClock::kTick), 123) << c.name << ": ticks ran that fell due while paused";
  }
}

TEST_F(GameClockTest, ContinueStartsAFreshIntervalAndNothingWakesAPausedGame) {
  BeginGame(15);
  svc.monotonicNs = 55 * kMs;
  Press(Qt::Key_Escape);
  EXPECT_EQ(Ticks(), 5);
  EXPECT_FALSE(zimo().tmrWake().isActive()) << "a paused game with no cascade has nothing to wake for";
  EXPECT_EQ(zimo().WakeAt(), GameClock::kNever);
  svc.monotonicNs = 10'003 * kMs;
  zimo().cmdContinue()->click();
  EXPECT_EQ(Ticks(), 5);
  EXPECT_EQ(zimo().clock().Due(GameClock::kTick), 10'013 * kMs);
  WakeAt(10'012);
  EXPECT_EQ(Ticks(), 5);
  WakeAt(10'013);
  EXPECT_EQ(Ticks(), 6);
  EXPECT_EQ(zimo().state().FallCounter, 6) << "the count takes up where it stopped";
}

TEST_F(GameClockTest, SleepsUntilTheNextTickThatCanChangeSomethingOrTheNextPass) {
  BeginGame(15);
  EXPECT_EQ(zimo().WakeAt(), 160 * kMs) << "the first fall step";
  EXPECT_TRUE(zimo().tmrWake().isActive());
  svc.monotonicNs = 42 * kMs;
  Press(Qt::Key_Left);
  EXPECT_EQ(zimo().WakeAt(), 50 * kMs) << "the group follows the target at the next tick";
  WakeAt(50);
  EXPECT_EQ(zimo().WakeAt(), 160 * kMs);
  WakeAt(160);  // the landing: the first bubble enters and the cascade timer comes on
  EXPECT_FALSE(zimo().board().ShowsNothing(kEntryCell));
  EXPECT_EQ(zimo().WakeAt(), 310 * kMs);
  WakeAt(310);
  EXPECT_EQ(zimo().WakeAt(), 410 * kMs) << "the pass, 250 ms after the landing";
  // Marks hold the counter: only the pass can change anything.
  zimo().board()[0] = Cell{kMarked, kMarked};
  svc.monotonicNs = 311 * kMs;
  zimo().Form_KeyUp(zimo::Key::Left, 0);
  EXPECT_EQ(zimo().WakeAt(), 410 * kMs);
  WakeAt(410);
  EXPECT_TRUE(zimo().board().ShowsNothing(0));
  EXPECT_FALSE(zimo().tmrCheckForMoreCombos().isActive());
  // The counter stood at 1 from 320 ms through the tick at 410 ms, which ran before the pass.
  EXPECT_EQ(zimo().WakeAt(), 560 * kMs);
}

// "Game Over!" is a modal box opened inside a tick of a catch-up. A wake-up inside its event
// loop runs nothing; the pass that fell due meanwhile runs once the box is closed, and the
// stopped tick never again.
TEST_F(GameClockTest, NothingRunsInsideTheGameOverBoxAndTheStoppedTickStaysStopped) {
  BeginGame(15);
  for (int row = 0; row < kRows; ++row) {
    const uint8_t colour = row % 2 ? kGreen : kYellow;
    zimo().board()[row] = Cell{colour, colour};
  }
  zimo().state().DropRequested = true;
  std::string boardInBox;
  int64_t ticksInBox = -1, passesInBox = -1;
  svc.onBox = [&](const ShownBox& box) {
    if (box.title != "Game Over!") return;
    WakeAt(2000);
    ticksInBox = Ticks();
    passesInBox = Passes();
    boardInBox = zimo().board().ToText();
  };
  WakeAt(1000);
  ASSERT_TRUE(svc.Asked("Game Over!"));
  EXPECT_EQ(ticksInBox, 1);
  EXPECT_EQ(passesInBox, 0);
  EXPECT_EQ(Ticks(), 1) << "the tick stopped at the game over";
  EXPECT_EQ(Passes(), 1) << "the pass due at 260 ms ran after the box";
  EXPECT_FALSE(zimo().tmrCheckForMoreCombos().isActive());
  EXPECT_EQ(zimo().WakeAt(), GameClock::kNever);
  WakeAt(5000);
  EXPECT_EQ(Ticks(), 1);
}

// With the tick still running on an ended game, "End Game?" is a modal box opened by a
// handler: the game goes on inside it, as it did with real timers.
TEST_F(GameClockTest, TheTickRunsOnInsideTheEndGameBoxOfAnEndedGame) {
  BeginGame(15);
  zimo().tmrGame().stop();
  zimo().SetGameEnd(true);
  zimo().setWindowState(Qt::WindowMinimized);
  zimo().setWindowState(Qt::WindowNoState);
  zimo().cmdContinue_Click();
  int64_t ticksInBox = -1;
  svc.answers = {zimo::BoxAnswer::No};
  svc.onBox = [&](const ShownBox&) {
    WakeAt(500);
    ticksInBox = Ticks();
  };
  zimo().cmdNew_Click();
  EXPECT_EQ(ticksInBox, 50);
  EXPECT_TRUE(zimo().tmrWake().isActive());
}

// ---- One scripted game, twice ----

// Keys through the window system at fixed game times, a pause with Escape and Continue, the
// game over with its box, then minimising and Continue on the ended game: once woken for every
// tick and pass, once only when the window asks to be woken; compared after every event.
TEST(LazyWindow, PlaysTheSameScriptedGameAsTickByTick) {
  Player eager(7, Randoms(0.5)), lazy(7, Randoms(0.5));  // three colours: runs and chains
  zimo::RandomSequence random;
  random.Seed(99);

  struct Scripted {
    int64_t at;
    int key;  // 0: minimise and Continue
  };
  std::vector<Scripted> script;
  const int keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down};
  for (int64_t t = 7 * kMs + 333; t < 400'000 * kMs;) {
    t += static_cast<int64_t>((60 + random.Next() * 240) * kMs);
    script.push_back({t, keys[static_cast<int>(random.Next() * 5)]});
    if (script.size() == 20) script.push_back({t + 1 * kMs, Qt::Key_Escape});
    if (script.size() == 30) script.push_back({t + 5 * kMs, Qt::Key_Escape});  // Continue has the focus
  }

  int compared = 0;
  int64_t endedAt = -1;
  size_t next = 0;
  while (next < script.size()) {
    int64_t t = std::min(lazy.z.WakeAt(), script[next].at);
    for (;;) {  // one event at a time
      const int64_t due = std::min(eager.z.clock().Due(GameClock::kTick), eager.z.clock().Due(GameClock::kCascade));
      if (due > t) break;
      eager.Wake(due);
    }
    eager.svc.monotonicNs = t;
    if (t == lazy.z.WakeAt()) lazy.Wake(t);
    lazy.svc.monotonicNs = t;
    if (t == script[next].at) {
      for (Player* p : {&eager, &lazy}) {
        if (script[next].key) {
          p->Key(script[next].key);
        } else {
          p->z.setWindowState(Qt::WindowMinimized);
          p->z.setWindowState(Qt::WindowNoState);
          p->z.cmdContinue()->click();
        }
      }
      ++next;
    }
    ASSERT_EQ(lazy.Everything(), eager.Everything()) << "at " << t / kMs << " ms";
    ++compared;
    if (endedAt < 0 && eager.z.GameEnd()) {
      endedAt = t;
      const int64_t resume = t + 2000 * kMs + 1;
      script.insert(std::upper_bound(script.begin() + next, script.end(), resume,
                                     [](int64_t at, const Scripted& s) { return at < s.at; }),
                    Scripted{resume, 0});
      while (!script.empty() && script.back().at > resume + 20'000 * kMs) script.pop_back();
    }
  }
  ASSERT_GE(endedAt, 0) << "the game never ended";
  EXPECT_TRUE(eager.svc.Asked("Game Over!"));
  EXPECT_TRUE(eager.z.tmrGame().isActive()) << "the tick runs on the ended game";
  EXPECT_GT(eager.z.clock().Runs(GameClock::kCascade), 5);
  EXPECT_GT(eager.z.Score(), 0);
  EXPECT_GT(eager.z.clock().Runs(GameClock::kTick), 3 * compared) << "the lazy window woke for most ticks";
}

}  // namespace
}  // namespace zimo::test
