#include "app/key_filter.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <xcb/xcb.h>
// The X keyboard extension's header names a member "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace {

// Where the window system's key event for this window goes, chosen as the widgets' own
// window does: a keyboard grab, then an open popup menu, then the focused control or the
// window itself.
QObject* ReceiverFor(QWindow* window) {
  if (QWidget* grabber = QWidget::keyboardGrabber()) return grabber;
  if (QWidget* popup = QApplication::activePopupWidget())
    return popup->focusWidget() ? popup->focusWidget() : popup;
  return window->focusObject();
}

// The window a receiver belongs to: its top-level widget.
QObject* WindowOf(QObject* receiver, QWindow* fallback) {
  if (receiver && receiver->isWidgetType()) return static_cast<QWidget*>(receiver)->window();
  return fallback;
}

}  // namespace

KeyFilter::KeyFilter() {
  waitTimer_.setSingleShot(true);
  waitTimer_.setInterval(kReleaseWaitMs);
  connect(&waitTimer_, &QTimer::timeout, this, &KeyFilter::DeliverWaitingRelease);
  QCoreApplication::instance()->installEventFilter(this);
  detectableAutoRepeat_ = RequestDetectableAutoRepeat();
}

KeyFilter::~KeyFilter() = default;

// The physical key: its scan code where the window system gives one, so that a key keeps
// its identity whatever the modifiers make of it.
KeyFilter::KeyId KeyFilter::IdOf(const QKeyEvent& key) {
  if (key.nativeScanCode() != 0) return (KeyId(1) << 32) | key.nativeScanCode();
  return key.key();
}

// Key events reach a window first and only then its focused control, once each: the
// window is where every key is seen exactly once.
bool KeyFilter::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWindowType())
    return false;
  auto* window = static_cast<QWindow*>(watched);
  const auto& key = *static_cast<QKeyEvent*>(event);
  const KeyId id = IdOf(key);

  if (waiting_) {
    if (type == QEvent::KeyPress && waiting_->id == id &&
        waiting_->release->timestamp() == key.timestamp()) {
      waiting_.reset();  // the release and this press are one repeat
      waitTimer_.stop();
      return Repeat(window, key, id);
    }
    DeliverWaitingRelease();  // in order, before the key that follows it
  }

  if (type == QEvent::KeyPress) return Press(window, key);
  // A release marked as a repeat is followed by its press, which is the repeat.
  if (key.isAutoRepeat()) return true;
  waiting_ = std::make_unique<Waiting>();
  waiting_->id = id;
  waiting_->release.reset(key.clone());
  waiting_->receiver = ReceiverFor(window);
  waiting_->window = WindowOf(waiting_->receiver, window);
  waitTimer_.start();
  return true;
}

bool KeyFilter::Press(QWindow* window, const QKeyEvent& key) {
  const KeyId id = IdOf(key);
  auto it = held_.find(id);
  if (it != held_.end() && (key.isAutoRepeat() || key.timestamp() - it->lastTime <= kRepeatGapMs))
    return Repeat(window, key, id);
  if (key.isAutoRepeat()) return Repeat(window, key, id);  // held down before it reached us
  Held& held = held_[id];
  held.receiver = ReceiverFor(window);
  held.window = WindowOf(held.receiver, window);
  held.lastTime = key.timestamp();
  return false;  // a fresh press goes on its way untouched
}

bool KeyFilter::Repeat(QWindow* window, const QKeyEvent& key, KeyId id) {
  Held& held = held_[id];  // a key not seen going down was held down elsewhere: no receiver
  held.lastTime = key.timestamp();
  QObject* receiver = ReceiverFor(window);
  if (!held.receiver || !held.window || WindowOf(receiver, window) != held.window) return true;
  if (key.isAutoRepeat() && receiver == held.receiver) return false;
  Send(held.receiver, key, true);
  return true;
}

void KeyFilter::DeliverWaitingRelease() {
  waitTimer_.stop();
  if (!waiting_) return;
  const std::unique_ptr<Waiting> waiting = std::move(waiting_);
  QObject* receiver = waiting->receiver;
  auto it = held_.find(waiting->id);
  if (it != held_.end()) {
    // The release of a held key goes where its presses went, and only in their window.
    receiver = it->window && it->window == waiting->window ? it->receiver.data() : nullptr;
    held_.erase(it);
  }
  if (receiver) Send(receiver, *waiting->release, false);
}

void KeyFilter::Send(QObject* receiver, const QKeyEvent& key, bool autoRepeat) {
  QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
                 key.nativeModifiers(), key.text(), autoRepeat, key.count(), key.device());
  copy.setTimestamp(key.timestamp());
  QCoreApplication::sendEvent(receiver, &copy);
}

bool RequestDetectableAutoRepeat() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return false;
  const uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
  xcb_xkb_per_client_flags_reply_t* reply = xcb_xkb_per_client_flags_reply(
      connection, xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0),
      nullptr);
  const bool on = reply && (reply->value & flag);
  std::free(reply);
  return on;
}
