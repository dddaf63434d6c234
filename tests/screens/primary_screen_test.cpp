// A desktop of two screens whose primary screen stands right of the other and lower, not at
// the origin of the desktop's coordinates: every window must open centred on the primary
// screen, and the pointer must be read and moved in the primary screen's pixels.
#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/controls.h"
#include "app/qt_services.h"
#include "game/game_window.h"
#include "scores/high_score_window.h"
#include "screens/title_window.h"
#include "screens/speed_window.h"

namespace {

const QRect kPrimary(1280, 200, 1024, 768);  // as two_screens.json sets it

// The real screen and pointer services; the rest scripted, so that no box waits and
// nothing ends the process or writes beside the test.
class ScreenServices : public QtServices {
 public:
  int MessageBox(QWidget*, std::string_view, int buttons, std::string_view) override {
    return buttons == zimo::Buttons::YesNo ? zimo::BoxAnswer::No : zimo::BoxAnswer::OK;
  }
  void End() override { ++ended; }
  std::string ProgramFolder() override { return folder.path().toStdString(); }
  std::string EnvironmentVariable(std::string_view) override { return "PLAYER"; }
  QTemporaryDir folder;
  int ended = 0;
};

class PrimaryScreen : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), kPrimary); }
  ScreenServices svc;
  App app{svc};
};

TEST_F(PrimaryScreen, TheToolkitsOriginIsThePrimaryScreensCorner) {
  EXPECT_EQ(ToolkitOrigin(), kPrimary.topLeft());
  EXPECT_EQ(svc.GetSystemMetrics(0), kPrimary.width());
  EXPECT_EQ(svc.GetSystemMetrics(1), kPrimary.height());
}

TEST_F(PrimaryScreen, AllFourWindowsOpenCentredOnIt) {
  app.Start();
  QWidget& splash = app.frmSplash();
  QWidget& scores = app.frmHighScores();  // centred by its load handler, hidden
  splash.setVisible(false);
  app.frmZimo().cmdNew_Click();
  QWidget& start = app.frmStart();
  scores.setVisible(true);
  app.frmStart().cmdBegin_Click();
  QWidget& zimo = app.frmZimo();
  struct Case {
    const char* name;
    QWidget& window;
  } cases[] = {{"title", splash}, {"speed", start}, {"game", zimo}, {"high scores", scores}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QRect frame = c.window.frameGeometry();
    EXPECT_TRUE(kPrimary.contains(frame)) << frame.x() << "," << frame.y();
    // The game and high-score windows centre themselves before their first showing, when
    // the window system has not yet put its frame around them: allow for half of it.
    const QSize border = frame.size() - c.window.geometry().size();
    EXPECT_LE(std::abs(frame.center().x() - kPrimary.center().x()), border.width() / 2 + 1);
    EXPECT_LE(std::abs(frame.center().y() - kPrimary.center().y()), border.height() / 2 + 1);
  }
  app.frmZimo().tmrGame().stop();
}

TEST_F(PrimaryScreen, WindowPositionsReadAndSetFromItsCorner) {
  QWidget& scores = app.frmHighScores();
  SetFormLeft(scores, 150);
  SetFormTop(scores, 300);
  EXPECT_EQ(scores.frameGeometry().topLeft(), kPrimary.topLeft() + QPoint(10, 20));
  EXPECT_DOUBLE_EQ(FormLeft(scores), 150);
  EXPECT_DOUBLE_EQ(FormTop(scores), 300);
}

TEST_F(PrimaryScreen, ThePointerIsReadAndMovedInItsPixels) {
  struct Case {
    QPoint onPrimary;  // where the pointer goes, in the primary screen's pixels
  } cases[] = {{{0, 0}}, {{100, 50}}, {{1023, 767}}, {{512, 384}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.onPrimary.x() << "," << c.onPrimary.y());
    QCursor::setPos(kPrimary.topLeft() + c.onPrimary);
    PointAPI read;
    svc.GetCursorPos(read);
    EXPECT_EQ(QPoint(read.x, read.y), c.onPrimary);

    QCursor::setPos(QPoint(5, 5));  // on the other screen
    const int32_t dx = zimo::RoundHalfEven<int32_t>(c.onPrimary.x() * (65535.0 / kPrimary.width()));
    const int32_t dy = zimo::RoundHalfEven<int32_t>(c.onPrimary.y() * (65535.0 / kPrimary.height()));
    svc.mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, dx, dy, 0, 0);
    EXPECT_EQ(QCursor::pos(), kPrimary.topLeft() + c.onPrimary);
  }
}

// The whole road of the pointer on resume: read over the board, moved 30 pixels right of
// and 60 below the game window's outer corner, wherever the primary screen stands.
TEST_F(PrimaryScreen, ResumeMovesThePointerBesideTheGameWindow) {
  FrmZimo& zimo = app.frmZimo();
  zimo.cmdNew_Click();
  app.frmStart().cmdBegin_Click();
  zimo.Form_KeyDown(zimo::Key::Escape, 0);
  const QPoint onTheBoard = zimo.client()->mapToGlobal(QPoint(150, 300));
  QCursor::setPos(onTheBoard);
  zimo.cmdContinue_Click();
  EXPECT_EQ(QCursor::pos(), zimo.frameGeometry().topLeft() + QPoint(30, 60));
  zimo.tmrGame().stop();
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" ZIMO_TWO_SCREENS);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
