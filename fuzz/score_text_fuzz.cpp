// Feeds arbitrary score-file text to the table, then a sequence of entries (names and scores).
// Whatever the text holds, the rows get texts of bounded length without line ends; the table's
// own text reads back into the same rows; and every entry follows the entry rule.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/runtime.h"
#include "core/score_table.h"

namespace {

using zimo::kScoreRows;
using zimo::ScoreRow;
using zimo::ScoreTable;

void Check(bool ok) {
  if (!ok) std::abort();
}

bool Same(const ScoreTable& a, const ScoreTable& b) {
  for (int r = 1; r <= kScoreRows; ++r)
    if (a.Row(r).Name != b.Row(r).Name || a.Row(r).Score != b.Row(r).Score) return false;
  return true;
}

// Read from the table's own text: equal rows, but for texts holding a double quote, which
// the file keeps unescaped and which therefore end at it.
void CheckRoundTrip(const ScoreTable& table) {
  ScoreTable again;
  again.ReadText(table.FileText());
  for (int r = 1; r <= kScoreRows; ++r) {
    const ScoreRow& row = table.Row(r);
    Check(again.Row(r).Name == row.Name.substr(0, row.Name.find('"')));
    Check(again.Row(r).Score == row.Score.substr(0, row.Score.find('"')));
  }
  // After that one cut, the text is stable.
  ScoreTable third;
  third.ReadText(again.FileText());
  Check(Same(third, again));
}

bool SameRow(const ScoreRow& a, const ScoreRow& b) { return a.Name == b.Name && a.Score == b.Score; }

void CheckEntry(const ScoreTable& before, const ScoreTable& after, int32_t score, bool entered) {
  const std::string& name = after.Username();
  int own = 1;
  while (own < kScoreRows && before.Row(own).Name != name) ++own;
  Check(entered == (zimo::NumberAtStart(before.Row(own).Score) < score));
  if (!entered) return Check(Same(before, after));

  // The entry stands below every row whose score it does not beat ...
  const ScoreRow entry{name, std::to_string(score)};
  int at = 1;
  while (at <= kScoreRows && !SameRow(after.Row(at), entry)) ++at;
  Check(at <= kScoreRows);
  for (int r = 1; r < at; ++r) Check(!(zimo::NumberAtStart(after.Row(r).Score) < score));
  // ... and the other rows are the old ones in their order, less one.
  for (int dropped = 1; dropped <= kScoreRows; ++dropped) {
    bool kept = true;
    for (int r = 1, old = 1; r <= kScoreRows && kept; ++r) {
      if (r == at) continue;
      if (old == dropped) ++old;
      kept = SameRow(after.Row(r), before.Row(old++));
    }
    if (kept) return;
  }
  Check(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string text = input.ConsumeRandomLengthString(size);

  ScoreTable table;
  for (int r = 1; r <= kScoreRows; ++r) table.Row(r) = {"n" + std::to_string(r), "s" + std::to_string(r)};
  table.ReadText(text);
  for (int r = 1; r <= kScoreRows; ++r) {
    for (const std::string* value : {&table.Row(r).Name, &table.Row(r).Score}) {
      Check(value->size() <= zimo::kMaxScoreText);
      Check(value->find_first_of("\r\n") == std::string::npos);
      // A quoted value holds no quote, a bare one no comma.
      Check(value->find('"') == std::string::npos || value->find(',') == std::string::npos);
    }
  }
  CheckRoundTrip(table);

  for (int entries = 0; entries < 32 && input.remaining_bytes() > 0; ++entries) {
    const std::string login = input.ConsumeRandomLengthString(80);
    const int32_t score = input.ConsumeIntegral<int32_t>();
    table.GetUsername([&](std::string_view variable) { return variable == "NWUSERNAME" ? login : std::string(); });
    const ScoreTable before = table;
    const bool entered = table.OfferScore(score);
    CheckEntry(before, table, score, entered);
  }
  CheckRoundTrip(table);
  return 0;
}
