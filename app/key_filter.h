#pragma once
// Held keys, the same on every desktop and however busy the machine. A key held down
// repeats; the windows ignore repeats where a repeat must not act twice (Enter or Space on
// a button, Enter on the speed window), so every repeat must reach them marked as one, and
// a key held down in one window must never act in the next one.
//
// Telling a repeat from a press:
//  - Where the window system keeps its own record of the keys that really went down and
//    up (on X11 the input extension's raw key events, which repeats never make), a key
//    event is a repeat exactly when that record has no press or release of its key at its
//    time stamp. This holds even when a release went to no window of the program, as
//    happens while one window hides and the next has not yet taken the keyboard.
//  - Without that record: the window system's own mark; a press of a key already down
//    (the X server's detectable auto-repeat sends presses and one release); and a release
//    followed by a press of the same key at the same time stamp (the X server's other
//    form), for which the release waits a moment. A key event without a scan code has
//    only the window system's mark.
//
// A repeat goes, marked as a repeat, where the key's first press went. Repeats and the
// release of a key that reach another window than its first press are dropped.
#include <QAbstractNativeEventFilter>
#include <QEvent>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <array>
#include <memory>

class QKeyEvent;
class QWindow;

class KeyFilter : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT
 public:
  // Installs itself on the application; on X11 it also asks the X server for detectable
  // auto-repeat and for its record of the keys that really go down and up.
  KeyFilter();
  ~KeyFilter() override;
  KeyFilter(const KeyFilter&) = delete;
  KeyFilter& operator=(const KeyFilter&) = delete;

  // Without the window system's record of keys: how long a release waits for the press
  // that would make the pair a repeat (any other key event ends the wait at once), and how
  // soon after a key's last press or repeat a press of it counts as a repeat (longer than
  // any keyboard's repeat delay; after a longer pause its release went elsewhere).
  static constexpr int kReleaseWaitMs = 100;
  static constexpr unsigned long kRepeatGapMs = 1000;

  // The window system's record of keys that really went down or up, by scan code and
  // time stamp; from the X server's raw key events, or from a test.
  void UseKeyRecord(bool on) { useKeyRecord_ = on; }
  bool usesKeyRecord() const { return useKeyRecord_; }
  void NoteKey(QEvent::Type type, quint32 scanCode, unsigned long time);

  // Delivers a release that waits for its press now; the wait's timer calls it too.
  void DeliverWaitingRelease();
  // Whether the X server sends held keys as presses and one release (false off X11).
  bool detectableAutoRepeat() const { return detectableAutoRepeat_; }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using KeyId = qint64;
  struct Held {
    QPointer<QObject> receiver;  // where the first press went; null: held from elsewhere
    QPointer<QObject> window;    // the receiver's window
    unsigned long lastTime = 0;  // time stamp of the last press or repeat
  };
  struct Waiting {
    KeyId id = 0;
    std::unique_ptr<QKeyEvent> release;
    QPointer<QObject> receiver;  // where the window system would have sent it
    QPointer<QObject> window;
  };
  struct Noted {
    bool press = false;
    quint32 scanCode = 0;
    unsigned long time = 0;
  };

  static KeyId IdOf(const QKeyEvent& key);
  bool TakeNoted(const QKeyEvent& key);
  bool FreshPress(QWindow* window, const QKeyEvent& key, KeyId id);
  bool GuessedPress(QWindow* window, const QKeyEvent& key, KeyId id);
  bool Repeat(QWindow* window, const QKeyEvent& key, KeyId id);
  bool Release(QWindow* window, const QKeyEvent& key, KeyId id);
  void Send(QObject* receiver, const QKeyEvent& key, bool autoRepeat);

  QHash<KeyId, Held> held_;
  std::unique_ptr<Waiting> waiting_;
  QTimer waitTimer_;
  bool useKeyRecord_ = false;
  std::array<Noted, 64> noted_{};  // the latest keys that went down or up, oldest overwritten
  size_t nextNoted_ = 0;
  int rawKeyOpcode_ = -1;  // the X input extension's opcode, when its raw key events come
  bool detectableAutoRepeat_ = false;
};
