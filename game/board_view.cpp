#include "game/board_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <string>

#include "app/controls.h"
#include "app/pictures.h"

using namespace zimo;

namespace {
const QColor kNavy(0, 0, 128);  // shows only where the background picture has no pixels
}  // namespace

BoardView::BoardView(QWidget* parent) : QWidget(parent) {
  setFixedSize(kWidth, kHeight);
  setAttribute(Qt::WA_OpaquePaintEvent);
  background_ = PicturePixmap("background.png");
  for (int k = 1; k < kPaletteSize; ++k) {
    const std::string name = "bubble" + std::to_string(k) + ".png";
    bubbles_[k] = PicturePixmap(name.c_str());
  }
}

QRect BoardView::CellRect(int index) {
  return TwipsRect(600 + 375 * ColumnOf(index), 8550 - 375 * RowOf(index), 375, 375);
}

void BoardView::Show(const Board& board) {
  board_ = &board;
  for (int i = 0; i < kCells; ++i) {
    if (shown_[i].picture != board[i].picture) {
      shown_[i].picture = board[i].picture;
      update(CellRect(i));
    }
  }
}

void BoardView::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const QRect dirty = event->rect();
  p.fillRect(dirty, kNavy);
  if (!background_.isNull()) p.drawPixmap(dirty, background_, dirty);
  for (int i = 0; board_ && i < kCells; ++i) {
    const QRect cell = CellRect(i);
    const int picture = (*board_)[i].picture;
    if (picture != kEmpty && cell.intersects(dirty)) p.drawPixmap(cell.topLeft(), bubbles_[picture]);
  }
  // The four frame lines, 2 pixels wide and centred on their coordinates, each reaching
  // both of its end points, so that the frame's corners are closed.
  auto across = [&](double x1, double x2, double y) {
    p.fillRect(Px(x1), Px(y) - 1, Px(x2) - Px(x1) + 1, 2, Qt::black);
  };
  auto down = [&](double x, double y1, double y2) {
    p.fillRect(Px(x) - 1, Px(y1), 2, Px(y2) - Px(y1) + 1, Qt::black);
  };
  across(570, 3990, 1035);  // top
  across(585, 3990, 8940);  // bottom
  down(585, 1020, 8940);    // left
  down(3990, 1020, 8940);   // right
}
