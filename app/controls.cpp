/*
 * Converts between the toolkit's units and Qt's (twips and pixels, its key codes and Qt keys,
 * points and pixel sizes, its screen corner and Qt's global coordinates) and sets up the labels
 * and command buttons the windows draw. Window geometry is read from the real frame and shifted by
 * ToolkitOrigin, so the Form and SetForm functions work from the same corner. CommandButton
 * reports each key through keyDown before it acts on Enter or Space, and its setVisible keeps some
 * visible control of its window focused.
 */
#include "app/controls.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionButton>
#include <QWidget>
#include <cmath>

#include "core/runtime.h"

// Halves round to even: 337.5 twips is 22.5 pixels and gives 22, while 352.5 twips is 23.5 and
// gives 24.
int Px(double twips) { return zimo::RoundHalfEven<int32_t>(twips / zimo::kTwipsPerPixel); }

QRect TwipsRect(double left, double top, double width, double height) {
  return QRect(Px(left), Px(top), Px(width), Px(height));
}

int16_t KeyCodeOf(const QKeyEvent& event) {
  const int key = event.key();
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return zimo::Key::Enter;
    case Qt::Key_Escape: return zimo::Key::Escape;
    case Qt::Key_Space: return zimo::Key::Space;
    case Qt::Key_Left: return zimo::Key::Left;
    case Qt::Key_Up: return zimo::Key::Up;
    case Qt::Key_Right: return zimo::Key::Right;
    case Qt::Key_Down: return zimo::Key::Down;
    // These five keys take their toolkit codes directly; any other key that is not a digit or
    // letter maps to 0.
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    default: break;
  }
  // Qt's codes for digits and for the letters A to Z equal their ASCII codes. A lower-case letter
  // also arrives as its capital's key, so it maps to the capital's code.
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
    return static_cast<int16_t>(key);
  return 0;
}

int16_t ShiftOf(const QKeyEvent& event) {
  const Qt::KeyboardModifiers m = event.modifiers();
  int16_t shift = 0;
  if (m & Qt::ShiftModifier) shift |= zimo::Modifier::Shift;
  if (m & Qt::ControlModifier) shift |= zimo::Modifier::Ctrl;
  if (m & Qt::AltModifier) shift |= zimo::Modifier::Alt;
  return shift;
}

QFont ToolkitFont(const QString& family, double points, bool bold, bool italic, bool underline) {
  QFont font(family);
  // Points become pixels at 96 per inch, so 12 points is 16 pixels and 9 points is 12. A pixel
  // size does not depend on the DPI that the screen reports.
  font.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
  font.setBold(bold);
  font.setItalic(italic);
  font.setUnderline(underline);
  return font;
}

void FillBackground(QWidget& widget, const QColor& colour) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Window, colour);
  widget.setPalette(palette);
  widget.setAutoFillBackground(true);
}

void SetLabelColours(QLabel& label, const QColor& text, const QColor& background) {
  QPalette palette = label.palette();
  palette.setColor(QPalette::WindowText, text);
  // A default QColor is invalid, so the label paints no background of its own.
  if (background.isValid()) palette.setColor(QPalette::Window, background);
  label.setPalette(palette);
  label.setAutoFillBackground(background.isValid());
}

BorderedLabel::BorderedLabel(const QString& text, const QColor& border, QWidget* parent)
    : QLabel(text, parent), border_(border) {
  // The one-pixel margin keeps the laid-out text inside the border that paintEvent draws over the
  // label.
  setContentsMargins(1, 1, 1, 1);
}

void BorderedLabel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  QPainter p(this);
  p.setPen(border_);
  // A one-pixel pen draws the right and bottom edges at the rectangle's far coordinates. Shrinking
  // it by one keeps those edges inside the widget.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

QLabel& SetUpLabel(QLabel& label, const QRect& geometry, const QFont& font, const QColor& text,
                   const QColor& background) {
  label.setTextFormat(Qt::PlainText);
  label.setAlignment(Qt::AlignCenter);
  label.setWordWrap(false);
  label.setGeometry(geometry);
  label.setFont(font);
  SetLabelColours(label, text, background);
  label.setFocusPolicy(Qt::NoFocus);
  return label;
}

QPoint ToolkitOrigin() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().topLeft() : QPoint();
}

double FormLeft(const QWidget& w) {
  // A frame at x 100 with the origin at 0 gives 1500 twips.
  return (w.frameGeometry().x() - ToolkitOrigin().x()) * double(zimo::kTwipsPerPixel);
}
double FormTop(const QWidget& w) {
  return (w.frameGeometry().y() - ToolkitOrigin().y()) * double(zimo::kTwipsPerPixel);
}
double FormWidth(const QWidget& w) { return w.frameGeometry().width() * double(zimo::kTwipsPerPixel); }
double FormHeight(const QWidget& w) { return w.frameGeometry().height() * double(zimo::kTwipsPerPixel); }

void SetFormLeft(QWidget& w, double twips) {
  // The twips pass through float before the division. Adding the origin turns the result back into
  // Qt's global coordinates.
  const int x = zimo::RoundHalfEven<int32_t>(static_cast<float>(twips) / zimo::kTwipsPerPixel) + ToolkitOrigin().x();
  w.move(x, w.frameGeometry().y());
}

void SetFormTop(QWidget& w, double twips) {
  const int y = zimo::RoundHalfEven<int32_t>(static_cast<float>(twips) / zimo::kTwipsPerPixel) + ToolkitOrigin().y();
  w.move(w.frameGeometry().x(), y);
}

void BringToFront(QWidget& window) {
  const Qt::WindowStates state = window.windowState();
  if (state & Qt::WindowMinimized) window.setWindowState(state & ~Qt::WindowMinimized);
  window.raise();
  window.activateWindow();
}

double CentredTwips(int screenPixels, double outerTwips) {
  // On a 1920-pixel screen, an outer size of 4800 twips (320 pixels) gives (1920 − 320) / 2 = 800
  // pixels, or 12000 twips. On 1025 pixels it gives 352.5 pixels, which SetFormTop or SetFormLeft
  // rounds to 352.
  return (screenPixels - outerTwips / zimo::kTwipsPerPixel) / 2 * zimo::kTwipsPerPixel;
}

void CentreOnScreen(QWidget& window, int32_t screenWidth, int32_t screenHeight) {
  SetFormTop(window, CentredTwips(screenHeight, FormHeight(window)));
  SetFormLeft(window, CentredTwips(screenWidth, FormWidth(window)));
}

CommandButton::CommandButton(const QString& caption, const QColor& face, const QFont& font,
                             QWidget* parent)
    : QPushButton(caption, parent), face_(face) {
  setFont(font);
  setFocusPolicy(Qt::StrongFocus);
  setAutoDefault(false);
}

void CommandButton::keyPressEvent(QKeyEvent* event) {
  // The signal goes out first, so the window's key handler runs before any click.
  emit keyDown(KeyCodeOf(*event), ShiftOf(*event));
  const int key = event->key();
  // Auto-repeats are left out, so a held Enter clicks once. A hidden button does not click.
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
    // The button takes the focus only when no control has it or the focused one is hidden.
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
  // The top and left edges are light and the bottom and right edges dark. Pressing the button
  // swaps the two shades and shifts the text one pixel so it looks sunk.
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
    // The dotted focus rectangle sits three pixels inside the edges.
    p.drawRect(r.adjusted(3, 3, -4, -4));
  }
}
