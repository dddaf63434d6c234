#pragma once
// The well the bubbles fall into: 9 columns by 21 rows of cells.
#include <array>
#include <cstdint>
#include <string>

namespace zimo {

constexpr int16_t kColumns = 9;
constexpr int16_t kRows = 21;
constexpr int16_t kCells = kColumns * kRows;  // 189, numbered 0 to 188
constexpr int16_t kLastCell = kCells - 1;
constexpr int16_t kEntryCell = 104;            // top cell of column 4: every group starts here

// Index = column * 21 + row; columns from the left, rows from the bottom.
constexpr int16_t ColumnOf(int index) { return static_cast<int16_t>(index / kRows); }
constexpr int16_t RowOf(int index) { return static_cast<int16_t>(index % kRows); }
constexpr int16_t TopCell(int column) { return static_cast<int16_t>(column * kRows + kRows - 1); }
constexpr bool SameColumn(int a, int b) { return a / kRows == b / kRows; }

// Colour codes, and the palette entry that shows each.
enum Color : uint8_t { kEmpty = 0, kMagenta, kRed, kOrange, kYellow, kGreen, kBlue, kMarked };
constexpr int kPaletteSize = 8;

// A cell holds two halves that the rules read apart: the palette picture it shows
// (0 shows nothing) and the colour code the rules match on. They differ only inside a
// match pass, which paints a run white before it marks the run's codes; and every tick
// starts by clearing the code of each cell that shows nothing.
struct Cell {
  uint8_t picture = kEmpty;
  uint8_t code = kEmpty;
  bool operator==(const Cell& o) const { return picture == o.picture && code == o.code; }
};

class Board {
 public:
  Cell& operator[](int index) { return cells_[index]; }
  const Cell& operator[](int index) const { return cells_[index]; }

  bool ShowsNothing(int index) const { return cells_[index].picture == kEmpty; }
  // Moves a cell's content: picture and code together.
  void Copy(int to, int from) { cells_[to] = cells_[from]; }
  void Empty(int index) { cells_[index] = Cell{}; }
  void Clear();
  // The first cell marked for removal, or -1 when none is.
  int FirstMarked() const;

  // Both halves of every cell alike.
  bool operator==(const Board& o) const { return cells_ == o.cells_; }
  bool operator!=(const Board& o) const { return !(*this == o); }

  // Rows from the top as text, for tests and debugging: '.' empty, '1'-'7' codes;
  // a cell whose halves differ is written as picture/code in brackets, e.g. [7/3].
  std::string ToText() const;
  // Reads the same form; rows given are the bottom rows, missing upper rows and missing cells
  // at the right are empty. A line "~" stands for as many empty rows as make 21, so that rows
  // near the top can be written without the empty middle. Cells may stand apart by spaces;
  // anything else that is not a cell (a character it does not know, a tenth cell in a row, a
  // 22nd row, a second "~") throws std::invalid_argument naming the line and the character,
  // since a typo skipped would move every cell after it.
  static Board FromText(const std::string& text);

 private:
  std::array<Cell, kCells> cells_{};
};

}  // namespace zimo
