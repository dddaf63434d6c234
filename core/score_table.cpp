#include "score_table.h"

#include <algorithm>
#include <string>

#include "runtime.h"

namespace zimo {

namespace {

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
  std::string name = zimo::UpperAscii(raw);
  for (char& c : name) {
    if (c == '"') c = '\'';
    else if (c == '\r' || c == '\n') c = ' ';
  }
  name = zimo::TrimSpaces(name);
  if (name.size() > kMaxScoreText) name = zimo::TrimSpaces(std::string_view(name).substr(0, kMaxScoreText));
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

void ScoreTable::ReadText(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  ValueReader reader(text);
  std::string value;
  // The table ends at row 15: whatever follows is never read into it.
  for (int r = 1; r <= kScoreRows && !reader.AtEnd(); ++r) {
    if (!reader.Next(value)) return;
    Row(r).Name = value;
    if (!reader.Next(value)) return;
    Row(r).Score = value;
  }
}

std::string ScoreTable::FileText() const {
  std::string text;
  for (const ScoreRow& row : rows_) {
    text += '"' + row.Name + "\"\r\n";
    text += '"' + row.Score + "\"\r\n";
  }
  return text;
}

void ScoreTable::ReadScores(const std::string& path) {
  entry_.reset();
  read_ = ReadScoreFile(path);
  if (read_.outcome == ScoreFileRead::Outcome::Read) ReadText(read_.bytes);
}

void ScoreTable::WriteScores(const std::string& path) {
  ScoreFileWriter writer(path);
  for (int attempt = 1;; ++attempt) {
    if (writer.Write(FileText(), read_)) return;
    if (!entry_) return writer.SayUnwritten("another copy of the game changed it meanwhile");
    if (attempt == kScoreWriteAttempts)
      return writer.Say("the new high score was not written: other copies of the game kept changing the file");
    // Offer again from the rows as they were before the entry, read over by the file as it is
    // now: rows that the file no longer covers must not hold this entry already. A read that
    // fails keeps the rows, and the entry, as they are.
    const int32_t score = *entry_;
    const std::array<ScoreRow, kScoreRows> withEntry = rows_;
    rows_ = beforeEntry_;
    ReadScores(path);
    if (read_.outcome != ScoreFileRead::Outcome::Read) {
      rows_ = withEntry;
      entry_ = score;
    } else if (!OfferScore(score)) {
      return;  // better scores came in meanwhile
    }
  }
}

bool ScoreTable::Refresh(const std::string& path, const EnvironFn& environ, int32_t NewScore, int lockPatienceMs) {
  GetUsername(environ);
  ReadScores(path);
  if (!OfferScore(NewScore)) return false;
  ScoreFileLock lock(path, lockPatienceMs);
  WriteScores(path);
  return HoldsEntry();
}

bool ScoreTable::OfferScore(int32_t NewScore) {
  const double offered = NewScore;
  std::string LastScore;
  for (int r = 1;; ++r) {
    LastScore = Row(r).Score;
    if (Row(r).Name == username_ || r == kScoreRows) break;
  }
  entry_.reset();
  if (!(zimo::NumberAtStart(LastScore) < offered)) return false;

  int InsertRow = 1;
  while (InsertRow < kScoreRows && !(zimo::NumberAtStart(Row(InsertRow).Score) < offered)) ++InsertRow;
  int OldRow = InsertRow;
  while (OldRow < kScoreRows && Row(OldRow).Name != username_) ++OldRow;

  beforeEntry_ = rows_;
  for (int r = OldRow; r > InsertRow; --r) Row(r) = Row(r - 1);
  Row(InsertRow) = ScoreRow{username_, std::to_string(NewScore)};
  entry_ = NewScore;
  return true;
}

std::string ScoreTable::ScoreFilePath(const std::string& appPath) { return appPath + "/Zimo.txt"; }

}  // namespace zimo
