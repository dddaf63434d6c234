// Keys held down, in each form in which a window system reports them, sent to the windows
// with time stamps of the test's choosing.
#include "game_fixture.h"
#include "screens/splash_window.h"
#include "screens/start_window.h"

namespace {

// How the window system reports a key held down after its first press.
enum class Form {
  MarkedPairs,        // a release and a press at one time stamp, both marked as a repeat
  UnmarkedPairs,      // the same pair unmarked: the press was late into the queue
  UnmarkedPairsLate,  // the same, with the press in a later turn of the event loop
  PressesOnly,        // presses only, unmarked (the X server's detectable auto-repeat)
};

std::string FormName(const ::testing::TestParamInfo<Form>& info) {
  switch (info.param) {
    case Form::MarkedPairs: return "MarkedPairs";
    case Form::UnmarkedPairs: return "UnmarkedPairs";
    case Form::UnmarkedPairsLate: return "UnmarkedPairsLate";
    case Form::PressesOnly: return "PressesOnly";
  }
  return "Unknown";
}

// The X server's key codes, which reach the program as native scan codes.
quint32 ScanCodeOf(Qt::Key key) {
  switch (key) {
    case Qt::Key_Escape: return 9;
    case Qt::Key_Return: return 36;
    case Qt::Key_Space: return 65;
    case Qt::Key_Enter: return 104;
    case Qt::Key_Up: return 111;
    case Qt::Key_Left: return 113;
    case Qt::Key_Right: return 114;
    case Qt::Key_Down: return 116;
    default: return 0;
  }
}

// A key event as the window system hands it to a window, which passes it on to its focused
// control; the test picks the time stamp.
void SendKey(QWidget& window, QEvent::Type type, Qt::Key key, unsigned long time, bool repeat,
             Qt::KeyboardModifiers mods = Qt::NoModifier) {
  if (!window.windowHandle()) window.winId();
  QKeyEvent event(type, key, mods, ScanCodeOf(key), 0, 0, QString(), repeat);
  event.setTimestamp(time);
  QCoreApplication::sendEvent(window.windowHandle(), &event);
}

// One key held down: its press, its repeats at the keyboard's rate and its release.
class Hold {
 public:
  Hold(Form form, Qt::Key key, unsigned long time) : form_(form), key_(key), time_(time) {}

  void Press(QWidget& window) { SendKey(window, QEvent::KeyPress, key_, time_, false); }
  void Repeat(QWidget& window) {
    time_ += repeats_++ == 0 ? 250 : 33;
    switch (form_) {
      case Form::MarkedPairs:
        SendKey(window, QEvent::KeyRelease, key_, time_, true);
        SendKey(window, QEvent::KeyPress, key_, time_, true);
        break;
      case Form::UnmarkedPairs:
        SendKey(window, QEvent::KeyRelease, key_, time_, false);
        SendKey(window, QEvent::KeyPress, key_, time_, false);
        break;
      case Form::UnmarkedPairsLate:
        SendKey(window, QEvent::KeyRelease, key_, time_, false);
        QCoreApplication::processEvents();
        SendKey(window, QEvent::KeyPress, key_, time_, false);
        break;
      case Form::PressesOnly:
        SendKey(window, QEvent::KeyPress, key_, time_, false);
        break;
    }
  }
  void Release(QWidget& window) {
    time_ += 20;
    SendKey(window, QEvent::KeyRelease, key_, time_, false);
  }
  unsigned long time() const { return time_; }

 private:
  Form form_;
  Qt::Key key_;
  unsigned long time_;
  int repeats_ = 0;
};

class HeldKeys : public GameWindowTest, public ::testing::WithParamInterface<Form> {
 protected:
  void SetUp() override {
    BeginGame();
    zimo().activateWindow();
  }
  bool Ticking() { return zimo().tmrGame().isActive(); }
  void EndTheWait() { app.keyFilter().DeliverWaitingRelease(); }
};

INSTANTIATE_TEST_SUITE_P(Forms, HeldKeys,
                         ::testing::Values(Form::MarkedPairs, Form::UnmarkedPairs, Form::UnmarkedPairsLate,
                                           Form::PressesOnly),
                         FormName);

TEST_P(HeldKeys, EscapeHeldDuringPlayPausesOnceAndTheGameStaysPausedThroughItsRelease) {
  Hold escape(GetParam(), Qt::Key_Escape, 1000);
  escape.Press(zimo());
  ASSERT_EQ(Overlays(), kPaused);
  ASSERT_EQ(zimo().focusWidget(), zimo().cmdContinue());
  for (int i = 1; i <= 12; ++i) {
    escape.Repeat(zimo());
    ASSERT_EQ(Overlays(), kPaused) << "repeat " << i;
    ASSERT_FALSE(Ticking()) << "repeat " << i;
    ASSERT_TRUE(zimo().state().EscDown) << "repeat " << i;
  }
  escape.Release(zimo());
  EXPECT_TRUE(zimo().state().EscDown) << "a release waits for a press that would make it a repeat";
  QCoreApplication::processEvents();
  EndTheWait();
  EXPECT_FALSE(zimo().state().EscDown);
  EXPECT_EQ(Overlays(), kPaused);
  EXPECT_FALSE(Ticking());
}

TEST_P(HeldKeys, EscapeHeldOnTheFocusedContinueResumesOnceAndTheGameRunsOn) {
  Tap(Qt::Key_Escape);
  ASSERT_EQ(Overlays(), kPaused);
  ASSERT_EQ(zimo().focusWidget(), zimo().cmdContinue());
  Hold escape(GetParam(), Qt::Key_Escape, 5000);
  escape.Press(zimo());
  ASSERT_EQ(Overlays(), kPlaying);
  for (int i = 1; i <= 12; ++i) {
    escape.Repeat(zimo());
    ASSERT_EQ(Overlays(), kPlaying) << "repeat " << i;
    ASSERT_TRUE(Ticking()) << "repeat " << i;
  }
  escape.Release(zimo());
  EndTheWait();
  EXPECT_FALSE(zimo().state().EscDown);
  EXPECT_EQ(Overlays(), kPlaying);
}

// Each repeat of Left or Right moves the target one column, and each repeat of Up or Down
// sets its request again, while the game runs and while "Continue" has the focus.
TEST_P(HeldKeys, ArrowsActOnEveryRepeat) {
  unsigned long time = 1000;
  for (bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "paused" : "playing");
    if (paused) Tap(Qt::Key_Escape);
    zimo().state().TargetColumn = 0;
    Hold right(GetParam(), Qt::Key_Right, time);
    right.Press(zimo());
    for (int i = 1; i <= 10; ++i) {
      right.Repeat(zimo());
      EXPECT_EQ(zimo().state().TargetColumn, std::min(8, 1 + i)) << "repeat " << i;
    }
    right.Release(zimo());
    EndTheWait();
    Hold left(GetParam(), Qt::Key_Left, right.time() + 100);
    left.Press(zimo());
    for (int i = 1; i <= 3; ++i) left.Repeat(zimo());
    EXPECT_EQ(zimo().state().TargetColumn, 4);
    left.Release(zimo());
    EndTheWait();
    time = left.time() + 100;
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down}) {
      bool& request = key == Qt::Key_Up ? zimo().state().RotateRequested : zimo().state().DropRequested;
      Hold hold(GetParam(), key, time);
      hold.Press(zimo());
      for (int i = 1; i <= 3; ++i) {
        request = false;  // as the tick consumes it
        hold.Repeat(zimo());
        EXPECT_TRUE(request) << "key " << key << " repeat " << i;
      }
      hold.Release(zimo());
      EndTheWait();
      time = hold.time() + 100;
    }
    EXPECT_EQ(Overlays(), paused ? kPaused : kPlaying);
  }
}

class HeldKeysFromTheTitle : public ::testing::TestWithParam<Form> {};

INSTANTIATE_TEST_SUITE_P(Forms, HeldKeysFromTheTitle,
                         ::testing::Values(Form::MarkedPairs, Form::UnmarkedPairs, Form::UnmarkedPairsLate,
                                           Form::PressesOnly),
                         FormName);

// Enter or Space held on the title window plays; its repeats and its release reach the
// speed window, where Begin has the focus, and must not begin the game.
TEST_P(HeldKeysFromTheTitle, AKeyHeldOnTheTitleWindowDoesNotActInTheSpeedWindow) {
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    SCOPED_TRACE(testing::Message() << "key " << key);
    FakeServices svc;
    App app(svc);
    app.Start();
    FrmSplash& splash = app.frmSplash();
    Hold hold(GetParam(), key, 1000);
    hold.Press(splash);
    FrmStart& start = app.frmStart();
    ASSERT_TRUE(start.isVisible());
    ASSERT_EQ(start.focusWidget(), start.cmdBegin());
    for (int i = 1; i <= 10; ++i) {
      hold.Repeat(start);
      ASSERT_TRUE(start.isVisible()) << "repeat " << i;
      ASSERT_FALSE(app.frmZimo().isVisible()) << "repeat " << i;
    }
    hold.Release(start);
    app.keyFilter().DeliverWaitingRelease();
    EXPECT_TRUE(start.isVisible());
    EXPECT_FALSE(app.frmZimo().isVisible());
    // The next press is the player's own.
    SendKey(start, QEvent::KeyPress, key, hold.time() + 300, false);
    EXPECT_FALSE(start.isVisible());
    EXPECT_TRUE(app.frmZimo().isVisible());
    app.frmZimo().tmrGame().stop();
  }
}

class KeyTiming : public GameWindowTest {
 protected:
  void SetUp() override {
    BeginGame();
    zimo().activateWindow();
  }
};

// A release and a press are one repeat only at one time stamp: a millisecond apart they are
// the player's release and next press, and a fresh Escape on the focused Continue resumes.
TEST_F(KeyTiming, AReleaseAndAPressAreARepeatOnlyAtOneTimeStamp) {
  struct Case {
    unsigned long gap;
    bool paused;
  } cases[] = {{0, true}, {1, false}, {40, false}};
  unsigned long time = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "gap " << c.gap);
    zimo().StartGame();
    SendKey(zimo(), QEvent::KeyPress, Qt::Key_Escape, time, false);
    ASSERT_EQ(Overlays(), kPaused);
    SendKey(zimo(), QEvent::KeyRelease, Qt::Key_Escape, time + 80, false);
    SendKey(zimo(), QEvent::KeyPress, Qt::Key_Escape, time + 80 + c.gap, false);
    EXPECT_EQ(Overlays(), c.paused ? kPaused : kPlaying);
    SendKey(zimo(), QEvent::KeyRelease, Qt::Key_Escape, time + 200, false);
    app.keyFilter().DeliverWaitingRelease();
    time += 1000;
  }
}

// A release waits only until another key comes: then it goes first.
TEST_F(KeyTiming, AWaitingReleaseGoesOutWhenAnotherKeyFollows) {
  zimo().state().TargetColumn = 4;
  SendKey(zimo(), QEvent::KeyPress, Qt::Key_Escape, 1000, false);
  SendKey(zimo(), QEvent::KeyRelease, Qt::Key_Escape, 1080, false);
  QCoreApplication::processEvents();
  ASSERT_TRUE(zimo().state().EscDown);
  SendKey(zimo(), QEvent::KeyPress, Qt::Key_Left, 1200, false);
  EXPECT_FALSE(zimo().state().EscDown);
  EXPECT_EQ(zimo().state().TargetColumn, 3);
}

// The release of a key can be lost to another program (the keyboard went elsewhere while
// it was down). A press a long while after that key's last press or repeat is a new press.
TEST(HeldKeyLost, APressLongAfterTheKeysLastRepeatIsANewPress) {
  struct Case {
    unsigned long gap;
    bool begins;
  } cases[] = {{33, false}, {KeyFilter::kRepeatGapMs, false}, {KeyFilter::kRepeatGapMs + 1, true}, {5000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "gap " << c.gap);
    FakeServices svc;
    App app(svc);
    app.Start();
    SendKey(app.frmSplash(), QEvent::KeyPress, Qt::Key_Return, 1000, false);
    FrmStart& start = app.frmStart();
    ASSERT_TRUE(start.isVisible());
    SendKey(start, QEvent::KeyPress, Qt::Key_Return, 1000 + c.gap, false);
    EXPECT_EQ(app.frmZimo().isVisible(), c.begins);
    app.frmZimo().tmrGame().stop();
  }
}

// A key already down before the window had the keyboard: its repeats do not act, its
// release goes nowhere, and its next press acts.
TEST(HeldKeyFromElsewhere, RepeatsOfAKeyNeverSeenGoingDownDoNotAct) {
  for (Form form : {Form::MarkedPairs, Form::UnmarkedPairs}) {
    SCOPED_TRACE(FormName({form, 0}));
    FakeServices svc;
    App app(svc);
    app.Start();
    app.frmSplash().imgPlay_Click();
    FrmStart& start = app.frmStart();
    ASSERT_EQ(start.focusWidget(), start.cmdBegin());
    Hold hold(form, Qt::Key_Return, 1000);
    for (int i = 0; i < 5; ++i) hold.Repeat(start);
    hold.Release(start);
    app.keyFilter().DeliverWaitingRelease();
    EXPECT_TRUE(start.isVisible());
    EXPECT_FALSE(app.frmZimo().isVisible());
    SendKey(start, QEvent::KeyPress, Qt::Key_Return, hold.time() + 300, false);
    EXPECT_TRUE(app.frmZimo().isVisible());
    app.frmZimo().tmrGame().stop();
  }
}

}  // namespace
