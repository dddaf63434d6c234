/*
 * Clears, searches and converts the 9 by 21 board to and from text. ToText writes rows from the
 * top down. FromText reads that same form, collects its rows in text order and fills the board
 * from the bottom, so the last row line read becomes row 0. Any text it cannot read throws
 * std::invalid_argument naming the line number and the line.
 */
#include "board.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace zimo {

void Board::Clear() {
  for (int i = 0; i < kCells; ++i) {
    cells_[i].picture = kEmpty;
    cells_[i].code = kEmpty;
  }
}

// Index order runs up each column from the bottom, then to the next column, so this finds the
// lowest marked cell of the leftmost column that has one.
int Board::FirstMarked() const {
  for (int i = 0; i < kCells; ++i)
    if (cells_[i].code == kMarked) return i;
  return -1;
}

std::string Board::ToText() const {
  std::string out;
  // Row 20 comes first, so the text reads the way the well looks.
  for (int row = kRows - 1; row >= 0; --row) {
    for (int column = 0; column < kColumns; ++column) {
      const Cell& c = cells_[column * kRows + row];
      if (column) out += ' ';
      // A cell whose halves agree takes one character; picture 7 with code 3 comes out as "[7/3]".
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

namespace {

// A character as a reader finds it in a message: itself in quotes when it prints, else its code.
std::string Shown(char ch) {
  const auto code = static_cast<unsigned char>(ch);
  // Printable ASCII is quoted; anything else is given by number, so a tab reads "code 9".
  if (code >= ' ' && code < 0x7f) return std::string("'") + ch + "'";
  return "code " + std::to_string(code);
}

bool IsCode(char ch) { return ch >= '0' && ch <= '7'; }

}  // namespace

Board Board::FromText(const std::string& text) {
  std::vector<std::vector<Cell>> rows;
  size_t gapAt = SIZE_MAX;  // where a "~" line stands among the rows read
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    const auto fail = [&](const std::string& what) {
      throw std::invalid_argument("board text line " + std::to_string(number) + ", \"" + line + "\": " + what);
    };
    const auto unknown = [&](size_t i) {
      fail("unknown character " + Shown(line[i]) + " at position " + std::to_string(i + 1));
    };
    // A gap line may hold only '~' and spaces, and gapAt records how many rows were read before
    // it.
    if (line.find('~') != std::string::npos) {
      for (size_t i = 0; i < line.size(); ++i)
        if (line[i] != '~' && line[i] != ' ') unknown(i);
      if (gapAt != SIZE_MAX) fail("a second \"~\" line");
      gapAt = rows.size();
      continue;
    }
    std::vector<Cell> row;
    for (size_t i = 0; i < line.size(); ++i) {
      const char ch = line[i];
      if (ch == ' ') continue;
      if (ch == '.') {
        row.push_back(Cell{});
      } else if (IsCode(ch)) {
        const auto v = static_cast<uint8_t>(ch - '0');
        row.push_back(Cell{v, v});
      } else if (ch == '[') {
        // [picture/code]
        for (size_t k = 1; k <= 4; ++k) {
          // This catches a bracket that runs past the end of the line, such as "[1/2".
          if (i + k >= line.size()) fail("a cell in brackets left open");
          // Offsets 1 and 3 need a code digit from 0 to 7, offset 2 needs '/', and offset 4 needs
          // ']'.
          const char want = k == 2 ? '/' : k == 4 ? ']' : '\0';
          if (want ? line[i + k] != want : !IsCode(line[i + k])) unknown(i + k);
        }
        row.push_back(Cell{static_cast<uint8_t>(line[i + 1] - '0'), static_cast<uint8_t>(line[i + 3] - '0')});
        i += 4;
      } else {
        unknown(i);
      }
      if (row.size() > static_cast<size_t>(kColumns)) fail("more than 9 cells");
    }
    // Blank lines and lines holding only spaces are skipped; they do not count as empty rows.
    if (row.empty()) continue;
    if (rows.size() == static_cast<size_t>(kRows)) fail("more than 21 rows");
    rows.push_back(row);
  }
  // The inserted empty rows make the count 21; for example, 2 rows before "~" and 3 after it get
  // 16 empty rows between them.
  if (gapAt != SIZE_MAX)
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(gapAt), kRows - rows.size(), std::vector<Cell>{});
  Board board;
  int row = 0;
  for (auto it = rows.rbegin(); it != rows.rend(); ++it, ++row)
    for (int column = 0; column < static_cast<int>(it->size()); ++column)
      board[column * kRows + row] = (*it)[column];
  return board;
}

}  // namespace zimo
