#pragma once
// Held keys, the same on every desktop and however busy the machine. A key held down
// repeats; the windows ignore repeats where a repeat must not act twice (Enter or Space on
// a button, Enter on the speed window), so every repeat must reach them marked as one:
//  - a press of a key that is already down is a repeat (what the X server sends once the
//    program asks it for detectable auto-repeat: presses, then one release);
//  - a release followed by a press of the same key at the same time stamp is a repeat
//    (the X server's other form); the release waits a moment for that press.
// A repeat goes where the key's first press went, marked as a repeat. Repeats and the
// release of a key that reach another window than its first press are dropped, so a key
// held down in one window never acts in the next one.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

class QKeyEvent;
class QWindow;

class KeyFilter : public QObject {
  Q_OBJECT
 public:
  // Installs itself on the application and asks the X server for detectable auto-repeat.
  KeyFilter();
  ~KeyFilter() override;
  KeyFilter(const KeyFilter&) = delete;
  KeyFilter& operator=(const KeyFilter&) = delete;

  // How long a release waits for the press that would make the pair a repeat. Any other
  // key event ends the wait at once, so only a release with nothing after it waits.
  static constexpr int kReleaseWaitMs = 100;
  // A press of a key held down counts as a repeat only this soon after the key's last
  // press (longer than any keyboard's repeat delay): after a longer pause its release
  // went to another program, and this press is a new one.
  static constexpr unsigned long kRepeatGapMs = 1000;

  // Delivers a release that waits for its press now; the wait's timer calls it too.
  void DeliverWaitingRelease();
  // Whether the X server sends held keys as presses and one release (false off X11).
  bool detectableAutoRepeat() const { return detectableAutoRepeat_; }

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

  static KeyId IdOf(const QKeyEvent& key);
  bool Press(QWindow* window, const QKeyEvent& key);
  bool Repeat(QWindow* window, const QKeyEvent& key, KeyId id);
  void Send(QObject* receiver, const QKeyEvent& key, bool autoRepeat);

  QHash<KeyId, Held> held_;
  std::unique_ptr<Waiting> waiting_;
  QTimer waitTimer_;
  bool detectableAutoRepeat_ = false;
};

// Asks the X server to send a held key as repeated presses and one release, on the
// program's own connection. Returns whether the server agreed; false on other platforms.
bool RequestDetectableAutoRepeat();
