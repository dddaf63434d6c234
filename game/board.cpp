/*
 * Turns a board into a text grid and back, clears it and finds its first marked cell. Cells are
 * stored column by column at index column * kRows + row, with row 0 at the bottom, so ToText
 * prints the top row first and FromText fills from its last line upward. A cell whose picture and
 * code differ is written and read as "[picture/code]".
 */
#include "game/board.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <vector>

namespace zimo {

void Board::Clear() {
  for (int i = 0; i < kCells; ++i) {
    cells_[i].picture = kEmpty;
    cells_[i].code = kEmpty;
  }
}

int Board::FirstMarked() const {
  for (int i = 0; i < kCells; ++i)
    if (cells_[i].code == kMarked) return i;
  return -1;
}

std::string Board::ToText() const {
  std::string out;
  for (int row = kRows - 1; row >= 0; --row) {
    for (int column = 0; column < kColumns; ++column) {
      const Cell& c = cells_[column * kRows + row];
      if (column) out += ' ';
      if (c.picture == c.code) {
        out += c.code == kEmpty ? '.' : static_cast<char>('0' + c.code);
      } else {
        out += '[';
        out += static_cast<char>('0' + c.picture);
        out += '/';
        out += static_cast<char>('0' + c.code);
        out += ']';
      }
    }
    out += '\n';
  }
  return out;
}

Board Board::FromText(const std::string& text) {
  std::vector<std::vector<Cell>> rows;
  size_t gapAt = SIZE_MAX;  // where a "~" line stands among the rows read
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find('~') != std::string::npos) {
      gapAt = rows.size();
      continue;
    }
    std::vector<Cell> row;
    for (size_t i = 0; i < line.size(); ++i) {
      char ch = line[i];
      if (ch == '.') {
        row.push_back(Cell{});
      } else if (ch >= '0' && ch <= '7') {
        uint8_t v = static_cast<uint8_t>(ch - '0');
        row.push_back(Cell{v, v});
      } else if (ch == '[' && i + 4 < line.size()) {
        row.push_back(Cell{static_cast<uint8_t>(line[i + 1] - '0'), static_cast<uint8_t>(line[i + 3] - '0')});
        i += 4;
      }
    }
    if (!row.empty()) rows.push_back(row);
  }
  // A "~" line marks where missing rows go: with 3 rows read and the mark after the first, kRows -
  // 3 empty rows go in there, so the later rows stay at the bottom.
  if (gapAt != SIZE_MAX && rows.size() < static_cast<size_t>(kRows))
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(gapAt), kRows - rows.size(), std::vector<Cell>{});
  Board board;
  int row = 0;
  // The last line read becomes row 0; lines above kRows rows and cells past a short row's end keep
  // the new board's default cells.
  for (auto it = rows.rbegin(); it != rows.rend() && row < kRows; ++it, ++row)
    for (int column = 0; column < kColumns && column < static_cast<int>(it->size()); ++column)
      board[column * kRows + row] = (*it)[column];
  return board;
}

}  // namespace zimo
