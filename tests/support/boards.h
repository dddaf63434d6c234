#pragma once
// Boards in tests: compared as boards, with both shown side by side where they differ, and
// tall stacks written by their height.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "core/board.h"

namespace zimo::test {

// One cell as board text writes it: '.', a code, or [picture/code] when the halves differ.
inline std::string CellText(const Cell& c) {
  if (c.picture == c.code) return c.code == kEmpty ? "." : std::string(1, static_cast<char>('0' + c.code));
  return std::string("[") + static_cast<char>('0' + c.picture) + "/" + static_cast<char>('0' + c.code) + "]";
}

// For EXPECT_PRED_FORMAT2(SameBoard, actual, expected). On a difference it names the cells that
// differ by column and row and shows both boards, rows from the top, side by side, with the
// rows that differ marked.
inline ::testing::AssertionResult SameBoard(const char* actualExpr, const char*, const Board& actual,
                                            const Board& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  std::ostringstream out;
  int differing = 0;
  std::ostringstream cells;
  for (int i = 0; i < kCells; ++i) {
    if (actual[i] == expected[i]) continue;
    cells << (differing++ ? ", " : "") << "column " << ColumnOf(i) << " row " << RowOf(i) << " is "
          << CellText(actual[i]) << ", not " << CellText(expected[i]);
  }
  out << actualExpr << " differs from the board expected in " << differing << (differing == 1 ? " cell: " : " cells: ")
      << cells.str() << "\n";

  std::vector<std::string> left, right;
  std::istringstream a(actual.ToText()), e(expected.ToText());
  for (std::string line; std::getline(a, line);) left.push_back(line);
  for (std::string line; std::getline(e, line);) right.push_back(line);
  size_t width = std::string(actualExpr).size();
  for (const std::string& l : left) width = std::max(width, l.size());
  out << "row  " << actualExpr << std::string(width - std::string(actualExpr).size() + 4, ' ') << "expected\n";
  for (size_t r = 0; r < left.size(); ++r) {
    const int row = kRows - 1 - static_cast<int>(r);
    out << (row < 10 ? " " : "") << row << "   " << left[r] << std::string(width - left[r].size() + 4, ' ') << right[r]
        << (left[r] == right[r] ? "" : "   <") << "\n";
  }
  return ::testing::AssertionFailure() << out.str();
}

// `rows` board rows, from the top, of a stack that alternates two rows with `bottom` lowest, so
// that it holds no run of three upward; for the rows under a board that matter only by height.
inline std::string Stack(int rows, const std::string& bottom, const std::string& next) {
  std::string text;
  for (int r = rows - 1; r >= 0; --r) text += (r % 2 ? next : bottom) + "\n";
  return text;
}

}  // namespace zimo::test
