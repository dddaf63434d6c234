#pragma once
// The high-score window: fifteen rows of names and scores, and its Close button.
#include <QWidget>
#include <array>

#include "core/score_table.h"

class App;
class CommandButton;
class QLabel;

class FrmHighScores : public QWidget {
  Q_OBJECT
 public:
  explicit FrmHighScores(App& app);
  ~FrmHighScores() override;

  // The table's steps one at a time, each showing the rows it leaves.
  void GetUsername();
  void ReadScores();
  void WriteScores();
  // Refreshes the table from the score file and offers the game window's score to it: the
  // three steps above as the table's Refresh runs them, writing only a score that enters.
  void CalculateHighScores();

  // Brings the window in front of the others (ZOrder 0).
  void ZOrder(int position);

  // Event handlers; public so that tests can raise them directly.
  void cmdClose_Click();
  void cmdClose_KeyDown(int16_t KeyCode, int16_t Shift);
  void Form_Load();
  void Form_Unload(int16_t& Cancel);

  // What tests read.
  const zimo::ScoreTable& table() const { return table_; }
  QLabel* lblTitle() const { return lblTitle_; }
  QLabel* lblNumber(int k) const { return lblNumber_[k]; }  // k = 0 to 14
  QLabel* lblName(int r) const { return lblName_[r - 1]; }
  QLabel* lblScore(int r) const { return lblScore_[r - 1]; }
  CommandButton* cmdClose() const { return cmdClose_; }
  std::string ScoreFilePath() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  zimo::ScoreTable::EnvironFn Environment() const;
  // Puts the table's thirty texts into the row labels.
  void ShowRows();

  App& app_;
  zimo::ScoreTable table_;
  QLabel* lblTitle_ = nullptr;
  std::array<QLabel*, zimo::kScoreRows> lblNumber_{};
  std::array<QLabel*, zimo::kScoreRows> lblName_{};
  std::array<QLabel*, zimo::kScoreRows> lblScore_{};
  CommandButton* cmdClose_ = nullptr;
};
