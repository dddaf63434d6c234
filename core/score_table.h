#pragma once
// The fifteen-row high-score table, the player's name, the table's text and the entry rule,
// and the table read from and written to the score file. Plain C++.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "score_file.h"

namespace zimo {

constexpr int kScoreRows = 15;
// Longest text a row keeps from the file or the environment; longer ones are cut.
constexpr size_t kMaxScoreText = 64 * 1024;
// How many times a write that finds the file changed since it was read tries again.
constexpr int kScoreWriteAttempts = 5;

// One row of the table as the high-score window shows it.
struct ScoreRow {
  std::string Name;
  std::string Score;  // kept as text exactly as the file gave it; compared by its leading number
};

class ScoreTable {
 public:
  using EnvironFn = std::function<std::string(std::string_view)>;  // empty when unset

  // Row r, 1 to 15.
  ScoreRow& Row(int r) { return rows_[r - 1]; }
  const ScoreRow& Row(int r) const { return rows_[r - 1]; }
  const std::string& Username() const { return username_; }

  // The player's name: NWUSERNAME, LOGIN, USERNAME, then LOGNAME and USER; the first that
  // gives a name after upper-casing, making the file's separators harmless and stripping spaces.
  void GetUsername(const EnvironFn& environ);
  // Sets the rows that a score file's text covers, from row 1 on, and leaves the others as
  // they are. Values are separated by commas or line ends; a value in double quotes is taken
  // without them. A leading byte-order mark, as text editors save one, is skipped.
  void ReadText(std::string_view text);
  // The score file's text for the rows: each name and each score as a line in double quotes
  // ended by CR LF, rows 1 to 15. A text holding a double quote does not read back whole.
  std::string FileText() const;

  // Reads the score file over the rows it covers; creates it empty when missing; reads
  // nothing when it may not be written; never fails and never waits for another copy of the
  // game. A file that is there but cannot be read (refused, or a read that fails at its start
  // or part-way) leaves the rows as they are, is reported on standard error, and is not
  // written over until a later read of it succeeds.
  void ReadScores(const std::string& path);
  // Rewrites the score file whole from the rows; never fails, but says on standard error when
  // the table did not reach the file. It writes only while the file still holds what the last
  // ReadScores of it read (a table that never read it writes whatever it holds). When another
  // copy of the game has changed the file since and the rows hold an entry of OfferScore, the
  // rows go back to what they were before that offer, the file is read over them again and the
  // score offered again, kScoreWriteAttempts times at most; the rows then hold what went to the
  // file. Each write is a ScoreFileWriter's, which keeps the file whole and its owner, mode and
  // other names.
  void WriteScores(const std::string& path);
  // The high-score window's refresh: the player's name from the environment, the file read over
  // the rows, and the score offered; only when it enters are the rows written, under a
  // ScoreFileLock taken with lockPatienceMs, so that a refresh that enters nothing never waits
  // for another copy of the game. True when the rows hold the entry afterwards.
  bool Refresh(const std::string& path, const EnvironFn& environ, int32_t NewScore,
               int lockPatienceMs = kScoreLockPatienceMs);
  // The entry rule. The score enters when it beats the player's own row, or row 15 when the
  // player has none; it takes the place of the first row it beats, the rows from there down
  // to the player's old row (or to row 15) move down one, and that old row drops out. True
  // when the score entered.
  bool OfferScore(int32_t NewScore);
  // True while the rows hold the score that OfferScore last entered: not after a read, nor
  // after a write that found better scores in the file than the entry.
  bool HoldsEntry() const { return entry_.has_value(); }
  // What the last ReadScores found in the file.
  const ScoreFileRead& LastRead() const { return read_; }

  // The program's folder followed by the file name.
  static std::string ScoreFilePath(const std::string& appPath);

 private:
  std::array<ScoreRow, kScoreRows> rows_{};
  std::string username_;
  std::optional<int32_t> entry_;
  std::array<ScoreRow, kScoreRows> beforeEntry_{};  // the rows as OfferScore found them
  ScoreFileRead read_;
};

}  // namespace zimo
