/*
 * Drives the game window through the ways a game ends or is interrupted (the New Game menu and
 * button, Exit, the close box, the information menus and a landing that ends the game inside the
 * tick) and checks which boxes appear, which overlays remain and which window is left on screen.
 * Every test starts from a game already begun in SetUp. The fixture's svc records each box shown
 * in svc.boxes, counts program ends in svc.ended, and answers each box from svc.answers, which a
 * test loads before calling the handler. A test therefore sets the answers first, then calls the
 * handler, then inspects svc.boxes, svc.ended, Overlays() and visibility.
 */
#include <QCloseEvent>

#include "tests/ui/game_fixture.h"
#include "scores/high_score_window.h"
#include "screens/speed_window.h"

namespace zimo::test {
namespace {

class LifeCycleTest : public GameWindowTest {
 protected:
  void SetUp() override { BeginGame(); }
  void EndTheGame() { ASSERT_TRUE(EndGameByTick(zimo())); }
  // HasStart is checked first so frmStart is only touched when the speed window has been made; a
  // false result covers both "never made" and "made but hidden".
  bool SpeedWindowShown() { return app.HasStart() && app.frmStart().isVisible(); }
};

TEST_F(LifeCycleTest, NewGameFromTheMenuPausesAsksAndNoLeavesThePauseAndTheFlagCleared) {
  // The same No answer is checked from a running game and from one already paused with Escape, so
  // pausing for the question must not toggle an existing pause off.
  for (bool pausedFirst : {false, true}) {
    if (pausedFirst) zimo().Form_KeyDown(zimo::Key::Escape, 0);
    // Cleared each round so boxes[0] is this round's question and not the previous round's.
    svc.boxes.clear();
    svc.answers = {zimo::BoxAnswer::No};
    zimo().mnuNewGame_Click();
    ASSERT_EQ(svc.boxes.size(), 1u);
    EXPECT_EQ(svc.boxes[0].title, "End Game?");
    EXPECT_EQ(svc.boxes[0].prompt, "Are you sure that you want to end your current game?");
    EXPECT_EQ(svc.boxes[0].buttons, zimo::Buttons::YesNo);
    EXPECT_EQ(Overlays(), kPaused);
    // After No, the game must be paused with the ask flag reset and the game not ended, so the
    // window stays up and the speed window never opens.
    EXPECT_FALSE(zimo().AskEndGame());
    EXPECT_FALSE(zimo().GameEnd());
    EXPECT_TRUE(zimo().isVisible());
    EXPECT_FALSE(SpeedWindowShown());
    // Resumes the game so that the second round starts running and its Escape really pauses it.
    zimo().cmdContinue_Click();
  }
}

TEST_F(LifeCycleTest, NewGameAnsweredYesOffersTheScoreAndGoesToTheSpeedWindow) {
  zimo().SetScore(120);
  svc.answers = {zimo::BoxAnswer::Yes};
  zimo().mnuNewGame_Click();
  EXPECT_TRUE(zimo().GameEnd());
  EXPECT_FALSE(zimo().isVisible());
  EXPECT_TRUE(SpeedWindowShown());
  // An empty table means any positive score enters it, so the high-score offer and the table
  // window both follow the Yes.
  EXPECT_TRUE(svc.Asked("New High Score"));  // 120 beats an empty table
  EXPECT_TRUE(app.frmHighScores().isVisible());
}

TEST_F(LifeCycleTest, AnyAnswerButNoCountsAsYes) {
  // OK is neither Yes nor No; the handler only treats No as refusal, so this still ends the game.
  svc.answers = {zimo::BoxAnswer::OK};
  zimo().mnuNewGame_Click();
  EXPECT_TRUE(zimo().GameEnd());
  EXPECT_TRUE(SpeedWindowShown());
}

TEST_F(LifeCycleTest, NewGameAfterGameOverGoesStraightToTheSpeedWindow) {
  EndTheGame();
  svc.boxes.clear();
  zimo().cmdNew()->click();
  // An ended game has nothing to lose, so no confirmation box is expected before the speed window
  // opens.
  EXPECT_TRUE(svc.boxes.empty());
  EXPECT_FALSE(zimo().isVisible());
  EXPECT_TRUE(SpeedWindowShown());
}

TEST_F(LifeCycleTest, NewGameWithTheTickRunningOnAnEndedGameAsksWithoutPausing) {
  EndTheGame();
  // Minimizing and restoring the ended game, then clicking Continue, reaches the state where the
  // game is over but the tick is active again.
  zimo().setWindowState(Qt::WindowMinimized);
  zimo().setWindowState(Qt::WindowNoState);
  zimo().cmdContinue_Click();  // the ended, tick-running state
  ASSERT_TRUE(zimo().tmrGame().isActive());
  svc.boxes.clear();
  svc.answers = {zimo::BoxAnswer::No};
  zimo().cmdNew_Click();
  EXPECT_EQ(svc.boxes.size(), 1u);
  EXPECT_TRUE(zimo().tmrGame().isActive()) << "No must leave the tick running";
  // No here must not add the pause overlay; the cover and the New Game button stay exactly as they
  // were.
  EXPECT_EQ(Overlays(), Cover | NewGame);
  svc.answers = {zimo::BoxAnswer::Yes};
  zimo().cmdNew_Click();
  EXPECT_FALSE(zimo().isVisible());
  EXPECT_TRUE(SpeedWindowShown());
  EXPECT_TRUE(zimo().tmrGame().isActive());
}

TEST_F(LifeCycleTest, ExitAfterGameOverEndsAtOnceWithoutAsking) {
  EndTheGame();
  svc.boxes.clear();
  zimo().mnuExit_Click();
  // svc.ended counts program ends; exactly one end and no box means Exit skipped the question.
  EXPECT_EQ(svc.ended, 1);
  EXPECT_TRUE(svc.boxes.empty());
}

TEST_F(LifeCycleTest, ExitDuringAGamePausesAsksAndNoLeavesItPaused) {
  svc.answers = {zimo::BoxAnswer::No};
  zimo().mnuExit_Click();
  ASSERT_EQ(svc.boxes.size(), 1u);
  EXPECT_EQ(svc.boxes[0].title, "Quit Program?");
  EXPECT_EQ(svc.boxes[0].prompt, "Are you sure that you want to quit this program?");
  EXPECT_EQ(svc.ended, 0);
  EXPECT_EQ(Overlays(), kPaused);
  EXPECT_FALSE(zimo().GameEnd());
}

TEST_F(LifeCycleTest, ExitAnsweredYesOffersTheScoreThenEnds) {
  zimo().SetScore(80);
  std::vector<std::string> order;
  // Each title is tagged " after end" if svc.ended was already set when the box appeared, so the
  // plain titles expected below prove both boxes came before the program end.
  svc.onBox = [&](const ShownBox& b) { order.push_back(b.title + (svc.ended ? " after end" : "")); };
  zimo().mnuExit_Click();
  EXPECT_EQ(order, (std::vector<std::string>{"Quit Program?", "New High Score"}));
  EXPECT_EQ(svc.ended, 1);
  EXPECT_TRUE(app.frmHighScores().isVisible());
}

TEST_F(LifeCycleTest, TheCloseBoxActsAsExitAndNeverClosesTheWindow) {
  svc.answers = {zimo::BoxAnswer::No};
  QCloseEvent close;
  QApplication::sendEvent(&zimo(), &close);
  // The close event is refused even on No, so the window stays open while the Exit question is
  // asked.
  EXPECT_FALSE(close.isAccepted());
  EXPECT_TRUE(svc.Asked("Quit Program?"));
  EXPECT_TRUE(zimo().isVisible());
  int16_t cancel = 0;
  svc.answers = {zimo::BoxAnswer::No};
  // Form_Unload reports refusal through its out parameter: 1 after No.
  zimo().Form_Unload(cancel);
  EXPECT_EQ(cancel, 1);
}

TEST_F(LifeCycleTest, InformationMenusPauseOnlyARunningGameOnScreen) {
  struct Case {
    const char* name;
    void (FrmZimo::*handler)();
    const char* title;
  } cases[] = {{"Rules", &FrmZimo::mnuRules_Click, "Rules of Zimo..."},
               {"About", &FrmZimo::mnuAbout_Click, "About Zimo..."},
               {"High Scores", &FrmZimo::mnuHighScores_Click, nullptr}};
  for (const Case& c : cases) {
    // Each phase restarts the game so earlier pauses or endings do not leak in: a running game on
    // screen pauses, an ended one stays kOver, and a hidden window stays kPlaying.
    zimo().StartGame();
    (zimo().*c.handler)();
    EXPECT_EQ(Overlays(), kPaused) << c.name << " while running";
    if (c.title) {
      EXPECT_TRUE(svc.Asked(c.title)) << c.name;
    }
    zimo().StartGame();
    EndTheGame();
    (zimo().*c.handler)();
    EXPECT_EQ(Overlays(), kOver) << c.name << " after game over";
    zimo().StartGame();
    zimo().setVisible(false);
    (zimo().*c.handler)();
    EXPECT_EQ(Overlays(), kPlaying) << c.name << " with the window hidden";
    zimo().setVisible(true);
  }
}

// Splits on CRLF pairs only; "a\r\nb" gives {"a", "b"}, text without CRLF gives one element, and a
// trailing CRLF yields an empty last element.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", from)) {
    lines.push_back(text.substr(from, at - from));
    from = at + 2;
  }
  lines.push_back(text.substr(from));
  return lines;
}

TEST_F(LifeCycleTest, RulesBoxHoldsItsNineLinesWordForWord) {
  const std::vector<std::string> rules = {
      "The goal of Zimo is to eliminate as many bubbles as possible.  To do this, you",
      "must horizontally or vertically line up at least three bubbles of the same color.",
      "Your game ends when a stack of bubbles reaches the top.  Use the LEFT and",
      "RIGHT arrow keys to move the bubbles sideways as they fall down.  Use the",
      "UP arrow key to change the positions of the falling bubbles.  Use the DOWN",
      "arrow key to temporarily increase the speed of the falling bubbles.  There are",
      "four speeds at which the game can be played.  The greater the speed, and the",
      "larger the match, the more points you will earn for each match made.  Press",
      "the ESC key to pause and unpause your game.",
  };
  zimo().mnuRules_Click();
  const ShownBox& box = svc.boxes.back();
  EXPECT_EQ(box.title, "Rules of Zimo...");
  EXPECT_EQ(box.buttons, zimo::Buttons::OK);
  const std::vector<std::string> shown = Lines(box.prompt);
  ASSERT_EQ(shown.size(), rules.size());
  for (size_t i = 0; i < rules.size(); ++i) EXPECT_EQ(shown[i], rules[i]) << "line " << i + 1;

  zimo().mnuAbout_Click();
  const std::vector<std::string> about = Lines(svc.boxes.back().prompt);
  EXPECT_EQ(svc.boxes.back().title, "About Zimo...");
  ASSERT_EQ(about.size(), 6u);
  // Lone CR or LF left inside a line would mean the About text mixes separators; find_first_of
  // catches either one.
  for (const std::string& line : about) {
    EXPECT_FALSE(line.empty());
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
  }
}

TEST_F(LifeCycleTest, HighScoresAfterAGameShowsTheTableWithoutASecondEntry) {
  zimo().SetScore(60);
  EndTheGame();
  // The score of 60 is already offered at game over, so the later menu click must only reopen the
  // table without a second offer box.
  ASSERT_TRUE(svc.Asked("New High Score"));  // the offer at game over
  app.frmHighScores().cmdClose_Click();
  svc.boxes.clear();
  zimo().mnuHighScores_Click();
  EXPECT_TRUE(svc.boxes.empty());
  EXPECT_TRUE(app.frmHighScores().isVisible());
  EXPECT_EQ(Overlays(), kOver);
}

}  // namespace

namespace {

// A landing with a bubble in a top cell and nothing marked ends the game inside the tick.
class GameOverTest : public GameWindowTest {
 protected:
  void SetUp() override { BeginGame(); }
};

TEST_F(GameOverTest, TheTickStopsTheBoxTellsTheScoreAndOnlyThenTheGameIsOver) {
  // The flags start opposite to the expected values, so the checks below pass only if the callback
  // ran during the Game Over box and saw the cover shown and the game not yet ended.
  bool coverDuringBox = false, endDuringBox = true;
  svc.onBox = [&](const ShownBox& box) {
    if (box.title != "Game Over!") return;
    coverDuringBox = !zimo().lblCover()->isHidden();
    endDuringBox = zimo().GameEnd();
  };
  EXPECT_TRUE(EndGameByTick(zimo()));
  ASSERT_FALSE(svc.boxes.empty());
  EXPECT_EQ(svc.boxes[0].title, "Game Over!");
  EXPECT_EQ(svc.boxes[0].prompt, "Your Final Score:  0");
  EXPECT_EQ(svc.boxes[0].buttons, zimo::Buttons::OK);
  EXPECT_TRUE(coverDuringBox);
  EXPECT_FALSE(endDuringBox);
  EXPECT_TRUE(zimo().GameEnd());
  EXPECT_FALSE(zimo().tmrGame().isActive());
  EXPECT_EQ(Overlays(), kOver);
  // A score of 0 does not enter an empty table, so the Game Over box is the only box.
  EXPECT_EQ(svc.boxes.size(), 1u) << "a score of 0 enters no empty table";
  // The tick finishes its steps after the box: the next group would start in column 4.
  EXPECT_EQ(zimo().state().GroupSize, 1);
  EXPECT_EQ(zimo().state().GroupBase, 104);
}

TEST_F(GameOverTest, AScoreThatEntersShowsTheTableAfterTheFinalScore) {
  // The score is set both in the game and in the label, so the final-score prompt and the
  // high-score entry agree on 340.
  zimo().SetScore(340);
  zimo().lblScore()->setText("340");
  EXPECT_TRUE(EndGameByTick(zimo()));
  ASSERT_EQ(svc.boxes.size(), 2u);
  EXPECT_EQ(svc.boxes[0].prompt, "Your Final Score:  340");
  EXPECT_EQ(svc.boxes[1].title, "New High Score");
  EXPECT_EQ(svc.boxes[1].prompt, "You have a new high score!!!");
  EXPECT_TRUE(app.frmHighScores().isVisible());
}

}  // namespace
}  // namespace zimo::test
