#pragma once
// Helpers for the score table tests: tables written as text ("BOB=120;ANN=90", one
// name=score pair per row from row 1, rows after the last pair empty), the written form
// of the file, and a fresh folder for every test.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "scores/score_table.h"

namespace zimo::testing {

namespace fs = std::filesystem;

inline ScoreTable TableOf(const std::string& text) {
  ScoreTable table;
  std::istringstream in(text);
  std::string pair;
  for (int r = 1; r <= kScoreRows && std::getline(in, pair, ';'); ++r) {
    size_t eq = pair.find('=');
    table.Row(r) = ScoreRow{pair.substr(0, eq), eq == std::string::npos ? "" : pair.substr(eq + 1)};
  }
  return table;
}

inline std::string Dump(const ScoreTable& table) {
  int last = kScoreRows;
  while (last > 0 && table.Row(last).Name.empty() && table.Row(last).Score.empty()) --last;
  std::string out;
  for (int r = 1; r <= last; ++r) {
    if (r > 1) out += ';';
    out += table.Row(r).Name + '=' + table.Row(r).Score;
  }
  return out;
}

// What the file holds after the table has been written.
inline std::string WrittenForm(const ScoreTable& table) {
  std::string out;
  for (int r = 1; r <= kScoreRows; ++r)
    out += '"' + table.Row(r).Name + "\"\r\n\"" + table.Row(r).Score + "\"\r\n";
  return out;
}

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline ino_t Inode(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A fresh folder for each test, removed with everything in it afterwards.
class ScoreFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(::testing::TempDir()) / "zimo-scores-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::end(it); it.increment(ec))
      if (it->is_directory(ec) && !it->is_symlink(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }

  // Another fresh folder inside this test's folder, for one case of a table.
  fs::path NewFolder() {
    fs::path dir = root_ / std::to_string(++folders_);
    fs::create_directory(dir);
    return dir;
  }
  static fs::path FileIn(const fs::path& dir) { return ScoreTable::ScoreFilePath(dir.string()); }

  fs::path root_;
  int folders_ = 0;
};

// Permission bits bind root only through another user: within this scope the process runs
// as "nobody", owning the folder, so that only the bits stop a write.
class AsUnprivileged {
 public:
  static constexpr uid_t kNobody = 65534;
  explicit AsUnprivileged(const fs::path& tree) {
    if (::geteuid() != 0) return;
    (void)!::lchown(tree.c_str(), kNobody, kNobody);
    for (const auto& entry : fs::recursive_directory_iterator(tree))
      (void)!::lchown(entry.path().c_str(), kNobody, kNobody);
    dropped_ = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
  }
  ~AsUnprivileged() {
    if (dropped_) {
      (void)!::seteuid(0);
      (void)!::setegid(0);
    }
  }
  AsUnprivileged(const AsUnprivileged&) = delete;
  AsUnprivileged& operator=(const AsUnprivileged&) = delete;
  bool Ok() const { return ::geteuid() != 0; }

 private:
  bool dropped_ = false;
};

}  // namespace zimo::testing
