// Keys held down, in each form in which a window system reports them, sent to the windows
// with time stamps of the test's choosing; with and without the window system's record of
// the keys that really went down and up.
#include "app/key_filter.h"
#include "tests/ui/game_fixture.h"
#include "screens/title_window.h"
#include "screens/speed_window.h"

namespace zimo::test {
namespace {

// How the window system reports a key held down after its first press.
enum class Form {
  MarkedPairs,        // a release and a press at one time stamp, both marked as a repeat
  UnmarkedPairs,      // the same pair unmarked: the press was late into the queue
  UnmarkedPairsLate,  // the same, with the press in a later turn of the event loop
  PressesOnly,        // presses only, unmarked (the X server's detectable auto-repeat)
};

const char* FormName(Form form) {
  switch (form) {
    case Form::MarkedPairs: return "MarkedPairs";
    case Form::UnmarkedPairs: return "UnmarkedPairs";
    case Form::UnmarkedPairsLate: return "UnmarkedPairsLate";
    case Form::PressesOnly: return "PressesOnly";
  }
  return "Unknown";
}

// A form of held key, and whether the window system also reports which key events were
// real presses and releases (the X server's raw key events).
struct Way {
  Form form;
  bool record;
};

void PrintTo(const Way& way, std::ostream* out) {
  *out << FormName(way.form) << (way.record ? " with the record" : "");
}

std::string WayName(const ::testing::TestParamInfo<Way>& info) {
  return std::string(FormName(info.param.form)) + (info.param.record ? "WithRecord" : "");
}

const Way kWays[] = {{Form::MarkedPairs, false}, {Form::UnmarkedPairs, false}, {Form::UnmarkedPairsLate, false},
                     {Form::PressesOnly, false}, {Form::MarkedPairs, true},    {Form::UnmarkedPairs, true},
                     {Form::PressesOnly, true}};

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
// control; the test picks the time stamp (Qt's own entry for window-system events that
// takes one is private to Qt).
void SendKey(QWidget& window, QEvent::Type type, Qt::Key key, unsigned long time, bool repeat,
             Qt::KeyboardModifiers mods = Qt::NoModifier) {
  if (!window.windowHandle()) window.winId();
  QKeyEvent event(type, key, mods, ScanCodeOf(key), 0, 0, QString(), repeat);
  event.setTimestamp(time);
  QCoreApplication::sendEvent(window.windowHandle(), &event);
}

// One key held down: its press, its repeats at the keyboard's rate and its release. With a
// key filter given, the real press and release go into its record first, as the X server
// reports them.
class Hold {
 public:
  Hold(Form form, Qt::Key key, unsigned long time, KeyFilter* record = nullptr)
      : form_(form), key_(key), time_(time), record_(record) {}

  void Press(QWidget& window) {
    if (record_) record_->NoteKey(QEvent::KeyPress, ScanCodeOf(key_), time_);
    SendKey(window, QEvent::KeyPress, key_, time_, false);
  }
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
    if (record_) record_->NoteKey(QEvent::KeyRelease, ScanCodeOf(key_), time_);
    SendKey(window, QEvent::KeyRelease, key_, time_, false);
  }
  unsigned long time() const { return time_; }

 private:
  Form form_;
  Qt::Key key_;
  unsigned long time_;
  KeyFilter* record_;
  int repeats_ = 0;
};

class HeldKeys : public GameWindowTest, public ::testing::WithParamInterface<Way> {
 protected:
  void SetUp() override {
    app.keyFilter().UseKeyRecord(GetParam().record);
    BeginGame();
    zimo().activateWindow();
  }
  Hold HoldKey(Qt::Key key, unsigned long time) {
    return Hold(GetParam().form, key, time, GetParam().record ? &app.keyFilter() : nullptr);
  }
  bool Ticking() { return zimo().tmrGame().isActive(); }
  void EndTheWait() { app.keyFilter().DeliverWaitingRelease(); }
};

INSTANTIATE_TEST_SUITE_P(Ways, HeldKeys, ::testing::ValuesIn(kWays), WayName);

TEST_P(HeldKeys, EscapeHeldDuringPlayPausesOnceAndTheGameStaysPausedThroughItsRelease) {
  Hold escape = HoldKey(Qt::Key_Escape, 1000);
  escape.Press(zimo());
  ASSERT_EQ(Overlays(), kPaused);
  ASSERT_EQ(zimo().focusWidget(), zimo().cmdContinue());
  for (int i = 1; i <= 12; ++i) {
    escape.Repeat(zimo());
    ASSERT_EQ(Overlays(), kPaused) << "repeat " << i;
    ASSERT_FALSE(Ticking()) << "repeat " << i;
    ASSERT_TRUE(zimo().EscDown()) << "repeat " << i;
  }
  escape.Release(zimo());
  // Without the record a release waits for a press that would make it a repeat.
  EXPECT_EQ(zimo().EscDown(), !GetParam().record);
  QCoreApplication::processEvents();
  EndTheWait();
  EXPECT_FALSE(zimo().EscDown());
  EXPECT_EQ(Overlays(), kPaused);
  EXPECT_FALSE(Ticking());
}

TEST_P(HeldKeys, EscapeHeldOnTheFocusedContinueResumesOnceAndTheGameRunsOn) {
  Tap(Qt::Key_Escape);
  ASSERT_EQ(Overlays(), kPaused);
  ASSERT_EQ(zimo().focusWidget(), zimo().cmdContinue());
  Hold escape = HoldKey(Qt::Key_Escape, 5000);
  escape.Press(zimo());
  ASSERT_EQ(Overlays(), kPlaying);
  for (int i = 1; i <= 12; ++i) {
    escape.Repeat(zimo());
    ASSERT_EQ(Overlays(), kPlaying) << "repeat " << i;
    ASSERT_TRUE(Ticking()) << "repeat " << i;
  }
  escape.Release(zimo());
  EndTheWait();
  EXPECT_FALSE(zimo().EscDown());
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
    Hold right = HoldKey(Qt::Key_Right, time);
    right.Press(zimo());
    for (int i = 1; i <= 10; ++i) {
      right.Repeat(zimo());
      EXPECT_EQ(zimo().state().TargetColumn, std::min(8, 1 + i)) << "repeat " << i;
    }
    right.Release(zimo());
    EndTheWait();
    Hold left = HoldKey(Qt::Key_Left, right.time() + 100);
    left.Press(zimo());
    for (int i = 1; i <= 3; ++i) left.Repeat(zimo());
    EXPECT_EQ(zimo().state().TargetColumn, 4);
    left.Release(zimo());
    EndTheWait();
    time = left.time() + 100;
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down}) {
      bool& request = key == Qt::Key_Up ? zimo().state().RotateRequested : zimo().state().DropRequested;
      Hold hold = HoldKey(key, time);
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

class HeldKeysFromTheTitle : public ::testing::TestWithParam<Way> {};

INSTANTIATE_TEST_SUITE_P(Ways, HeldKeysFromTheTitle, ::testing::ValuesIn(kWays), WayName);

// Enter or Space held on the title window plays; its repeats and its release reach the
// speed window, where Begin has the focus, and must not begin the game.
TEST_P(HeldKeysFromTheTitle, AKeyHeldOnTheTitleWindowDoesNotActInTheSpeedWindow) {
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    SCOPED_TRACE(testing::Message() << "key " << key);
    FakeServices svc;
    App app(svc);
    app.keyFilter().UseKeyRecord(GetParam().record);
    app.Start();
    FrmSplash& splash = app.frmSplash();
    Hold hold(GetParam().form, key, 1000, GetParam().record ? &app.keyFilter() : nullptr);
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
    if (GetParam().record) app.keyFilter().NoteKey(QEvent::KeyPress, ScanCodeOf(key), hold.time() + 300);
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
  ASSERT_TRUE(zimo().EscDown());
  SendKey(zimo(), QEvent::KeyPress, Qt::Key_Left, 1200, false);
  EXPECT_FALSE(zimo().EscDown());
  EXPECT_EQ(zimo().state().TargetColumn, 3);
}

// The release of a key can go to no window of the program (the keyboard went elsewhere
// while it was down). Without the record, a press a long while after that key's last press
// or repeat is a new press, and one sooner is taken for a repeat.
TEST(HeldKeyLost, WithoutTheRecordAPressLongAfterTheKeysLastRepeatIsANewPress) {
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
// release goes nowhere, and its next press acts. Without the record, presses alone cannot
// be told from a new press, so only the pairs are in the table there.
TEST(HeldKeyFromElsewhere, RepeatsOfAKeyNeverSeenGoingDownDoNotAct) {
  const Way ways[] = {{Form::MarkedPairs, false}, {Form::UnmarkedPairs, false}, {Form::MarkedPairs, true},
                      {Form::UnmarkedPairs, true}, {Form::PressesOnly, true}};
  for (const Way& way : ways) {
    SCOPED_TRACE(testing::Message() << FormName(way.form) << (way.record ? " with the record" : ""));
    FakeServices svc;
    App app(svc);
    app.keyFilter().UseKeyRecord(way.record);
    app.Start();
    app.frmSplash().imgPlay_Click();
    FrmStart& start = app.frmStart();
    ASSERT_EQ(start.focusWidget(), start.cmdBegin());
    Hold hold(way.form, Qt::Key_Return, 1000, way.record ? &app.keyFilter() : nullptr);
    for (int i = 0; i < 5; ++i) hold.Repeat(start);
    hold.Release(start);
    app.keyFilter().DeliverWaitingRelease();
    EXPECT_TRUE(start.isVisible());
    EXPECT_FALSE(app.frmZimo().isVisible());
    if (way.record) app.keyFilter().NoteKey(QEvent::KeyPress, ScanCodeOf(Qt::Key_Return), hold.time() + 300);
    SendKey(start, QEvent::KeyPress, Qt::Key_Return, hold.time() + 300, false);
    EXPECT_TRUE(app.frmZimo().isVisible());
    app.frmZimo().tmrGame().stop();
  }
}

// Play hides the title window at the press of Enter; when the key comes up before the
// speed window has the keyboard, its release reaches no window of the program. With the
// record, the next real press acts at once however soon it comes, and a press that the
// record does not hold is a repeat.
TEST(HeldKeyLost, WithTheRecordTheNextRealPressActsAtOnce) {
  struct Case {
    unsigned long gap;
    bool real;
    bool begins;
  } cases[] = {{150, true, true}, {5000, true, true}, {40, false, false}, {5000, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "gap " << c.gap << (c.real ? " real" : " repeat"));
    FakeServices svc;
    App app(svc);
    KeyFilter& keys = app.keyFilter();
    keys.UseKeyRecord(true);
    app.Start();
    keys.NoteKey(QEvent::KeyPress, ScanCodeOf(Qt::Key_Return), 1000);
    SendKey(app.frmSplash(), QEvent::KeyPress, Qt::Key_Return, 1000, false);
    keys.NoteKey(QEvent::KeyRelease, ScanCodeOf(Qt::Key_Return), 1010);  // to no window
    FrmStart& start = app.frmStart();
    ASSERT_TRUE(start.isVisible());
    if (c.real) keys.NoteKey(QEvent::KeyPress, ScanCodeOf(Qt::Key_Return), 1000 + c.gap);
    SendKey(start, QEvent::KeyPress, Qt::Key_Return, 1000 + c.gap, false);
    EXPECT_EQ(app.frmZimo().isVisible(), c.begins);
    app.frmZimo().tmrGame().stop();
  }
}

}  // namespace
}  // namespace zimo::test
