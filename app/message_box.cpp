#include "app/message_box.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "core/runtime.h"

namespace {
QString FromUtf8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

bool OnScreen(const QWidget* window) {
  return window && window->isVisible() && !window->isMinimized() && !qobject_cast<const MsgBoxDialog*>(window);
}
}  // namespace

QWidget* BoxOwner(QWidget* asker) {
  if (asker && OnScreen(asker->window())) return asker->window();
  if (QWidget* active = QApplication::activeWindow(); OnScreen(active)) return active;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (OnScreen(window)) return window;
  return nullptr;
}

MsgBoxDialog::MsgBoxDialog(std::string_view prompt, int buttons, std::string_view title)
    : QDialog(nullptr), buttons_(buttons), answer_(buttons == zimo::Buttons::YesNo ? zimo::BoxAnswer::No : zimo::BoxAnswer::OK) {
  setWindowTitle(FromUtf8(title));
  setModal(true);

  // A plain label without word wrap: each CR LF starts a line, and nothing else does.
  QString lines = FromUtf8(prompt);
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text_ = new QLabel(lines, this);
  text_->setTextFormat(Qt::PlainText);
  text_->setWordWrap(false);
  text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  auto* box = new QDialogButtonBox(this);
  box->setCenterButtons(style()->styleHint(QStyle::SH_MessageBox_CenterButtons, nullptr, this));
  if (buttons == zimo::Buttons::YesNo) {
    yes_ = box->addButton(QDialogButtonBox::Yes);
    no_ = box->addButton(QDialogButtonBox::No);
    connect(yes_, &QPushButton::clicked, this, [this] { done(zimo::BoxAnswer::Yes); });
    connect(no_, &QPushButton::clicked, this, [this] { done(zimo::BoxAnswer::No); });
    yes_->setDefault(true);
    yes_->setFocus();
  } else {
    ok_ = box->addButton(QDialogButtonBox::Ok);
    connect(ok_, &QPushButton::clicked, this, [this] { done(zimo::BoxAnswer::OK); });
    ok_->setDefault(true);
    ok_->setFocus();
  }

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addWidget(box);
  layout->activate();
  // Sized to its text as a whole, never less than its title needs; the user cannot resize it.
  const QSize hint = sizeHint();
  setFixedSize(std::max(hint.width(), WidthForTitle(windowTitle())), hint.height());
}

void MsgBoxDialog::Place(QWidget* owner) {
  // Where Qt puts a box of no window as it shows it: its own area centred on the screen. An
  // owned box would open over its owner instead, so the place is taken before the box has one.
  winId();
  adjustPosition(nullptr);
  if (!owner) return;
  const QPoint at = pos();
  // Owned, the box is transient for its owner: the window manager keeps it above the owner,
  // and minimises and restores the two together, so the owner, which the box blocks, is
  // never left on screen without it.
  setParent(owner, windowFlags());
  winId();
  move(at);
}

int MsgBoxDialog::Ask(QWidget* owner) {
  Place(owner);
  exec();
  return answer_;
}

void MsgBoxDialog::done(int answer) {
  answer_ = answer;
  QDialog::done(answer);
}

void MsgBoxDialog::reject() { done(buttons_ == zimo::Buttons::YesNo ? zimo::BoxAnswer::No : zimo::BoxAnswer::OK); }

int MsgBoxDialog::WidthForTitle(const QString& title) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  font.setBold(true);
  const QFontMetrics metrics(font);
  // The window icon and the minimise, maximise and close buttons, each somewhat wider than a
  // line of the title is high, and a margin at either end.
  const int line = metrics.height();
  return metrics.horizontalAdvance(title) + 4 * (line + 10) + 2 * line;
}
