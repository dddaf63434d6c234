// The game board's view repaints a cell only when the picture it shows there changes.
#include <QPaintEvent>
#include <QtTest>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/app.h"
#include "game/board_view.h"

namespace zimo::test {
namespace {

// Collects the regions the view is asked to paint.
class PaintLog : public QObject {
 public:
  QRegion painted;
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      painted += static_cast<QPaintEvent*>(event)->region();
      ++paints;
    }
    return false;
  }
};

TEST(BoardView, RepaintsExactlyTheCellsWhosePictureChanged) {
  InitAssets();
  struct Case {
    const char* name;
    std::function<void(Board&)> change;
    std::vector<int> repainted;
  } cases[] = {
      {"a bubble appears", [](Board& b) { b[0] = Cell{kRed, kRed}; }, {0}},
      {"a bubble is marked", [](Board& b) { b[5].picture = kMarked; }, {5}},
      {"a bubble falls one row", [](Board& b) { b.Copy(29, 30); b.Empty(30); }, {29, 30}},
      {"two columns change", [](Board& b) { b[5] = Cell{}; b[188] = Cell{kBlue, kBlue}; }, {5, 188}},
      {"only the rules' code changes", [](Board& b) { b[5].code = kMarked; }, {}},
      {"nothing changes", [](Board&) {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board board;
    board[5] = Cell{kRed, kRed};
    board[30] = Cell{kGreen, kGreen};
    BoardView view(nullptr);
    view.Show(board);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();

    PaintLog log;
    view.installEventFilter(&log);
    c.change(board);
    view.Show(board);
    QCoreApplication::processEvents();

    QRegion expected;
    for (int i : c.repainted) expected += BoardView::CellRect(i);
    EXPECT_EQ(log.painted, expected);
    if (c.repainted.empty()) {
      EXPECT_EQ(log.paints, 0);
    }
  }
}

// A board changed behind the view's back still paints as it stands when the window system
// asks for a repaint, so that what is uncovered matches the board.
TEST(BoardView, PaintsTheBoardAsItStandsNow) {
  InitAssets();
  Board board;
  BoardView view(nullptr);
  view.Show(board);
  const QRect cell = BoardView::CellRect(40);
  const QColor empty = view.grab(cell).toImage().pixelColor(cell.width() / 2, cell.height() / 2);
  board[40] = Cell{kBlue, kBlue};
  const QColor now = view.grab(cell).toImage().pixelColor(cell.width() / 2, cell.height() / 2);
  EXPECT_NE(now, empty);
}

}  // namespace
}  // namespace zimo::test
