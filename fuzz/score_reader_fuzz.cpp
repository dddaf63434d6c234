// Feeds arbitrary bytes to the score file reader. Whatever the file holds, the reader
// returns texts of bounded length without line ends, and the table written from them
// reads back row for row.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "scores/score_table.h"

namespace {

// One folder for the whole run, removed when the run ends normally.
struct ScratchFolder {
  std::string path;
  ScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    path = std::string(tmp && *tmp ? tmp : "/tmp") + "/zimo-fuzz-XXXXXX";
    if (!::mkdtemp(path.data())) std::abort();
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

const std::string& Folder() {
  static const ScratchFolder folder;
  return folder.path;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using zimo::kScoreRows;
  const std::string input = Folder() + "/Zimo.txt";
  const std::string output = Folder() + "/written/Zimo.txt";
  {
    std::FILE* f = std::fopen(input.c_str(), "wb");
    Check(f != nullptr);
    Check(size == 0 || std::fwrite(data, 1, size, f) == size);
    Check(std::fclose(f) == 0);
  }
  std::filesystem::create_directories(Folder() + "/written");

  zimo::ScoreTable table;
  for (int r = 1; r <= kScoreRows; ++r) table.Row(r) = {"n" + std::to_string(r), "s" + std::to_string(r)};
  table.ReadScores(input);
  for (int r = 1; r <= kScoreRows; ++r) {
    for (const std::string* text : {&table.Row(r).Name, &table.Row(r).Score}) {
      Check(text->size() <= zimo::kMaxScoreText);
      Check(text->find_first_of("\r\n") == std::string::npos);
      // A quoted value holds no quote, a bare one no comma.
      Check(text->find('"') == std::string::npos || text->find(',') == std::string::npos);
    }
  }

  table.WriteScores(output);
  zimo::ScoreTable again;
  again.ReadScores(output);
  for (int r = 1; r <= kScoreRows; ++r) {
    const zimo::ScoreRow& row = table.Row(r);
    Check(again.Row(r).Name == row.Name.substr(0, row.Name.find('"')));
    Check(again.Row(r).Score == row.Score.substr(0, row.Score.find('"')));
  }
  return 0;
}
