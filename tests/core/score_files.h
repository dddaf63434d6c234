#pragma once
// Helpers for the score table tests: tables written as text ("BOB=120;ANN=90", one
// name=score pair per row from row 1, rows after the last pair empty), the written form
// of the file, and a fresh folder for every test.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/score_table.h"

namespace zimo::test {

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

// The table as a fresh copy of the game reads it from the file.
inline ScoreTable ReadBack(const fs::path& file) {
  ScoreTable table;
  table.ReadScores(file.string());
  return table;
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

// A fresh folder for tests whose parties are real users, switched to in forked children: they
// need root. The test's folder lets every user through to the folders inside it.
class UsersScoreFolder : public ScoreFolder {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as several users";
    ScoreFolder::SetUp();
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  }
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

// The names of everything in a folder.
inline std::set<std::string> Entries(const fs::path& dir) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) names.insert(entry.path().filename().string());
  return names;
}

// A refresh that offers a score, as the high-score window makes it, for the player `login`.
// True when the rows hold the entry afterwards. `seen` gets the rows that the file last gave.
inline bool EnterScore(const fs::path& file, const std::string& login, int32_t score, ScoreTable* seen = nullptr,
                       int lockPatienceMs = kScoreLockPatienceMs) {
  ScoreTable table;
  const bool entered = table.Refresh(
      file.string(), [&](std::string_view variable) { return variable == "NWUSERNAME" ? login : std::string(); },
      score, lockPatienceMs);
  if (seen) {
    *seen = ScoreTable();
    if (table.LastRead().outcome == ScoreFileRead::Outcome::Read) seen->ReadText(table.LastRead().bytes);
  }
  return entered;
}

struct User {
  uid_t uid;
  gid_t gid;
  std::vector<gid_t> groups;  // supplementary
};

inline bool SwitchTo(const User& user) {
  return ::setgroups(user.groups.size(), user.groups.data()) == 0 &&
         ::setresgid(user.gid, user.gid, user.gid) == 0 && ::setresuid(user.uid, user.uid, user.uid) == 0;
}

// A forked child running one part of a test, as another user when one is given. It reports
// back a text: empty when everything went as it expected, otherwise what went wrong.
class Child {
 public:
  Child(const std::optional<User>& user, const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      std::string report = user && !SwitchTo(*user) ? std::string("cannot switch user") : body();
      for (size_t done = 0; done < report.size();) {
        ssize_t n = ::write(fds[1], report.data() + done, report.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      ::_exit(0);
    }
    ::close(fds[1]);
    if (pid_ > 0) pipe_ = fds[0];
    else ::close(fds[0]);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { Wait(); }

  // What the child reported, once it has ended.
  std::string Wait() {
    if (pid_ <= 0) return pid_ < 0 ? "cannot fork" : done_;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipe_, buffer, sizeof buffer)) > 0) done_.append(buffer, static_cast<size_t>(n));
    ::close(pipe_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
    if (WIFSIGNALED(status)) done_ += "child ended by signal " + std::to_string(WTERMSIG(status));
    return done_;
  }

 private:
  pid_t pid_ = -1;
  int pipe_ = -1;
  std::string done_;
};

inline std::string InChild(const std::optional<User>& user, const std::function<std::string()>& body) {
  return Child(user, body).Wait();
}

}  // namespace zimo::test
