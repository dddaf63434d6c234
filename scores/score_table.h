#pragma once
// The fifteen-row high-score table, the player's name and the score file. Plain C++.
#include <sys/stat.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zimo {

constexpr int kScoreRows = 15;
// Longest text a row keeps from the file or the environment; longer ones are cut.
constexpr size_t kMaxScoreText = 64 * 1024;
// The reader looks at no more of the file than this; the rest counts as past its end.
constexpr size_t kMaxScoreFileBytes = 4 * 1024 * 1024;
// How long a write waits for another copy of the game to finish with the score file.
constexpr int kScoreLockPatienceMs = 3000;
// How many times a write that finds the file changed since it was read tries again.
constexpr int kScoreWriteAttempts = 5;

// One row of the table as the high-score window shows it.
struct ScoreRow {
  std::string Name;
  std::string Score;  // kept as text exactly as the file gave it; compared by its leading number
};

// What a table last read of a score file; a write compares the file with it.
struct ScoreFileRead {
  enum class Outcome {
    None,         // nothing read yet
    Read,         // the bytes below, an empty file included
    NotWritable,  // a file that may not be written is not read either
    Failed,       // the file is there but could not be read: it is not written over
  };
  std::string path;
  Outcome outcome = Outcome::None;
  std::string bytes;   // the file's start, as much as the table reads of a file
  bool whole = false;  // the file ended within those bytes
};

class ScoreFileLock;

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
  // nothing when it may not be written; never fails and never waits for another copy of the
  // game. A file that is there but cannot be read (refused, or a read that fails at its start
  // or part-way) leaves the rows as they are, is reported on standard error, and is not
  // written over until a later read of it succeeds.
  void ReadScores(const std::string& path);
  // Rewrites the score file whole from the rows; never fails, but says on standard error when
  // the table did not reach the file. It writes only while the file still holds what the last
  // ReadScores of it read (a table that never read it writes whatever it holds). When another
  // copy of the game has changed the file since and the rows hold an entry of OfferScore, the
  // file is read again and the score offered again, kScoreWriteAttempts times at most; the
  // rows then hold what went to the file. Holds the ScoreFileLock for the write, taking it
  // when none is in place.
  // The file keeps its owner, group, mode, extended attributes (an access control list among
  // them) and other names: it is replaced in one step where the new file can carry all of
  // them and the folder allows; otherwise it is overwritten in place, with its room reserved
  // first and the old table put back should the write fail. Either way the file holds the old
  // table or the new one, never a mix.
  void WriteScores(const std::string& path);
  // The entry rule. The score enters when it beats the player's own row, or row 15 when the
  // player has none; it takes the place of the first row it beats, the rows from there down
  // to the player's old row (or to row 15) move down one, and that old row drops out. True
  // when the score entered.
  bool OfferScore(int32_t NewScore);
  // True while the rows hold the score that OfferScore last entered: not after a read, nor
  // after a write that found better scores in the file than the entry.
  bool HoldsEntry() const { return entry_.has_value(); }

  // The program's folder followed by the file name.
  static std::string ScoreFilePath(const std::string& appPath);

 private:
  // Writes the rows once, or says on standard error why not. False only when the file has
  // changed since the table read it: then nothing is written, and nothing is said.
  bool WriteOnce(const std::string& path, ScoreFileLock& lock) const;

  std::array<ScoreRow, kScoreRows> rows_{};
  std::string username_;
  std::optional<int32_t> entry_;
  ScoreFileRead read_;
};

// Holds the score file against other copies of the game while a score is written, so that
// copies entering scores at once take turns and rarely need to read again. Taking it creates a
// missing file, as reading does. When it cannot be had within patienceMs (another copy slow or
// stopped while holding it, any reader holding it, or the system refuses the lock) the game
// goes on without it and says so on standard error; the write's check of the file still keeps
// every entry. A process has one in place at a time: WriteScores uses it, and another made
// while it is in place does nothing.
class ScoreFileLock {
 public:
  explicit ScoreFileLock(std::string path, int patienceMs = kScoreLockPatienceMs);
  ~ScoreFileLock();
  ScoreFileLock(const ScoreFileLock&) = delete;
  ScoreFileLock& operator=(const ScoreFileLock&) = delete;

  bool Held() const { return fd_ >= 0; }
  // Held on the file that `file` describes.
  bool IsOn(const struct stat& file) const;
  void Release();

 private:
  friend class ScoreTable;  // a write that replaces the file hands the lock on to the new one
  void Take();
  // A held lock whose file another copy has replaced is taken again on the file the path
  // names now; one that could not be had is not waited for again.
  void Follow();

  std::string path_;
  int patienceMs_;
  int fd_ = -1;
};

}  // namespace zimo
