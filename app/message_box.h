#pragma once
// The program's message box: modal, no icon, the text shown line for line exactly as given
// (never wrapped), wide enough for the window manager to show the whole title, centred on the
// screen, and owned by a window of the program.
#include <QDialog>
#include <string_view>

class QLabel;
class QPushButton;

// The window a box asked for by `asker` belongs to: the asker while it is shown and not
// minimised; otherwise the program's active window, or else any window of the program that is
// shown and not minimised (the title window, for the game window's Rules and About asked from
// it); none when no window of the program is on screen.
QWidget* BoxOwner(QWidget* asker);

class MsgBoxDialog : public QDialog {
  Q_OBJECT
 public:
  // prompt: lines joined by CR LF; buttons: Buttons::OK or Buttons::YesNo (Yes the default).
  MsgBoxDialog(std::string_view prompt, int buttons, std::string_view title);

  // BoxAnswer::Yes or No for a Yes/No box, BoxAnswer::OK for an OK box. Escape and the close box answer No
  // on a Yes/No box and OK on an OK box.
  int Answer() const { return answer_; }

  // Places the box, gives it to `owner`, shows it and waits for the answer.
  int Ask(QWidget* owner);
  // Places the box centred on the screen and gives it to `owner` (none: a box of its own), before
  // it is shown.
  void Place(QWidget* owner);

  QLabel* text() const { return text_; }
  QPushButton* yes() const { return yes_; }
  QPushButton* no() const { return no_; }
  QPushButton* ok() const { return ok_; }

  // The least width that leaves the window manager room for the whole title beside its icon
  // and its buttons, measured in the bold title font.
  static int WidthForTitle(const QString& title);

 public slots:
  void done(int answer) override;
  void reject() override;

 private:
  int buttons_;
  int answer_;
  QLabel* text_ = nullptr;
  QPushButton* yes_ = nullptr;
  QPushButton* no_ = nullptr;
  QPushButton* ok_ = nullptr;
};
