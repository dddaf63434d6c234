#pragma once
// The game window's client area: the background picture, the bubbles of a board and the
// frame lines around the well. It remembers the pictures it last showed, so that showing
// the board again repaints only the cells whose picture changed.
#include <QPixmap>
#include <QRect>
#include <QWidget>
#include <array>

#include "core/board.h"

class BoardView : public QWidget {
 public:
  static constexpr int kWidth = 305, kHeight = 650;  // 4575 x 9750 twips

  explicit BoardView(QWidget* parent);

  // Shows this board from now on, as it stands whenever the view paints, and schedules a
  // repaint of each cell whose picture changed since the last call. The board must outlive
  // the view or the next call.
  void Show(const zimo::Board& board);

  // Where a cell lies, in the view's pixels: columns left to right, rows bottom to top.
  static QRect CellRect(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::array<QPixmap, zimo::kPaletteSize> bubbles_;  // each already one cell in size
  QPixmap background_;
  const zimo::Board* board_ = nullptr;
  zimo::Board shown_;  // the pictures as last shown
};
