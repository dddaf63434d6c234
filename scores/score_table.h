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

struct ScoreRow {
  std::string Name;   // lblName(r)
  std::string Score;  // lblScore(r): kept as text exactly as the file gave it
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
  // Reads the score file over the rows it covers; creates it empty when missing; reads
  // nothing when it may not be written; never fails.
  void ReadScores(const std::string& path);
  // Replaces the score file whole from the rows in one step; leaves a file that may not be
  // written untouched; never fails.
  void WriteScores(const std::string& path) const;
  // The entry rule: steps 3 to 8 of a table refresh. True when the score entered.
  bool OfferScore(int32_t NewScore);

  // The program's folder followed by the file name.
  static std::string ScoreFilePath(const std::string& appPath);

 private:
  std::array<ScoreRow, kScoreRows> rows_{};
  std::string username_;
};

}  // namespace zimo
