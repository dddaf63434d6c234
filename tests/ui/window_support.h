#pragma once
// Helpers for the window tests: score files in the temporary program folder, and a spy
// that records a condition at the moment a window is shown.
#include <QEvent>
#include <QObject>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/score_table.h"

namespace zimo::test {

using ScoreRows = std::vector<std::pair<std::string, std::string>>;

inline std::string ScoreFile(const std::string& appPath) { return zimo::ScoreTable::ScoreFilePath(appPath); }

// The file as the program writes it: a quoted name line and a quoted score line per row.
inline void WriteScoreFile(const std::string& appPath, const ScoreRows& rows) {
  std::ofstream out(ScoreFile(appPath), std::ios::binary | std::ios::trunc);
  for (const auto& [name, score] : rows) out << '"' << name << "\"\r\n\"" << score << "\"\r\n";
}

inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// Records `probe()` each time the watched widget receives its show event.
class ShowSpy : public QObject {
 public:
  ShowSpy(QObject* watched, std::function<bool()> probe) : probe_(std::move(probe)) {
    watched->installEventFilter(this);
  }
  std::vector<bool> seen;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) seen.push_back(probe_());
    return false;
  }

 private:
  std::function<bool()> probe_;
};

}  // namespace zimo::test
