#include "play.h"

#include <algorithm>

#include "runtime.h"

namespace zimo {

namespace {

// The whole-board scans run on every tick; written without early exits or branches so that
// the compiler can run them in vector lanes.
bool AnyMarked(const Board& b) {
  int marked = 0;
  for (int i = 0; i < kCells; ++i) marked += b[i].code == kMarked;
  return marked != 0;
}

// Every cell that shows no picture gets code 0.
void CodesFromPictures(Board& b) {
  for (int i = 0; i < kCells; ++i) b[i].code = b[i].picture == kEmpty ? uint8_t{kEmpty} : b[i].code;
}

// Every cell that shows the white picture gets code 7.
void CodesFromMarks(Board& b) {
  for (int i = 0; i < kCells; ++i) b[i].code = b[i].picture == kMarked ? uint8_t{kMarked} : b[i].code;
}

// The group's cells that lie in its column: the range can reach past row 20 when the lowest
// bubble stopped near the top while GroupSize went on counting; those cells are left alone.
int CellsInColumn(int base, int size) { return std::clamp(size, 0, kRows - RowOf(base)); }

}  // namespace

void ResetBoardAndPlay(Board& board, PlayState& s) {
  board.Clear();
  s.TargetColumn = 4;
  s.GroupSize = 0;
  s.GroupBase = kEntryCell;
  s.Score = 0;
  s.GameEnd = false;
  s.RotateRequested = false;
  s.FallCounter = 0;
  s.FirstColor = 0;
  s.SecondColor = 0;
}

void Play::tmrGame_Timer() {
  bool found = AnyMarked(b_);
  const bool doStep = s_.FallCounter >= s_.Difficulty || (s_.DropRequested && !found);
  if (doStep) s_.FallCounter = 0;
  s_.DropRequested = false;
  if (!found) ++s_.FallCounter;

  CodesFromPictures(b_);

  s_.Landed = false;
  MoveAndRotate();
  s_.RotateRequested = false;

  if (!doStep) return;

  DropBubbles();

  if (s_.Landed) s_.GroupSize = 0;
  if (s_.GroupSize > 0) ++s_.GroupSize;

  if (s_.Landed) {
    CheckForCombos();
    if (!host_.CascadeTimerEnabled()) host_.SetCascadeTimerEnabled(true);
    found = AnyMarked(b_);
    for (int c = 0; c < kColumns; ++c)
      if (b_[TopCell(c)].code != kEmpty && !s_.GameEnd && !found) host_.GameOver();
    ++s_.GroupSize;
    s_.TargetColumn = 4;
  }

  if (s_.GroupSize >= 1 && s_.GroupSize <= 3) {
    found = AnyMarked(b_);
    if (!found && !s_.GameEnd) SpawnBubble();
    if (s_.GroupSize == 1) s_.GroupBase = TopCell(s_.TargetColumn);
  }

  if (s_.GroupSize >= 3) s_.GroupSize = 3;
}

int Play::TicksToNextChange() const {
  const int base = s_.GroupBase;
  const bool groupMoves = base > 0 && base < kLastCell && ColumnOf(base) != s_.TargetColumn;
  if (groupMoves || s_.RotateRequested || s_.DropRequested) return 1;
  if (s_.FallCounter >= s_.Difficulty) return 1;  // a fall step is due, marks or not
  // A cell that shows nothing but keeps a code: the next tick's normalisation rewrites it, and
  // whether anything is marked may change with it. Play never leaves one between events.
  bool stale = false, marked = false;
  for (int i = 0; i < kCells; ++i) {
    stale = stale || (b_[i].picture == kEmpty && b_[i].code != kEmpty);
    marked = marked || b_[i].code == kMarked;
  }
  if (stale) return 1;
  if (marked) return kNoChange;  // the counter stands still until a pass clears the marks
  return s_.Difficulty - s_.FallCounter + 1;
}

void Play::SpawnBubble() {
  int16_t c;
  do {
    double r = host_.NextRandom();
    if (!(r >= 0.0 && r < 1.0)) r = 0.0;  // a source outside [0, 1) must not paint outside the palette
    c = static_cast<int16_t>(1 + static_cast<int>(6.0 * r));
  } while (c == s_.FirstColor && c == s_.SecondColor);

  if (s_.FirstColor == 0) {
    s_.FirstColor = c;
  } else if (s_.SecondColor == 0) {
    s_.SecondColor = c;
  } else {
    s_.FirstColor = 0;
    s_.SecondColor = 0;
  }

  const int16_t t = TopCell(s_.TargetColumn);
  if (s_.GroupSize == 1) s_.GroupBase = t;
  if (b_.ShowsNothing(t)) {
    b_[t].picture = static_cast<uint8_t>(c);
    b_[t].code = static_cast<uint8_t>(c);
  }
}

void Play::DropBubbles() {
  const int base = s_.GroupBase;
  if (base != 0 && SameColumn(base - 1, base) && b_[base - 1].code == kEmpty)
    s_.GroupBase = static_cast<int16_t>(base - 1);

  s_.Landed = true;
  for (int c = 0; c < kColumns; ++c) {
    const int top = TopCell(c);
    // Only the lowest gap matters: a bubble above it moves the column's floating part down
    // one row as a block; no higher gap can find a bubble the lowest one did not.
    int gap = c * kRows;
    while (gap <= top && b_[gap].code != kEmpty) ++gap;
    int j = gap + 1;
    while (j <= top && b_.ShowsNothing(j)) ++j;
    if (j > top) continue;
    s_.Landed = false;
    for (int k = j; k <= top; ++k) b_.Copy(k - 1, k);
    b_.Empty(top);
  }
}

void Play::MoveAndRotate() {
  const int size = CellsInColumn(s_.GroupBase, s_.GroupSize);

  const int base = s_.GroupBase;
  const int column = ColumnOf(base);
  if (base > 0 && base < kLastCell && column != s_.TargetColumn) {
    const int delta = column > s_.TargetColumn ? -kRows : kRows;
    if (b_[base + delta].code == kEmpty) {
      for (int i = base; i < base + size; ++i) {
        b_.Copy(i + delta, i);
        b_.Empty(i);
      }
      s_.GroupBase = static_cast<int16_t>(base + delta);
    } else {
      s_.TargetColumn = static_cast<int16_t>(s_.TargetColumn + (delta < 0 ? 1 : -1));
    }
  }

  if (!s_.RotateRequested) return;
  int16_t colors[4] = {0, 0, 0, 0};
  const int at = s_.GroupBase;
  for (int m = 0; m < size; ++m) colors[m] = b_[at + m].code;
  for (int k = size; k >= 1; --k) colors[k] = colors[k - 1];
  colors[0] = colors[size];
  for (int m = 0; m < size; ++m) {
    b_[at + m].code = static_cast<uint8_t>(colors[m]);
    b_[at + m].picture = static_cast<uint8_t>(colors[m]);
  }
}

void Play::CheckForCombos() {
  // Removal: every code-7 cell leaves its column; the cells above close up and the top fills
  // with empty cells. Keeping the others in order is the same as removing top-down one by one.
  for (int c = 0; c < kColumns; ++c) {
    const int top = TopCell(c);
    int to = c * kRows;
    for (int i = to; i <= top; ++i) {
      if (b_[i].code == kMarked) continue;
      if (to != i) b_.Copy(to, i);
      ++to;
    }
    for (; to <= top; ++to) b_.Empty(to);
  }

  CodesFromPictures(b_);

  // Both scans read codes only; marking paints pictures, so a bubble can count in both lines.
  int16_t count = 0;
  auto scan = [&](int i, int stride, int16_t& prev) {
    const int16_t cur = b_[i].code;
    if (cur == kEmpty) count = 0;
    count = cur == prev ? static_cast<int16_t>(count + 1) : int16_t{0};
    prev = cur;
    if (count >= 2) {
      for (int k = 0; k <= count; ++k) b_[i - k * stride].picture = kMarked;
      AddPoints();
    }
  };
  for (int c = 0; c < kColumns; ++c) {
    int16_t prev = 0;
    for (int r = 0; r < kRows; ++r) scan(c * kRows + r, 1, prev);
  }
  for (int r = 0; r < kRows; ++r) {
    int16_t prev = 0;
    for (int c = 0; c < kColumns; ++c) scan(c * kRows + r, kRows, prev);
  }

  CodesFromMarks(b_);

  host_.ShowScore(s_.Score);
}

void Play::AddPoints() {
  if (s_.Difficulty < 4) s_.Difficulty = 4;
  // Formed in 32 bits: a speed above 16383 cannot overflow the product.
  const int r = zimo::RoundHalfEven<int16_t>(s_.Difficulty * 2 / 15.0);
  const double increment = 600.0 / (r * 15);
  s_.Score = zimo::RoundHalfEven<int32_t>(s_.Score + increment);  // saturates at the 32-bit limit
}

void Play::tmrCheckForMoreCombos_Timer() {
  CheckForCombos();
  if (!AnyMarked(b_)) host_.SetCascadeTimerEnabled(false);
}

}  // namespace zimo
