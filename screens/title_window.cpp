#include "screens/title_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "app/app.h"
#include "app/controls.h"
#include "app/pictures.h"
#include "core/runtime.h"
#include "app/services.h"
#include "game/game_window.h"

namespace {
constexpr int kClientWidth = 697, kClientHeight = 466;  // 10455 x 6990 twips, the title picture's size
}  // namespace

const QRect FrmSplash::imgRules = TwipsRect(15, 6075, 1980, 900);
const QRect FrmSplash::imgAbout = TwipsRect(2100, 6075, 1980, 900);
const QRect FrmSplash::imgPlay = TwipsRect(7440, 4800, 1095, 735);
const QRect FrmSplash::imgExit = TwipsRect(9210, 6075, 1230, 900);

FrmSplash::FrmSplash(App& app) : app_(app) {
  setWindowTitle(QStringLiteral(" Zimo -- Splash Screen"));
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setFixedSize(kClientWidth, kClientHeight);
  // No control can take the focus, so the window takes the keys itself.
  setFocusPolicy(Qt::StrongFocus);
  // The picture covers the whole window: nothing need be drawn under it.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

FrmSplash::~FrmSplash() = default;

void FrmSplash::Form_Click() { imgPlay_Click(); }

void FrmSplash::Form_KeyDown(int16_t KeyCode, int16_t Shift) {
  if (KeyCode == zimo::Key::X && Shift == zimo::Modifier::Ctrl) {
    app_.services().End();
    return;
  }
  if (KeyCode == zimo::Key::Enter || KeyCode == zimo::Key::Space) imgPlay_Click();
}

void FrmSplash::imgPlay_Click() {
  setVisible(false);
  // Nothing shows the title window again: its native window and the pixels behind it go
  // back once the event that brought us here is done with them.
  QMetaObject::invokeMethod(this, [this] { if (isHidden()) destroy(); }, Qt::QueuedConnection);
  app_.frmZimo().cmdNew_Click();
}

void FrmSplash::imgRules_Click() { app_.frmZimo().mnuRules_Click(); }
void FrmSplash::imgAbout_Click() { app_.frmZimo().mnuAbout_Click(); }
void FrmSplash::imgExit_Click() { app_.services().End(); }

void FrmSplash::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintPicture(p, *this, "title.png");
}

FrmSplash::Area FrmSplash::AreaAt(const QPoint& point) {
  if (imgRules.contains(point)) return Area::Rules;
  if (imgAbout.contains(point)) return Area::About;
  if (imgPlay.contains(point)) return Area::Play;
  if (imgExit.contains(point)) return Area::Exit;
  return Area::Form;
}

// A click is a press and a release of the left button over the same area.
void FrmSplash::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressed_ = AreaAt(event->position().toPoint());
}

void FrmSplash::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const Area pressed = pressed_;
  pressed_ = Area::None;
  const QPoint at = event->position().toPoint();
  if (pressed == Area::None || !rect().contains(at) || pressed != AreaAt(at)) return;
  switch (pressed) {
    case Area::Rules: imgRules_Click(); break;
    case Area::About: imgAbout_Click(); break;
    case Area::Play: imgPlay_Click(); break;
    case Area::Exit: imgExit_Click(); break;
    case Area::Form: Form_Click(); break;
    case Area::None: break;
  }
}

void FrmSplash::keyPressEvent(QKeyEvent* event) { Form_KeyDown(KeyCodeOf(*event), ShiftOf(*event)); }

// The window has no close box; a close request from the window system all the same
// ends the program, as Exit does, rather than leave no window shown.
void FrmSplash::closeEvent(QCloseEvent* event) {
  event->ignore();
  app_.services().End();
}
