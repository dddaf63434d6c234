#include "app/key_filter.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xinput.h>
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

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// Asks the X server to send a held key as repeated presses and one release.
bool AskForDetectableAutoRepeat(xcb_connection_t* c) {
  const uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
  Reply<xcb_xkb_per_client_flags_reply_t> reply(xcb_xkb_per_client_flags_reply(
      c, xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0), nullptr));
  return reply && (reply->value & flag);
}

// Asks the X server for its raw key events, which it sends for every key that really
// goes down or up, whichever window has the keyboard, and never for a repeat. Keeps what
// the program already asked for on the root windows. Returns the input extension's opcode,
// or -1 when the server cannot send them.
int AskForRawKeys(xcb_connection_t* c) {
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_input_id);
  if (!extension || !extension->present) return -1;
  for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it)) {
    const xcb_window_t root = it.data->root;
    std::vector<uint32_t> bits{XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE};
    Reply<xcb_input_xi_get_selected_events_reply_t> selected(
        xcb_input_xi_get_selected_events_reply(c, xcb_input_xi_get_selected_events(c, root), nullptr));
    if (!selected) return -1;
    for (auto masks = xcb_input_xi_get_selected_events_masks_iterator(selected.get()); masks.rem;
         xcb_input_event_mask_next(&masks)) {
      if (masks.data->deviceid != XCB_INPUT_DEVICE_ALL_MASTER) continue;
      const uint32_t* words = xcb_input_event_mask_mask(masks.data);
      if (bits.size() < masks.data->mask_len) bits.resize(masks.data->mask_len, 0);
      for (int i = 0; i < masks.data->mask_len; ++i) bits[i] |= words[i];
    }
    // One mask: its header, then its words.
    std::vector<uint32_t> request(1 + bits.size());
    auto* head = reinterpret_cast<xcb_input_event_mask_t*>(request.data());
    head->deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    head->mask_len = static_cast<uint16_t>(bits.size());
    std::copy(bits.begin(), bits.end(), request.begin() + 1);
    Reply<xcb_generic_error_t> error(xcb_request_check(c, xcb_input_xi_select_events_checked(c, root, 1, head)));
    if (error) return -1;
  }
  return extension->major_opcode;
}

}  // namespace

KeyFilter::KeyFilter() {
  waitTimer_.setSingleShot(true);
  waitTimer_.setInterval(kReleaseWaitMs);
  connect(&waitTimer_, &QTimer::timeout, this, &KeyFilter::DeliverWaitingRelease);
  QCoreApplication::instance()->installEventFilter(this);
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return;
  detectableAutoRepeat_ = AskForDetectableAutoRepeat(connection);
  rawKeyOpcode_ = AskForRawKeys(connection);
  if (rawKeyOpcode_ < 0) return;
  useKeyRecord_ = true;
  QCoreApplication::instance()->installNativeEventFilter(this);
}

KeyFilter::~KeyFilter() = default;

// The physical key: its scan code where the window system gives one, so that a key keeps
// its identity whatever the modifiers make of it.
KeyFilter::KeyId KeyFilter::IdOf(const QKeyEvent& key) {
  if (key.nativeScanCode() != 0) return (KeyId(1) << 32) | key.nativeScanCode();
  return key.key();
}

void KeyFilter::NoteKey(QEvent::Type type, quint32 scanCode, unsigned long time) {
  noted_[nextNoted_] = Noted{type == QEvent::KeyPress, scanCode, time};
  nextNoted_ = (nextNoted_ + 1) % noted_.size();
}

bool KeyFilter::TakeNoted(const QKeyEvent& key) {
  const bool press = key.type() == QEvent::KeyPress;
  for (Noted& n : noted_) {
    if (n.scanCode == key.nativeScanCode() && n.time == key.timestamp() && n.press == press) {
      n.scanCode = 0;  // each record matches one key event
      return true;
    }
  }
  return false;
}

// The X server's raw key events go into the record and no further: the windows never
// asked for them. A key event that another program sent on purpose is a real one too.
bool KeyFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (rawKeyOpcode_ < 0 || eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  const uint8_t type = event->response_type & 0x7f;
  if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
    if (event->response_type & 0x80) {
      const auto* sent = static_cast<const xcb_key_press_event_t*>(message);
      NoteKey(type == XCB_KEY_PRESS ? QEvent::KeyPress : QEvent::KeyRelease, sent->detail, sent->time);
    }
    return false;
  }
  if (type != XCB_GE_GENERIC || static_cast<const xcb_ge_generic_event_t*>(message)->extension != rawKeyOpcode_)
    return false;
  const auto* raw = static_cast<const xcb_input_raw_key_press_event_t*>(message);
  if (raw->event_type == XCB_INPUT_RAW_KEY_PRESS) NoteKey(QEvent::KeyPress, raw->detail, raw->time);
  else if (raw->event_type == XCB_INPUT_RAW_KEY_RELEASE) NoteKey(QEvent::KeyRelease, raw->detail, raw->time);
  else return false;
  return true;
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

  // A key without a scan code comes from no keyboard that can be followed (a test's, for
  // one): only the window system's own mark tells its repeats.
  const bool followed = key.nativeScanCode() != 0;
  if (useKeyRecord_ || !followed) {
    const bool real = followed ? TakeNoted(key) : !key.isAutoRepeat();
    if (type == QEvent::KeyPress) return real ? FreshPress(window, key, id) : Repeat(window, key, id);
    return real ? Release(window, key, id) : true;  // a repeat's release: its press follows
  }

  if (type == QEvent::KeyPress) return GuessedPress(window, key, id);
  if (key.isAutoRepeat()) return true;  // marked: the press that follows is the repeat
  waiting_ = std::make_unique<Waiting>();
  waiting_->id = id;
  waiting_->release.reset(key.clone());
  waiting_->receiver = ReceiverFor(window);
  waiting_->window = WindowOf(waiting_->receiver, window);
  waitTimer_.start();
  return true;
}

bool KeyFilter::GuessedPress(QWindow* window, const QKeyEvent& key, KeyId id) {
  auto it = held_.find(id);
  if (it != held_.end() && (key.isAutoRepeat() || key.timestamp() - it->lastTime <= kRepeatGapMs))
    return Repeat(window, key, id);
  if (key.isAutoRepeat()) return Repeat(window, key, id);  // held down before it reached us
  return FreshPress(window, key, id);
}

bool KeyFilter::FreshPress(QWindow* window, const QKeyEvent& key, KeyId id) {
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

// The release of a held key goes where its presses went, and only in their window.
bool KeyFilter::Release(QWindow* window, const QKeyEvent& key, KeyId id) {
  auto it = held_.find(id);
  if (it == held_.end()) return false;  // not seen going down: it goes its own way
  QObject* receiver = ReceiverFor(window);
  QObject* target = it->window && it->window == WindowOf(receiver, window) ? it->receiver.data() : nullptr;
  held_.erase(it);
  if (!target) return true;
  if (target == receiver) return false;
  Send(target, key, false);
  return true;
}

void KeyFilter::DeliverWaitingRelease() {
  waitTimer_.stop();
  if (!waiting_) return;
  const std::unique_ptr<Waiting> waiting = std::move(waiting_);
  QObject* target = waiting->receiver;
  auto it = held_.find(waiting->id);
  if (it != held_.end()) {
    target = it->window && it->window == waiting->window ? it->receiver.data() : nullptr;
    held_.erase(it);
  }
  if (target) Send(target, *waiting->release, false);
}

void KeyFilter::Send(QObject* receiver, const QKeyEvent& key, bool autoRepeat) {
  QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
                 key.nativeModifiers(), key.text(), autoRepeat, key.count(), key.device());
  copy.setTimestamp(key.timestamp());
  QCoreApplication::sendEvent(receiver, &copy);
}
