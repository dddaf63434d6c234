#pragma once
// The fifteen-row high-score table, the player's name and the score file. Plain C++.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zimo {

constexpr int kScoreRows = 15;

struct ScoreRow {
  std::string Name;   // lblName(r)
  std::string Score;  // lblScore(r): kept as text exactly as the file gave it
};

class ScoreTable {
 public:
  using EnvironFn = std::function<std::string(std::string_view)>;

  // Row r, 1 to 15.
  ScoreRow& Row(int r) { return rows_[r - 1]; }
  const ScoreRow& Row(int r) const { return rows_[r - 1]; }
  const std::string& Username() const { return username_; }

  // The player's name from the environment, upper-cased and stripped of spaces.
  void GetUsername(const EnvironFn& environ);
  // Reads the score file over the rows it covers; creates it empty when missing; never fails.
  void ReadScores(const std::string& path);
  // Rewrites the score file whole from the rows; never fails.
  void WriteScores(const std::string& path) const;
  // The entry rule: steps 3 to 8 of a table refresh. True when the score entered.
  bool OfferScore(int32_t newScore);

  // The program's folder followed by the file name.
  static std::string ScoreFilePath(const std::string& appPath);

 private:
  std::array<ScoreRow, kScoreRows> rows_{};
  std::string username_;
};

}  // namespace zimo
