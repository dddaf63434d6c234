/*
 * Checks the high-score window: its fixed layout, its placement on the screen, the keys and
 * buttons that hide it, and how refreshing the table reads, enters into and writes the score file.
 * Each test runs against a fake services object that records message boxes, the app's end and the
 * screen size. Scores are offered by setting a score and GameEnd on the game window and then
 * calling CalculateHighScores. Some tests swap the file-locking calls in
 * score_file_calls::Current() to count lock requests or to let another copy of the game write the
 * file between this copy's read and its lock. Those tests restore the real calls before asserting,
 * so that a failed expectation cannot leave a hook installed for later tests.
 */
#include <QLabel>
#include <QRadioButton>
#include <QtTest>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "app/app.h"
#include "app/controls.h"
#include "tests/ui/fake_services.h"
#include "tests/ui/game_fixture.h"
#include "game/game_window.h"
#include "scores/high_score_window.h"
#include "core/score_file_calls.h"
#include "screens/title_window.h"
#include "screens/speed_window.h"
#include "tests/ui/window_support.h"

namespace zimo::test {
namespace {

void Show(FrmHighScores& scores) {
  // The window is ordered to the front before it becomes visible, so each test shows it the way
  // the app does.
  scores.ZOrder(0);
  scores.setVisible(true);
}

void SendKey(FrmHighScores& scores, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  // Keys are sent to the window handle rather than to a widget, so they reach whichever control
  // has the focus, as a real keypress would.
  QTest::keyClick(scores.windowHandle(), key, mods);  // to the window's focused control
}

// Each test built on this fixture gets its own fake services and App, so windows and file paths
// are not shared between tests.
class HighScoreWindow : public ::testing::Test {
 protected:
  FakeServices svc;
  App app{svc};
};

TEST_F(HighScoreWindow, FixedNavyWindowWithFifteenRowsAndOneFocusableButton) {
  FrmHighScores& scores = app.frmHighScores();
  EXPECT_EQ(scores.windowTitle(), QStringLiteral(" Zimo -- High Scores"));
  const Qt::WindowFlags flags = scores.windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(scores.minimumSize(), QSize(387, 617));
  EXPECT_EQ(scores.maximumSize(), QSize(387, 617));
  EXPECT_EQ(scores.palette().color(QPalette::Window), QColor(0, 0, 128));
  EXPECT_EQ(scores.lblTitle()->text(), QStringLiteral("Zimo High Scores"));

  // Rows sit on a 32-pixel pitch from y 72, so row 15's name spans 520 to 546 and stays above the
  // Close button at 566.
  for (int r = 1; r <= 15; ++r) {
    SCOPED_TRACE(r);
    const QRect number = scores.lblNumber(r - 1)->geometry();
    const QRect name = scores.lblName(r)->geometry(), score = scores.lblScore(r)->geometry();
    // Number labels are indexed from 0 while name and score labels are indexed from 1, so row r
    // uses lblNumber(r - 1).
    EXPECT_EQ(scores.lblNumber(r - 1)->text(), QStringLiteral("%1.").arg(r));
    EXPECT_EQ(name, QRect(64, 72 + 32 * (r - 1), 200, 27));
    EXPECT_EQ(score, QRect(280, 72 + 32 * (r - 1), 84, 27));
    EXPECT_EQ(number.top(), name.top());
    EXPECT_LT(number.right(), name.left());
    EXPECT_EQ(number.right(), 59);  // the wider two-digit labels end where the others do
    EXPECT_LT(name.bottom(), scores.cmdClose()->geometry().top());
  }
  EXPECT_EQ(scores.cmdClose()->geometry(), QRect(32, 566, 325, 33));
  EXPECT_EQ(scores.cmdClose()->text(), QStringLiteral("Close This Window"));

  // Every label must refuse the focus, which leaves the Close button as the one control that can
  // take it.
  for (QLabel* label : scores.findChildren<QLabel*>()) {
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
  }
  EXPECT_NE(scores.cmdClose()->focusPolicy(), Qt::NoFocus);
  Show(scores);
  EXPECT_EQ(scores.focusWidget(), scores.cmdClose());
}

// The cases fit (screen pixels * 15 - window twips) / 2: for 1024 and a 387-pixel window, (15360 -
// 5805) / 2 = 4777.5 = 318.5 * 15. A screen smaller than the window gives a negative position.
TEST(HighScoreWindowPlacement, CentredTwipsKeepsHalfPixelsAndGoesAboveATooSmallScreen) {
  EXPECT_DOUBLE_EQ(CentredTwips(800, 393 * 15), 203.5 * 15);
  EXPECT_DOUBLE_EQ(CentredTwips(600, 642 * 15), -315);
  EXPECT_DOUBLE_EQ(CentredTwips(1024, 387 * 15), 318.5 * 15);
}

TEST(HighScoreWindowPlacement, LoadCentresTheWindowOnTheScreenThatTheServicesReport) {
  struct Case {
    int width, height;
    QPoint expected;  // halves of a pixel go to the even neighbour
  };
  // For 800x600, (800 - 387) / 2 = 206.5 rounds to 206 and (600 - 617) / 2 = -8.5 rounds to -8.
  // For 1024x768, the y value 75.5 rounds up to the even 76.
  const Case cases[] = {
      {800, 600, {206, -8}},   // 206.5 and -8.5
      {1024, 768, {318, 76}},  // 318.5 and 75.5
      {801, 601, {207, -8}},
      {1920, 1080, {766, 232}},  // 766.5 and 231.5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    FakeServices svc;
    svc.screenWidth = c.width;
    svc.screenHeight = c.height;
    App app(svc);
    FrmHighScores& scores = app.frmHighScores();
    // The size is compared first, because the expected positions assume a frame exactly as large
    // as the client area.
    ASSERT_EQ(scores.frameGeometry().size(), QSize(387, 617));  // no frame before the first showing
    EXPECT_EQ(scores.frameGeometry().topLeft(), c.expected);
  }
}

TEST(HighScoreWindowClosing, CloseCtrlCEnterSpaceAndCloseRequestHideItOtherCKeysDoNot) {
  struct Case {
    const char* what;
    std::function<void(FrmHighScores&)> act;
    bool hides;
  };
  // Only a plain Ctrl held with C hides the window, so adding Shift or Alt, or pressing C alone,
  // leaves it open. Escape does not close it either.
  const Case cases[] = {
      {"Close button", [](FrmHighScores& s) { QTest::mouseClick(s.cmdClose(), Qt::LeftButton); }, true},
      {"Ctrl+C", [](FrmHighScores& s) { SendKey(s, Qt::Key_C, Qt::ControlModifier); }, true},
      {"Enter", [](FrmHighScores& s) { SendKey(s, Qt::Key_Return); }, true},
      {"Space", [](FrmHighScores& s) { SendKey(s, Qt::Key_Space); }, true},
      {"close request", [](FrmHighScores& s) { s.close(); }, true},
      {"C", [](FrmHighScores& s) { SendKey(s, Qt::Key_C); }, false},
      {"Ctrl+Shift+C", [](FrmHighScores& s) { SendKey(s, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier); }, false},
      {"Ctrl+Alt+C", [](FrmHighScores& s) { SendKey(s, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier); }, false},
      {"Escape", [](FrmHighScores& s) { SendKey(s, Qt::Key_Escape); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeServices svc;
    App app(svc);
    FrmHighScores& scores = app.frmHighScores();
    Show(scores);
    // Moving the window before the action shows whether showing it again re-centres it.
    scores.move(40, 30);  // where the player left it
    c.act(scores);
    EXPECT_EQ(scores.isVisible(), !c.hides);
    // Hiding the window must neither end the app nor show a box.
    EXPECT_EQ(svc.ended, 0);
    EXPECT_TRUE(svc.boxes.empty());
    Show(scores);
    EXPECT_EQ(scores.frameGeometry().topLeft(), QPoint(40, 30));  // not centred again
  }
}

// The first key on the scores window creates the speed window without showing it. That window
// starts with Medium selected, and the scores window stays up.
TEST_F(HighScoreWindow, AnyKeyCreatesTheSpeedWindowHiddenWithMediumSelected) {
  FrmHighScores& scores = app.frmHighScores();
  Show(scores);
  ASSERT_FALSE(app.HasStart());
  SendKey(scores, Qt::Key_A);
  ASSERT_TRUE(app.HasStart());
  EXPECT_FALSE(app.frmStart().isVisible());
  EXPECT_TRUE(app.frmStart().optMedium()->isChecked());
  EXPECT_TRUE(scores.isVisible());
}

TEST(HighScoreWindowCtrlX, EndsWhileTheSpeedWindowShowsOtherwiseRunsTheGameWindowsExit) {
  enum class Setup { SpeedWindowShown, GameOver, GameRunning, GameWindowJustLoaded };
  struct Case {
    const char* what;
    Setup setup;
    int answer;
    bool asks, ends;
  };
  // Ctrl+X quits at once while the speed window is shown or after a game over. With a game
  // running, or with the game window just loaded, it asks first, and No leaves everything as it
  // was.
  const Case cases[] = {
      {"speed window shown", Setup::SpeedWindowShown, zimo::BoxAnswer::Yes, false, true},
      {"after a game over", Setup::GameOver, zimo::BoxAnswer::Yes, false, true},
      {"game running, No", Setup::GameRunning, zimo::BoxAnswer::No, true, false},
      {"game running, Yes", Setup::GameRunning, zimo::BoxAnswer::Yes, true, true},
      {"before any speed window, No", Setup::GameWindowJustLoaded, zimo::BoxAnswer::No, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeServices svc;
    App app(svc);
    FrmZimo& zimo = app.frmZimo();
    FrmHighScores& scores = app.frmHighScores();
    switch (c.setup) {
      case Setup::SpeedWindowShown:
        zimo.cmdNew_Click();
        Show(scores);
        break;
      case Setup::GameOver:
      case Setup::GameRunning:
        zimo.cmdNew_Click();
        app.frmStart().cmdBegin_Click();
        if (c.setup == Setup::GameOver) {
          ASSERT_TRUE(EndGameByTick(zimo));
        }
        zimo.mnuHighScores_Click();
        break;
      case Setup::GameWindowJustLoaded:
        Show(scores);
        break;
    }
    ASSERT_TRUE(scores.isVisible());
    const size_t boxesBefore = svc.boxes.size();
    svc.answers = {c.answer};
    SendKey(scores, Qt::Key_X, Qt::ControlModifier);
    // Only the boxes shown after the key count, and the first of them must be the quit question.
    EXPECT_EQ(svc.boxes.size() > boxesBefore && svc.boxes[boxesBefore].title == "Quit Program?", c.asks);
    EXPECT_EQ(svc.ended, c.ends ? 1 : 0);
    if (!c.ends) {
      EXPECT_TRUE(scores.isVisible());
      EXPECT_FALSE(zimo.tmrGame().isActive());
      EXPECT_FALSE(app.frmStart().isVisible());
      EXPECT_TRUE(app.frmStart().optMedium()->isChecked());
    }
  }
}

// The refresh reads and shows the file's rows but enters nothing, because GameEnd was never set.
TEST_F(HighScoreWindow, ARefreshWithoutAnEntryLeavesTheWindowHiddenShowsNoBoxAndWritesNothing) {
  WriteScoreFile(svc.appPath, {{"ANN", "700"}});
  const std::string path = ScoreFile(svc.appPath);
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  FrmZimo& zimo = app.frmZimo();  // its load refreshes the table
  zimo.SetScore(900);             // not offered: no game has ended
  app.frmHighScores().CalculateHighScores();
  EXPECT_TRUE(app.HasHighScores());
  EXPECT_FALSE(app.frmHighScores().isVisible());
  EXPECT_TRUE(svc.boxes.empty());
  EXPECT_EQ(app.frmHighScores().lblName(1)->text(), QStringLiteral("ANN"));
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  // The same inode shows that the file was neither replaced nor rewritten through a new file, and
  // the byte check below shows that it was not rewritten in place either.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(FileBytes(path), "\"ANN\"\r\n\"700\"\r\n");
}

TEST_F(HighScoreWindow, AnEnteringScoreShowsTheWindowInFrontAndThenTheBox) {
  FrmZimo& zimo = app.frmZimo();
  FrmHighScores& scores = app.frmHighScores();
  zimo.SetScore(500);
  zimo.SetGameEnd(true);
  bool shownUnderTheBox = false;
  // The hook runs while the box is up, so it records whether the window was already visible and
  // already showed the new row beneath the box.
  svc.onBox = [&](const ShownBox&) {
    shownUnderTheBox = scores.isVisible() && scores.lblName(1)->text() == QStringLiteral("PLAYER") &&
                       scores.lblScore(1)->text() == QStringLiteral("500");
  };
  scores.CalculateHighScores();
  ASSERT_EQ(svc.boxes.size(), 1u);
  EXPECT_EQ(svc.boxes[0].title, "New High Score");
  EXPECT_EQ(svc.boxes[0].prompt, "You have a new high score!!!");
  EXPECT_EQ(svc.boxes[0].buttons, zimo::Buttons::OK);
  EXPECT_TRUE(shownUnderTheBox);
  EXPECT_NE(FileBytes(ScoreFile(svc.appPath)).find("\"PLAYER\"\r\n\"500\"\r\n"), std::string::npos);

  scores.cmdClose_Click();
  // After the window is closed, the same ended game is refreshed again. It shows no second box and
  // does not show the window again.
  scores.CalculateHighScores();  // the same score offered again
  EXPECT_EQ(svc.boxes.size(), 1u);
  EXPECT_FALSE(scores.isVisible());
}

TEST_F(HighScoreWindow, TheScoreFileIsNotLockedWhileTheNewHighScoreBoxIsOpen) {
  FrmZimo& zimo = app.frmZimo();
  zimo.SetScore(500);
  zimo.SetGameEnd(true);
  // Another copy of the game, entering its own score while this one's box waits for the player.
  bool otherCopyEntered = false;
  svc.onBox = [&](const ShownBox&) {
    const std::string path = ScoreFile(svc.appPath);
    // The hook takes the file's lock itself, so it succeeds only if this copy holds no lock while
    // its box is open.
    zimo::ScoreFileLock lock(path, 0);
    zimo::ScoreTable other;
    other.ReadScores(path);
    other.GetUsername([](std::string_view) { return std::string("ann"); });
    otherCopyEntered = lock.Held() && other.OfferScore(700);
    other.WriteScores(path);
  };
  app.frmHighScores().CalculateHighScores();
  ASSERT_EQ(svc.boxes.size(), 1u);
  EXPECT_TRUE(otherCopyEntered);
  const std::string bytes = FileBytes(ScoreFile(svc.appPath));
  // The file must start with the other copy's 700 followed by this copy's 500, so neither write
  // was lost to the other.
  EXPECT_EQ(bytes.rfind("\"ANN\"\r\n\"700\"\r\n\"PLAYER\"\r\n\"500\"\r\n", 0), 0u) << bytes;
}

// Any user who may read the file may hold a shared lock on it for as long as they like, so a
// refresh that enters nothing must not ask for any lock at all.
int lockCalls = 0;

TEST_F(HighScoreWindow, ARefreshThatEntersNothingAsksForNoLock) {
  WriteScoreFile(svc.appPath, {{"ANN", "700"}});
  const std::string path = ScoreFile(svc.appPath);
  // A separate read descriptor holds a shared lock on the file for the whole refresh.
  const int reader = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(reader, LOCK_SH), 0);
  lockCalls = 0;
  // Both the whole-file lock and the range lock are counted, so a request of either kind makes the
  // test fail.
  score_file_calls::Current().flock = [](int fd, int operation) {
    ++lockCalls;
    return score_file_calls::Real().flock(fd, operation);
  };
  score_file_calls::Current().lockRange = [](int fd, const struct flock* range) {
    ++lockCalls;
    return score_file_calls::Real().lockRange(fd, range);
  };
  FrmZimo& zimo = app.frmZimo();  // its load refreshes the table
  zimo.SetScore(900);             // not offered: no game has ended
  app.frmHighScores().CalculateHighScores();
  // The real calls are restored before closing the reader and asserting.
  score_file_calls::Current() = score_file_calls::Real();
  ::close(reader);
  EXPECT_EQ(lockCalls, 0);
  EXPECT_EQ(app.frmHighScores().lblName(1)->text(), QStringLiteral("ANN"));
  EXPECT_TRUE(svc.boxes.empty());
}

// Another copy of the game that puts its own table in the file just as this copy, having read
// the file and found that its score enters, goes to lock it for the write.
struct OtherCopy {
  // The table is written to a side file and renamed over the score file, so the file is replaced
  // under a new inode. Clearing the table makes this happen only on the first lock request.
  static inline std::string path, table;
  static int Flock(int fd, int operation) {
    if (!table.empty()) {
      const std::string fresh = path + ".other";
      std::FILE* out = std::fopen(fresh.c_str(), "wb");
      std::fwrite(table.data(), 1, table.size(), out);
      std::fclose(out);
      std::rename(fresh.c_str(), path.c_str());
      table.clear();
    }
    return score_file_calls::Real().flock(fd, operation);
  }
};

struct WriteFirstCase {
  const char* what;
  ScoreRows others;     // the other copy's table
  bool entered;         // this copy's 500 still enters
  std::string written;  // the file afterwards
};

TEST_F(HighScoreWindow, WhenAnotherCopyWritesFirstTheWindowShowsWhatWentToTheFile) {
  ScoreRows better;
  // These fifteen scores run from 999 down to 985, all above 500, so they fill every row.
  for (int r = 1; r <= 15; ++r) better.emplace_back("P" + std::to_string(r), std::to_string(1000 - r));
  const WriteFirstCase cases[] = {
      {"the other copy's entry is kept beside this one",
       {{"ANN", "700"}, {"BOB", "100"}},
       true,
       "\"ANN\"\r\n\"700\"\r\n\"PLAYER\"\r\n\"500\"\r\n\"BOB\"\r\n\"100\"\r\n"},
      {"fifteen better scores leave no room for this one", better, false, ""},
  };
  for (const WriteFirstCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeServices services;
    App game(services);
    WriteScoreFile(services.appPath, {{"BOB", "100"}});
    FrmZimo& zimo = game.frmZimo();
    FrmHighScores& scores = game.frmHighScores();
    zimo.SetScore(500);
    zimo.SetGameEnd(true);

    std::string theirs;
    // Each row is written as the file stores it: a quoted name line, then a quoted score line,
    // each ending in CR LF.
    for (const auto& [name, score] : c.others) theirs += '"' + name + "\"\r\n\"" + score + "\"\r\n";
    OtherCopy::path = ScoreFile(services.appPath);
    OtherCopy::table = theirs;
    score_file_calls::Current().flock = OtherCopy::Flock;
    scores.CalculateHighScores();
    score_file_calls::Current() = score_file_calls::Real();

    const std::string bytes = FileBytes(ScoreFile(services.appPath));
    // rfind with position 0 is a prefix test. The file must start with the merged table when this
    // copy's score enters, and with the other copy's table unchanged when it does not.
    EXPECT_EQ(bytes.rfind(c.entered ? c.written : theirs, 0), 0u) << bytes;
    EXPECT_EQ(services.boxes.size(), c.entered ? 1u : 0u);
    EXPECT_EQ(scores.isVisible(), c.entered);
    // In both cases the window shows what went to the file, not the table that this copy read
    // before the other copy wrote.
    EXPECT_EQ(scores.lblName(1)->text(), QString::fromStdString(c.others[0].first));
    EXPECT_EQ(scores.lblName(2)->text(), c.entered ? QStringLiteral("PLAYER") : QStringLiteral("P2"));
  }
}

TEST_F(HighScoreWindow, RowsShowTheFileTextsExactlyAndNeverAsMarkup) {
  // A name one MiB long checks that very long text is cut both in the label and in the table.
  const std::string huge(1 << 20, '7');
  WriteScoreFile(svc.appPath, {{"<b>ANN</b>", " 0012abc"},
                               {"", ""},
                               {"ZO\xC3\x8B", "-5"},
                               {"\xC9MILE", "3"},  // 8-bit text that is not UTF-8
                               {huge, "1"}});
  app.frmZimo();
  FrmHighScores& scores = app.frmHighScores();
  EXPECT_EQ(scores.lblName(1)->text(), QStringLiteral("<b>ANN</b>"));
  EXPECT_EQ(scores.lblName(1)->textFormat(), Qt::PlainText);
  EXPECT_EQ(scores.lblScore(1)->text(), QStringLiteral(" 0012abc"));
  EXPECT_EQ(scores.lblName(2)->text(), QString());
  EXPECT_EQ(scores.lblName(3)->text(), QString::fromUtf8("ZO\xC3\x8B"));
  // The name that is not valid UTF-8 is expected to come out as Latin-1, not as replacement
  // characters.
  EXPECT_EQ(scores.lblName(4)->text(), QString::fromLatin1("\xC9MILE"));
  // A line of megabytes shows by its start; the table keeps as much as it reads of a value.
  EXPECT_EQ(scores.lblName(5)->text(), QString(256, QChar('7')));
  // The table keeps the first kMaxScoreText characters of the huge name, which need not match the
  // 256 characters that the label shows.
  EXPECT_TRUE(scores.table().Row(5).Name == huge.substr(0, zimo::kMaxScoreText));
  EXPECT_TRUE(svc.boxes.empty());
}

}  // namespace
}  // namespace zimo::test
