#include "scores/score_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "app/runtime.h"

namespace zimo {
namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

int Open(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  do fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// Opening to append is the test of "may be written" and creates a missing file empty.
// Non-blocking, so that a pipe in the file's place cannot stall the program.
bool OpenToAppend(const std::string& path, struct stat* st) {
  Fd fd(Open(path, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK, 0666));
  if (!fd.ok()) return false;
  struct stat local;
  if (!st) st = &local;
  return ::fstat(fd.get(), st) == 0;
}

bool ReadPrefix(const std::string& path, std::string& data) {
  Fd fd(Open(path, O_RDONLY | O_NONBLOCK));
  struct stat st;
  if (!fd.ok() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  data.clear();
  char buffer[64 * 1024];
  while (data.size() < kMaxScoreFileBytes) {
    size_t want = std::min(sizeof buffer, kMaxScoreFileBytes - data.size());
    ssize_t n = ::read(fd.get(), buffer, want);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    data.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Values separated by commas or line ends (CR LF, CR or LF). A value in double quotes ends
// at its closing quote, or at the line end when the quote is never closed; anything after
// the closing quote up to the separator is dropped. A value without quotes runs to the
// separator and loses the blanks around it. Reading a value consumes its separator.
class ValueReader {
 public:
  explicit ValueReader(std::string_view data) : data_(data) {}

  bool AtEnd() const { return pos_ >= data_.size(); }

  // False when the data ended before a value.
  bool Next(std::string& value) {
    if (AtEnd()) return false;
    while (!AtEnd() && IsBlank(data_[pos_])) ++pos_;
    size_t begin, end;
    if (!AtEnd() && data_[pos_] == '"') {
      begin = ++pos_;
      while (!AtEnd() && data_[pos_] != '"' && !IsLineEnd(data_[pos_])) ++pos_;
      end = pos_;
      if (!AtEnd() && data_[pos_] == '"') {
        while (!AtEnd() && data_[pos_] != ',' && !IsLineEnd(data_[pos_])) ++pos_;
      }
    } else {
      begin = pos_;
      while (!AtEnd() && data_[pos_] != ',' && !IsLineEnd(data_[pos_])) ++pos_;
      end = pos_;
      while (end > begin && IsBlank(data_[end - 1])) --end;
    }
    value.assign(data_.substr(begin, std::min(end - begin, kMaxScoreText)));
    SkipSeparator();
    return true;
  }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t'; }
  static bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

  void SkipSeparator() {
    if (AtEnd()) return;
    char c = data_[pos_++];
    if (c == '\r' && !AtEnd() && data_[pos_] == '\n') ++pos_;
  }

  std::string_view data_;
  size_t pos_ = 0;
};

// A name the file can hold without shifting its rows: no double quote, no line end.
std::string PlayerName(std::string_view raw) {
  std::string name = vb::UCase(raw);
  for (char& c : name) {
    if (c == '"') c = '\'';
    else if (c == '\r' || c == '\n') c = ' ';
  }
  name = vb::Trim(name);
  if (name.size() > kMaxScoreText) name = vb::Trim(std::string_view(name).substr(0, kMaxScoreText));
  return name;
}

}  // namespace

void ScoreTable::GetUsername(const EnvironFn& environ) {
  username_.clear();
  for (const char* variable : {"NWUSERNAME", "LOGIN", "USERNAME", "LOGNAME", "USER"}) {
    username_ = PlayerName(environ(variable));
    if (!username_.empty()) return;
  }
}

void ScoreTable::ReadScores(const std::string& path) {
  std::string data;
  if (!OpenToAppend(path, nullptr) || !ReadPrefix(path, data)) return;
  ValueReader reader(data);
  std::string value;
  // The table ends at row 15: whatever follows is never read into it.
  for (int r = 1; r <= kScoreRows && !reader.AtEnd(); ++r) {
    if (!reader.Next(value)) return;
    Row(r).Name = value;
    if (!reader.Next(value)) return;
    Row(r).Score = value;
  }
}

void ScoreTable::WriteScores(const std::string& path) const {
  struct stat st;
  if (!OpenToAppend(path, &st) || !S_ISREG(st.st_mode)) return;

  std::string text;
  for (const ScoreRow& row : rows_) {
    text += '"' + row.Name + "\"\r\n";
    text += '"' + row.Score + "\"\r\n";
  }

  // Replace the file in one step, through a link if it is one, so that a failure part-way
  // leaves the old table whole.
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return;
  std::string target(real);
  std::free(real);
  std::string temporary = target + ".XXXXXX";
  Fd out(::mkostemp(temporary.data(), O_CLOEXEC));
  if (out.ok()) {
    ::fchmod(out.get(), st.st_mode & 0777);
    if (WriteAll(out.get(), text) && ::fsync(out.get()) == 0 && out.Close() &&
        ::rename(temporary.c_str(), target.c_str()) == 0)
      return;
    ::unlink(temporary.c_str());
    return;
  }

  // The folder takes no new file, but the file itself may be written: overwrite it in place.
  if (errno != EACCES && errno != EPERM) return;
  Fd file(Open(target, O_WRONLY | O_NONBLOCK));
  if (!file.ok() || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  if (::lseek(file.get(), 0, SEEK_SET) == 0 && WriteAll(file.get(), text) &&
      ::ftruncate(file.get(), static_cast<off_t>(text.size())) == 0)
    ::fsync(file.get());
}

bool ScoreTable::OfferScore(int32_t NewScore) {
  const double offered = NewScore;
  std::string LastScore;
  for (int r = 1;; ++r) {
    LastScore = Row(r).Score;
    if (Row(r).Name == username_ || r == kScoreRows) break;
  }
  if (!(vb::Val(LastScore) < offered)) return false;

  int InsertRow = 1;
  while (InsertRow < kScoreRows && !(vb::Val(Row(InsertRow).Score) < offered)) ++InsertRow;
  int OldRow = InsertRow;
  while (OldRow < kScoreRows && Row(OldRow).Name != username_) ++OldRow;

  for (int r = OldRow; r > InsertRow; --r) Row(r) = Row(r - 1);
  Row(InsertRow) = ScoreRow{username_, vb::Str(NewScore)};
  return true;
}

std::string ScoreTable::ScoreFilePath(const std::string& appPath) { return appPath + "/Zimo.txt"; }

}  // namespace zimo
