// Every message box belongs to the window that asks, so that a window manager keeps the box
// above that window and minimises and restores the two together; a window that is hidden or
// minimised hands its box to the program's window on screen.
#include "app/message_box.h"
#include "scores/high_score_window.h"
#include "screens/title_window.h"
#include "tests/ui/game_fixture.h"

namespace zimo::test {
namespace {

class BoxOwnerTest : public GameWindowTest {
 protected:
  // The owner of the one box with this title.
  QWidget* OwnerOf(const std::string& title) {
    QWidget* owner = nullptr;
    int seen = 0;
    for (const ShownBox& b : svc.boxes)
      if (b.title == title) owner = b.owner, ++seen;
    EXPECT_EQ(seen, 1) << title;
    return owner;
  }
};

TEST_F(BoxOwnerTest, RulesAndAboutFromTheTitleWindowBelongToIt) {
  app.Start();
  FrmSplash& splash = app.frmSplash();
  splash.imgRules_Click();
  splash.imgAbout_Click();
  ASSERT_FALSE(zimo().isVisible());
  EXPECT_EQ(OwnerOf("Rules of Zimo..."), &splash);
  EXPECT_EQ(OwnerOf("About Zimo..."), &splash);
}

TEST_F(BoxOwnerTest, TheGameWindowsHandlersAndMenusGiveTheirBoxesToIt) {
  BeginGame();
  zimo().mnuRules_Click();
  zimo().mnuAbout_Click();
  svc.answers = {zimo::BoxAnswer::No, zimo::BoxAnswer::No};
  zimo().mnuNewGame_Click();
  zimo().mnuExit_Click();
  zimo().cmdContinue_Click();
  ASSERT_TRUE(EndGameByTick(zimo()));
  for (const char* title : {"Rules of Zimo...", "About Zimo...", "End Game?", "Quit Program?", "Game Over!"})
    EXPECT_EQ(OwnerOf(title), &zimo()) << title;
}

TEST_F(BoxOwnerTest, ANewHighScoreBelongsToTheHighScoreWindow) {
  BeginGame();
  zimo().SetScore(120);  // beats an empty table
  ASSERT_TRUE(EndGameByTick(zimo()));
  EXPECT_EQ(OwnerOf("New High Score"), &app.frmHighScores());
}

// Ctrl+X on the high-score window asks "Quit Program?" for the game window; minimised, that
// window cannot show a box of its own, so the box goes to the window that is on screen.
TEST_F(BoxOwnerTest, AMinimisedAskerHandsItsBoxToTheWindowOnScreen) {
  BeginGame();
  zimo().mnuHighScores_Click();
  FrmHighScores& table = app.frmHighScores();
  zimo().setWindowState(Qt::WindowMinimized);
  ASSERT_TRUE(zimo().isMinimized());
  svc.answers = {zimo::BoxAnswer::No};
  table.cmdClose_KeyDown(zimo::Key::X, zimo::Modifier::Ctrl);
  EXPECT_EQ(OwnerOf("Quit Program?"), &table);
}

TEST_F(BoxOwnerTest, WithNoWindowOnScreenABoxHasNoOwner) { EXPECT_EQ(BoxOwner(&zimo()), nullptr); }

// An owned box opens where a box of no window opens, centred on the screen, not over its owner.
TEST_F(BoxOwnerTest, AnOwnedBoxOpensWhereABoxOfItsOwnDoes) {
  BeginGame();
  zimo().move(0, 0);
  MsgBoxDialog alone("Sure?", zimo::Buttons::YesNo, "End Game?");
  alone.Place(nullptr);
  MsgBoxDialog owned("Sure?", zimo::Buttons::YesNo, "End Game?");
  owned.Place(&zimo());
  EXPECT_EQ(alone.parentWidget(), nullptr);
  EXPECT_EQ(owned.parentWidget(), &zimo());
  EXPECT_TRUE(owned.isWindow());
  EXPECT_EQ(owned.pos(), alone.pos());
  EXPECT_EQ(owned.windowModality(), Qt::ApplicationModal);
}

}  // namespace
}  // namespace zimo::test
