#include "app/controls.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionButton>
#include <QWidget>
#include <cmath>

#include "app/runtime.h"

int Px(double twips) { return vb::CLng(twips / vb::TwipsPerPixel); }

QRect TwipsRect(double left, double top, double width, double height) {
  return QRect(Px(left), Px(top), Px(width), Px(height));
}

int16_t KeyCodeOf(const QKeyEvent& event) {
  const int key = event.key();
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return vb::vbKeyReturn;
    case Qt::Key_Escape: return vb::vbKeyEscape;
    case Qt::Key_Space: return vb::vbKeySpace;
    case Qt::Key_Left: return vb::vbKeyLeft;
    case Qt::Key_Up: return vb::vbKeyUp;
    case Qt::Key_Right: return vb::vbKeyRight;
    case Qt::Key_Down: return vb::vbKeyDown;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    default: break;
  }
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
    return static_cast<int16_t>(key);
  return 0;
}

int16_t ShiftOf(const QKeyEvent& event) {
  const Qt::KeyboardModifiers m = event.modifiers();
  int16_t shift = 0;
  if (m & Qt::ShiftModifier) shift |= vb::vbShiftMask;
  if (m & Qt::ControlModifier) shift |= vb::vbCtrlMask;
  if (m & Qt::AltModifier) shift |= vb::vbAltMask;
  return shift;
}

QFont ToolkitFont(const QString& family, double points, bool bold, bool italic, bool underline) {
  QFont font(family);
  font.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
  font.setBold(bold);
  font.setItalic(italic);
  font.setUnderline(underline);
  return font;
}

void SetLabelColours(QLabel& label, const QColor& text, const QColor& background) {
  QPalette palette = label.palette();
  palette.setColor(QPalette::WindowText, text);
  if (background.isValid()) palette.setColor(QPalette::Window, background);
  label.setPalette(palette);
  label.setAutoFillBackground(background.isValid());
}

BorderedLabel::BorderedLabel(const QString& text, const QColor& border, QWidget* parent)
    : QLabel(text, parent), border_(border) {
  setContentsMargins(1, 1, 1, 1);
}

void BorderedLabel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  QPainter p(this);
  p.setPen(border_);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

QPoint ToolkitOrigin() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().topLeft() : QPoint();
}

double FormLeft(const QWidget& w) {
  return (w.frameGeometry().x() - ToolkitOrigin().x()) * double(vb::TwipsPerPixel);
}
double FormTop(const QWidget& w) {
  return (w.frameGeometry().y() - ToolkitOrigin().y()) * double(vb::TwipsPerPixel);
}
double FormWidth(const QWidget& w) { return w.frameGeometry().width() * double(vb::TwipsPerPixel); }
double FormHeight(const QWidget& w) { return w.frameGeometry().height() * double(vb::TwipsPerPixel); }

void SetFormLeft(QWidget& w, double twips) {
  const int x = vb::CLng(static_cast<float>(twips) / vb::TwipsPerPixel) + ToolkitOrigin().x();
  w.move(x, w.frameGeometry().y());
}

void SetFormTop(QWidget& w, double twips) {
  const int y = vb::CLng(static_cast<float>(twips) / vb::TwipsPerPixel) + ToolkitOrigin().y();
  w.move(w.frameGeometry().x(), y);
}

void BringToFront(QWidget& window) {
  const Qt::WindowStates state = window.windowState();
  if (state & Qt::WindowMinimized) window.setWindowState(state & ~Qt::WindowMinimized);
  window.raise();
  window.activateWindow();
}

double CentredTwips(int screenPixels, double outerTwips) {
  return (screenPixels - outerTwips / vb::TwipsPerPixel) / 2 * vb::TwipsPerPixel;
}

CommandButton::CommandButton(const QString& caption, const QColor& face, const QFont& font,
                             QWidget* parent)
    : QPushButton(caption, parent), face_(face) {
  setFont(font);
  setFocusPolicy(Qt::StrongFocus);
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, [this] {
    if (onClick) onClick();
  });
}

void CommandButton::keyPressEvent(QKeyEvent* event) {
  if (onKeyDown) onKeyDown(KeyCodeOf(*event), ShiftOf(*event));
  const int key = event->key();
  if (!event->isAutoRepeat() && isVisible() &&
      (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
    click();
  }
  event->accept();  // the window saw the key already, or never should
}

void CommandButton::keyReleaseEvent(QKeyEvent* event) { event->accept(); }

void CommandButton::setVisible(bool visible) {
  QPushButton::setVisible(visible);
  QWidget* top = window();
  QWidget* focused = top->focusWidget();
  if (visible) {
    if (!focused || !focused->isVisibleTo(top)) setFocus(Qt::OtherFocusReason);
  } else if (focused == this) {
    // Hand the focus on as an active window would, even while the window is inactive.
    for (QWidget* next = nextInFocusChain(); next != this; next = next->nextInFocusChain()) {
      if (next->window() == top && next->focusPolicy() & Qt::TabFocus && next->isVisibleTo(top) &&
          next->isEnabled()) {
        next->setFocus(Qt::OtherFocusReason);
        return;
      }
    }
    clearFocus();
  }
}

void CommandButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  const bool down = isDown();
  p.fillRect(r, face_);
  const QColor light = face_.lighter(160), dark = face_.darker(200);
  p.setPen(down ? dark : light);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(down ? light : dark);
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
  p.setPen(Qt::black);
  p.setFont(font());
  p.drawText(r.translated(down ? 1 : 0, down ? 1 : 0), Qt::AlignCenter, text());
  if (hasFocus()) {
    QPen pen(Qt::black, 1, Qt::DotLine);
    p.setPen(pen);
    p.drawRect(r.adjusted(3, 3, -4, -4));
  }
}
