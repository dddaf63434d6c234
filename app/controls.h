#pragma once
// The toolkit's controls as the windows use them: twips, key codes, fonts, coloured
// buttons and the keyboard focus rule.
#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <cstdint>

class QKeyEvent;
class QWidget;

// Twips to whole pixels at the fixed 15 twips per pixel.
int Px(double twips);
QRect TwipsRect(double left, double top, double width, double height);

// The toolkit's key code for a Qt key (letters and digits keep their ASCII codes), and
// the shift state: 1 Shift, 2 Ctrl, 4 Alt, added.
int16_t KeyCodeOf(const QKeyEvent& event);
int16_t ShiftOf(const QKeyEvent& event);

// A font by points as the toolkit measures them (96 pixels per inch).
QFont ToolkitFont(const QString& family, double points, bool bold, bool italic = false,
                  bool underline = false);

// The toolkit's screen coordinates put the primary screen's top-left corner at (0, 0); Qt's
// global coordinates put it wherever the desktop has it. This is that corner in Qt's
// coordinates, by which every window position and pointer position is shifted.
QPoint ToolkitOrigin();

// A window or control filled with one colour behind whatever it draws.
void FillBackground(QWidget& widget, const QColor& colour);

// A label's colours: its text, and its background, opaque when given, else transparent so
// that what lies under the label shows. Set through the palette: no style sheet, whose
// machinery would stand behind every label of the window.
void SetLabelColours(QLabel& label, const QColor& text, const QColor& background = QColor());

// A label with a single-line border one pixel wide, in a colour of its own, just inside
// its rectangle; the text is laid out within the border.
class BorderedLabel : public QLabel {
 public:
  BorderedLabel(const QString& text, const QColor& border, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor border_;
};

// Sets up a label as the windows show them: one line of plain text centred in its
// rectangle, in the given font and colours; a label never takes the focus.
QLabel& SetUpLabel(QLabel& label, const QRect& geometry, const QFont& font, const QColor& text,
                   const QColor& background = QColor());

// Outer geometry of a window in twips, read from its real frame, from the primary screen's
// corner.
double FormLeft(const QWidget& w);
double FormTop(const QWidget& w);
double FormWidth(const QWidget& w);
double FormHeight(const QWidget& w);
// Places a window's outer top-left corner, from the primary screen's corner; fractions of a
// pixel round halves to even.
void SetFormLeft(QWidget& w, double twips);
void SetFormTop(QWidget& w, double twips);

// Brings a window to the front as the toolkit's ZOrder 0 does, also when the player has
// minimised it: X11 window managers keep a minimised window iconified through raise and
// activate, so it is restored first, then raised and made the active window. On a hidden
// window it clears the minimised state, so that the next showing is a normal one.
void BringToFront(QWidget& window);

// Top (or Left) in twips that centres an outer size in twips on a screen size in pixels.
double CentredTwips(int screenPixels, double outerTwips);

// Centres a whole window, frame included, on a screen of the given size in pixels. The
// halves of a pixel are kept until the position is set.
void CentreOnScreen(QWidget& window, int32_t screenWidth, int32_t screenHeight);

// A close request from the window system goes to the window's unload handler, which may
// cancel it.
template <class Form>
void UnloadOnClose(Form& form, QCloseEvent* event) {
  int16_t Cancel = 0;
  form.Form_Unload(Cancel);
  if (Cancel) event->ignore();
}

// A command button in the graphical style: its face colour shows. Enter and Space click
// it. When it is shown while its window has no focused control, it takes the focus.
// Every key pressed on it is announced by keyDown, before the button acts on it.
class CommandButton : public QPushButton {
  Q_OBJECT
 public:
  CommandButton(const QString& caption, const QColor& face, const QFont& font, QWidget* parent);
  void setVisible(bool visible) override;

 signals:
  void keyDown(int16_t KeyCode, int16_t Shift);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor face_;
};
