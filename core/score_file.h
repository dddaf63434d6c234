#pragma once
// The score file on disk: reading it, replacing it safely, and the locks by which copies of the
// game entering scores at once take turns. The system calls go through score_file_calls.h.
//
// The path is walked one part at a time, each part looked up in the folder held open before it.
// Every symbolic link on the way to Zimo.txt, its own and any folder's, must belong to the user
// running the game or to root: a path through a link that another user planted is neither read
// nor written through, as if the file could not be written. The walk ends holding the file's
// folder open, and every later step of a read or a write is made in that folder by the file's
// name, so that a folder renamed on the path meanwhile cannot send a step elsewhere.
#include <sys/stat.h>

#include <cstddef>
#include <optional>
#include <string>

namespace zimo {

// The reader looks at no more of the file than this; the rest counts as past its end.
constexpr size_t kMaxScoreFileBytes = 4 * 1024 * 1024;
// How long a write waits for another copy of the game to finish with the score file.
constexpr int kScoreLockPatienceMs = 3000;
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

// Reads the start of the score file, up to kMaxScoreFileBytes; creates it empty when missing;
// reads nothing when it may not be written. A file that is there but cannot be read (refused,
// or a read that fails at its start or part-way) is reported on standard error.
ScoreFileRead ReadScoreFile(const std::string& path);

// Holds the score file against other copies of the game while a score is written, so that
// copies entering scores at once take turns and rarely need to read again. Taking it creates a
// missing file, as reading does. When it cannot be had within patienceMs (another copy slow or
// stopped while holding it, any reader holding it, or the system refuses the lock) the game
// goes on without it and says so on standard error; the write then waits for the short lock
// around the last check and the replace instead, and writes nothing without one of the two.
// A process has one in place at a time: a ScoreFileWriter uses it, and another made while it is
// in place does nothing.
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
  friend class ScoreFileWriter;  // a write that replaces the file hands the lock on to the new one
  void Take();
  // A held lock whose file another copy has replaced is taken again on the file the path
  // names now; one that could not be had is not waited for again.
  void Follow();

  std::string path_;
  int patienceMs_;
  int fd_ = -1;
};

// One table's write over the score file, under the ScoreFileLock in place for the file, or one
// taken for this write and held until the writer goes.
class ScoreFileWriter {
 public:
  explicit ScoreFileWriter(std::string path);
  ScoreFileWriter(const ScoreFileWriter&) = delete;
  ScoreFileWriter& operator=(const ScoreFileWriter&) = delete;

  // Puts `text` in the file while the file still holds what `last` read of it (whatever it
  // holds, when `last` read another file or nothing; never over a file whose read failed).
  // False only when the file has changed since that read: nothing is written and nothing said.
  // True otherwise, also when the write failed: that is said on standard error. A writer that
  // holds neither the ScoreFileLock nor, after waiting kScoreLockPatienceMs, the short lock
  // around the replace writes nothing and says that the file was busy.
  // The file keeps its owner, group, mode, extended attributes (an access control list among
  // them) and other names: it is replaced in one step where the new file can carry all of
  // them and the folder allows; otherwise it is overwritten in place, with its room reserved
  // first and the old table put back should the write fail. Either way the file holds the old
  // table or the new one, never a mix.
  bool Write(const std::string& text, const ScoreFileRead& last);

  // Says on standard error that the high scores did not reach the file, and why.
  void SayUnwritten(const char* why) const;
  // Says on standard error what came of the file.
  void Say(const char* what) const;

 private:
  std::string path_;
  std::optional<ScoreFileLock> own_;
  ScoreFileLock* lock_ = nullptr;
};

}  // namespace zimo
