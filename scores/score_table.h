#pragma once
// The fifteen-row high-score table, the player's name and the score file. Plain C++.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zimo {

constexpr int kScoreRows = 15;
// Longest text a row keeps from the file or the environment; longer ones are cut.
constexpr size_t kMaxScoreText = 64 * 1024;
// The reader looks at no more of the file than this; the rest counts as past its end.
constexpr size_t kMaxScoreFileBytes = 4 * 1024 * 1024;
// How long a refresh waits for another copy of the game to finish with the score file.
constexpr int kScoreLockPatienceMs = 3000;

// One row of the table as the high-score window shows it.
struct ScoreRow {
  std::string Name;
  std::string Score;  // kept as text exactly as the file gave it; compared by its leading number
};

// What a table last read of a score file.
struct ScoreFileRead {
  enum class Outcome {
    None,         // nothing read yet
    Read,         // the bytes below, an empty file included
    NotWritable,  // a file that may not be written is not read either
    Failed,       // the file is there but could not be read: it is not written over
  };
  std::string path;
  Outcome outcome = Outcome::None;
  std::string bytes;  // the file's start, as much as the table reads of a file
};

// Every symbolic link on the way to Zimo.txt, its own and any folder's, must belong to the user
// running the game or to root: a path through a link that another user planted is neither read
// nor written through, as if the file could not be written.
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
  // nothing when it may not be written; never fails. A file that is there but cannot be read
  // (refused, or a read that fails at its start or part-way) leaves the rows as they are, is
  // reported on standard error, and is not written over until a later read of it succeeds.
  void ReadScores(const std::string& path);
  // Rewrites the score file whole from the rows; never fails, but says on standard error when
  // the table did not reach the file. The file keeps its owner, group, mode, extended
  // attributes (an access control list among them) and other names: it is replaced in one step
  // where the new file can carry all of them and the folder allows; otherwise it is overwritten
  // in place, with its room reserved first and the old table put back should the write fail.
  // Either way the file holds the old table or the new one, never a mix.
  void WriteScores(const std::string& path) const;
  // The entry rule. The score enters when it beats the player's own row, or row 15 when the
  // player has none; it takes the place of the first row it beats, the rows from there down
  // to the player's old row (or to row 15) move down one, and that old row drops out. True
  // when the score entered.
  bool OfferScore(int32_t NewScore);

  // The program's folder followed by the file name.
  static std::string ScoreFilePath(const std::string& appPath);

 private:
  std::array<ScoreRow, kScoreRows> rows_{};
  std::string username_;
  ScoreFileRead read_;
};

// Holds the score file against other copies of the game from the read before an offer to the
// end of its write, so that two players finishing at once both keep their entries. Taking it
// creates a missing file, as reading does. When it cannot be had within kScoreLockPatienceMs
// (another copy stopped while holding it, or the system refuses the lock) the game goes on
// without it and says so on standard error. A process holds one at a time.
class ScoreFileLock {
 public:
  explicit ScoreFileLock(std::string path, int patienceMs = kScoreLockPatienceMs);
  ~ScoreFileLock();
  ScoreFileLock(const ScoreFileLock&) = delete;
  ScoreFileLock& operator=(const ScoreFileLock&) = delete;

  bool Held() const { return fd_ >= 0; }
  void Release();

 private:
  friend class ScoreTable;  // a write that replaces the file hands the lock on to the new one
  std::string path_;
  int fd_ = -1;
};

}  // namespace zimo
