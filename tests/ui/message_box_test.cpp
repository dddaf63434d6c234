// The real message box, shown without waiting in it: its text stays line for line, it is
// wide enough for its title, and each way of closing it gives the answer callers expect.
#include <QCloseEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/message_box.h"
#include "core/runtime.h"
#include "game/game_window.h"

namespace zimo::test {
namespace {

// Rows of the rendered label that hold ink, counted as separate bands: one per text line.
int InkedLines(QLabel& label) {
  // A row counts as inked if any pixel's grey is below 128; a band starts at each switch from a
  // blank row to an inked row, so rows blank, ink, ink, blank, ink give 2 bands.
  const QImage image = label.grab().toImage();
  int bands = 0;
  bool inBand = false;
  for (int y = 0; y < image.height(); ++y) {
    bool ink = false;
    for (int x = 0; x < image.width() && !ink; ++x) ink = qGray(image.pixel(x, y)) < 128;
    if (ink && !inBand) ++bands;
    inBand = ink;
  }
  return bands;
}

// Counts CRLF pairs plus one: "a\r\nb\r\nc" gives 3 and a prompt with no CRLF gives 1. The search
// resumes at at + 2 so it steps past each pair.
int LinesOf(const std::string& prompt) {
  int lines = 1;
  for (size_t at = prompt.find("\r\n"); at != std::string::npos; at = prompt.find("\r\n", at + 2)) ++lines;
  return lines;
}

// Fields follow the argument order of MsgBoxDialog's constructor: prompt, button style, title.
struct Box {
  std::string prompt;
  int buttons;
  std::string title;
};

// Every box the program shows.
const Box kBoxes[] = {
    {FrmZimo::kRulesText, zimo::Buttons::OK, "Rules of Zimo..."},
    {FrmZimo::kAboutText, zimo::Buttons::OK, "About Zimo..."},
    {"Your Final Score:  0", zimo::Buttons::OK, "Game Over!"},
    {"You have a new high score!!!", zimo::Buttons::OK, "New High Score"},
    {"Are you sure that you want to end your current game?", zimo::Buttons::YesNo, "End Game?"},
    {"Are you sure that you want to quit this program?", zimo::Buttons::YesNo, "Quit Program?"},
};

TEST(MessageBox, ShowsEachLineOfItsTextWholeAndUnwrapped) {
  for (const Box& b : kBoxes) {
    SCOPED_TRACE(b.title);
    MsgBoxDialog box(b.prompt, b.buttons, b.title);
    box.show();
    QLabel& label = *box.text();
    EXPECT_FALSE(label.wordWrap());
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    const QString text = label.text();
    // No CR may remain, so each CRLF must have become a single newline and the split count equals
    // LinesOf.
    EXPECT_FALSE(text.contains(QLatin1Char('\r')));
    EXPECT_EQ(text.split(QLatin1Char('\n')).size(), LinesOf(b.prompt));
    // Nothing is cut off: the label holds the text's whole extent.
    const QRect needed = label.fontMetrics().boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft, text);
    EXPECT_GE(label.contentsRect().width(), needed.width());
    EXPECT_GE(label.contentsRect().height(), needed.height());
    // Separate ink bands confirm that each line is drawn apart; a wrapped or clipped line would
    // change the count.
    EXPECT_EQ(InkedLines(label), LinesOf(b.prompt));
    // Closes the box before the next case builds another one.
    box.done(zimo::BoxAnswer::OK);
  }
}

TEST(MessageBox, IsWideEnoughForTheWindowManagerToShowTheWholeTitle) {
  QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  titleFont.setBold(true);
  const QFontMetrics metrics(titleFont);
  for (const Box& b : kBoxes) {
    SCOPED_TRACE(b.title);
    MsgBoxDialog box(b.prompt, b.buttons, b.title);
    box.show();
    EXPECT_EQ(box.windowTitle(), QString::fromStdString(b.title));
    // The title and room for the window icon and three caption buttons of a line's height.
    EXPECT_GE(box.width(), metrics.horizontalAdvance(box.windowTitle()) + 4 * metrics.height());
    // Equal minimum and maximum sizes fix the dialog's size.
    EXPECT_EQ(box.minimumSize(), box.maximumSize()) << "the user cannot resize it";
    box.done(zimo::BoxAnswer::OK);
  }
  // A short text under a long title: the title decides the width.
  const std::string title(60, 'W');
  MsgBoxDialog wide("OK?", zimo::Buttons::OK, title);
  // With a three-character text, only the 60-character title can push the width this far.
  EXPECT_GE(wide.width(), metrics.horizontalAdvance(QString::fromStdString(title)));
}

TEST(MessageBox, EveryWayOfClosingGivesTheAnswerThatCallersTestFor) {
  using Act = std::function<void(MsgBoxDialog&)>;
  const Act clickYes = [](MsgBoxDialog& b) { QTest::mouseClick(b.yes(), Qt::LeftButton); };
  const Act clickNo = [](MsgBoxDialog& b) { QTest::mouseClick(b.no(), Qt::LeftButton); };
  const Act clickOk = [](MsgBoxDialog& b) { QTest::mouseClick(b.ok(), Qt::LeftButton); };
  // Keys go to the window handle, so the box must be the active window first, which the loop waits
  // for.
  const Act enter = [](MsgBoxDialog& b) { QTest::keyClick(b.windowHandle(), Qt::Key_Return); };
  const Act space = [](MsgBoxDialog& b) { QTest::keyClick(b.windowHandle(), Qt::Key_Space); };
  const Act escape = [](MsgBoxDialog& b) { QTest::keyClick(b.windowHandle(), Qt::Key_Escape); };
  const Act closeBox = [](MsgBoxDialog& b) {
    QCloseEvent close;
    QApplication::sendEvent(&b, &close);
  };
  // Tab moves focus from Yes to No; Enter then answers No, so Enter follows the focused button and
  // not only the default one.
  const Act tabThenEnter = [](MsgBoxDialog& b) {
    QTest::keyClick(b.windowHandle(), Qt::Key_Tab);
    QTest::keyClick(b.windowHandle(), Qt::Key_Return);
  };
  struct Case {
    const char* what;
    int buttons;
    Act act;
    int answer;
  };
  const Case cases[] = {
      {"Yes", zimo::Buttons::YesNo, clickYes, zimo::BoxAnswer::Yes},
      {"No", zimo::Buttons::YesNo, clickNo, zimo::BoxAnswer::No},
      {"Enter on the default Yes", zimo::Buttons::YesNo, enter, zimo::BoxAnswer::Yes},
      {"Space on the focused Yes", zimo::Buttons::YesNo, space, zimo::BoxAnswer::Yes},
      {"Escape", zimo::Buttons::YesNo, escape, zimo::BoxAnswer::No},
      {"close box", zimo::Buttons::YesNo, closeBox, zimo::BoxAnswer::No},
      {"Enter on No after Tab", zimo::Buttons::YesNo, tabThenEnter, zimo::BoxAnswer::No},
      {"OK", zimo::Buttons::OK, clickOk, zimo::BoxAnswer::OK},
      {"Enter on OK", zimo::Buttons::OK, enter, zimo::BoxAnswer::OK},
      {"Escape on an OK box", zimo::Buttons::OK, escape, zimo::BoxAnswer::OK},
      {"close box on an OK box", zimo::Buttons::OK, closeBox, zimo::BoxAnswer::OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MsgBoxDialog box("Are you sure?", c.buttons, "Question");
    box.show();
    box.activateWindow();
    // Without an active window the key clicks in the keyboard actions could miss the box.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    // -1 is not an answer, so a finished signal that never fires fails the comparison.
    int finished = -1;
    QObject::connect(&box, &QDialog::finished, [&](int result) { finished = result; });
    c.act(box);
    EXPECT_FALSE(box.isVisible()) << "the box stayed open";
    EXPECT_EQ(box.Answer(), c.answer);
    // The finished signal's result must match Answer(), so callers get the same value from either
    // one.
    EXPECT_EQ(finished, c.answer);
  }
}

TEST(MessageBox, KeepsTheButtonsCaptionsAndDefaultOfEachStyle) {
  MsgBoxDialog yesNo("Sure?", zimo::Buttons::YesNo, "Question");
  ASSERT_TRUE(yesNo.yes() && yesNo.no());
  EXPECT_EQ(yesNo.ok(), nullptr);
  // The ampersands make Y and N the mnemonics for Yes and No.
  EXPECT_EQ(yesNo.yes()->text(), QStringLiteral("&Yes"));
  EXPECT_EQ(yesNo.no()->text(), QStringLiteral("&No"));
  EXPECT_TRUE(yesNo.yes()->isDefault());
  EXPECT_FALSE(yesNo.no()->isDefault());
  EXPECT_EQ(yesNo.findChildren<QPushButton*>().size(), 2);
  EXPECT_TRUE(yesNo.isModal());

  MsgBoxDialog ok("Done.", zimo::Buttons::OK, "Note");
  ASSERT_NE(ok.ok(), nullptr);
  EXPECT_EQ(ok.ok()->text(), QStringLiteral("OK"));
  EXPECT_TRUE(ok.ok()->isDefault());
  EXPECT_EQ(ok.findChildren<QPushButton*>().size(), 1);
  // Exactly one label and one button mean an OK box adds no icon and no spare controls.
  EXPECT_EQ(ok.findChildren<QLabel*>().size(), 1) << "only the text, no icon label";
}

}  // namespace
}  // namespace zimo::test
