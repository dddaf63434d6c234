// The score file against parties that move while a score is written: another user swapping a
// folder on the path for a link to a third user's folder, a copy of the game stopped half-way
// through a write in place, and a file rewritten shorter between a copy's read and its write.
// The other parties are real processes, as real users, so most of these tests need root.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "core/score_file_calls.h"
#include "core/score_table.h"
#include "tests/core/score_files.h"

namespace zimo::test {
namespace {

namespace calls = score_file_calls;

const User kRootUser{0, 0, {}};
const User kPlayer{4242, 4242, {}};
const User kOtherPlayer{4343, 4343, {}};
const User kAttacker{4344, 4344, {}};
constexpr uid_t kVictim = 1234;

struct FileState {
  std::string bytes;
  ino_t inode = 0;
  uid_t owner = 0;
  bool operator==(const FileState& o) const { return bytes == o.bytes && inode == o.inode && owner == o.owner; }
};

std::ostream& operator<<(std::ostream& out, const FileState& f) {
  return out << "inode " << f.inode << ", owner " << f.owner << ", bytes \"" << f.bytes << '"';
}

FileState StateOf(const fs::path& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return {ReadFile(path), st.st_ino, st.st_uid};
}

using ScoreFileRaces = UsersScoreFolder;

// The attacker owns a folder on the path. It keeps a link of its own beside the game's folder,
// pointing at the victim's folder, and swaps the two in one step, showing the link for a moment
// every 40 microseconds. Reports the number of swaps.
std::string SwapFolders(const fs::path& shared, const fs::path& victim, int stop) {
  const int folder = ::open(shared.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0 || ::symlinkat(victim.c_str(), folder, "swap") != 0) return "cannot plant the link";
  ::fcntl(stop, F_SETFL, O_NONBLOCK);
  long swaps = 0;
  char c;
  while (::read(stop, &c, 1) < 0) {  // ends at a byte or at the end of the pipe
    if (::renameat2(folder, "game", folder, "swap", RENAME_EXCHANGE) == 0) {
      ++swaps;
      const auto shown = std::chrono::steady_clock::now();
      while (std::chrono::steady_clock::now() - shown < std::chrono::microseconds(1)) {
      }
      if (::renameat2(folder, "game", folder, "swap", RENAME_EXCHANGE) != 0) return "cannot swap back";
    }
    std::this_thread::sleep_for(std::chrono::microseconds(40));
  }
  ::close(folder);
  return std::to_string(swaps);
}

struct SwapCase {
  const char* what;
  User player;
  bool victimHasFile;
};

TEST_F(ScoreFileRaces, AFolderSwappedOnThePathForAnotherUsersLinkNeverSendsAWriteThere) {
  constexpr int kEntries = 2000;
  const SwapCase cases[] = {
      {"root enters; the victim's folder holds its own table", kRootUser, true},
      {"root enters; the victim's folder holds no table", kRootUser, false},
      {"a player who may write in the victim's folder enters", kPlayer, true},
  };
  for (const SwapCase& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = NewFolder(), shared = dir / "pub", game = shared / "game", victim = dir / "victim";
    fs::create_directories(game);
    fs::create_directory(victim);
    WriteFile(FileIn(game), WrittenForm(TableOf("X=10")));
    ASSERT_EQ(::chown(FileIn(game).c_str(), c.player.uid, c.player.gid), 0);
    ASSERT_EQ(::chown(game.c_str(), c.player.uid, c.player.gid), 0);
    ASSERT_EQ(::chown(shared.c_str(), kAttacker.uid, kAttacker.gid), 0);
    ::chmod(dir.c_str(), 0755);
    if (c.victimHasFile) {
      WriteFile(FileIn(victim), WrittenForm(TableOf("VICTIM=999")));
      ASSERT_EQ(::chown(FileIn(victim).c_str(), kVictim, kVictim), 0);
      ::chmod(FileIn(victim).c_str(), 0644);
    }
    ASSERT_EQ(::chown(victim.c_str(), kVictim, kVictim), 0);
    ::chmod(victim.c_str(), 0777);
    const FileState victimsFile = StateOf(FileIn(victim));
    const std::set<std::string> victimsNames = Entries(victim);

    int stop[2];
    ASSERT_EQ(::pipe(stop), 0);
    Child attacker(kAttacker, [&] {
      ::close(stop[1]);
      return SwapFolders(shared, victim, stop[0]);
    });
    ::close(stop[0]);
    const std::string entered = InChild(c.player, [&] {
      int written = 0;
      for (int score = 1; score <= kEntries; ++score) {
        ::testing::internal::CaptureStderr();
        const bool held = EnterScore(FileIn(game), "ann", score);
        // A step refused at the attacker's link is said; the rest reached the file.
        if (held && ::testing::internal::GetCapturedStderr().empty()) ++written;
      }
      return std::to_string(written);
    });
    ::close(stop[1]);
    const std::string swaps = attacker.Wait();

    EXPECT_GT(std::atol(swaps.c_str()), 1000) << "the attacker did not swap: " << swaps;
    EXPECT_GT(std::atol(entered.c_str()), kEntries / 4) << "too few entries reached the file: " << entered;
    EXPECT_EQ(StateOf(FileIn(victim)), victimsFile) << "the victim's table was replaced";
    EXPECT_EQ(Entries(victim), victimsNames) << "a name appeared in the victim's folder";
    EXPECT_EQ(ReadBack(FileIn(game)).Row(1).Name, "ANN");
    std::printf("[ swaps    ] %s: %s swaps, %s of %d entries written\n", c.what, swaps.c_str(), entered.c_str(),
                kEntries);
  }
}

// A copy of the game rewriting a table in place stops after its first bytes, holding both
// locks, for as long as the test likes.
constexpr size_t kWrittenBeforeStop = 120;
int stoppedAt[2] = {-1, -1}, goOn[2] = {-1, -1};

ssize_t StopHalfWay(int fd, const void* bytes, size_t count, off_t offset) {
  static bool stopped = false;
  if (stopped) return calls::Real().pwrite(fd, bytes, count, offset);
  stopped = true;
  const ssize_t n = calls::Real().pwrite(fd, bytes, std::min(count, kWrittenBeforeStop), offset);
  char c = 'x';
  if (::write(stoppedAt[1], &c, 1) != 1 || ::read(goOn[0], &c, 1) != 1) ::_exit(1);
  return n;
}

TEST_F(ScoreFileRaces, ACopyThatHoldsNeitherLockWritesNothingWhileAnotherIsHalfWayThroughAWriteInPlace) {
  const fs::path dir = NewFolder(), file = FileIn(dir);
  const std::string before = "B=300;C=200;X=10";
  WriteFile(file, WrittenForm(TableOf(before)));
  ::chmod(file.c_str(), 0666);
  ::chmod(dir.c_str(), 0555);  // the folder takes no new file: both copies write in place
  ASSERT_EQ(::pipe(stoppedAt), 0);
  ASSERT_EQ(::pipe(goOn), 0);

  Child first(kPlayer, [&] {
    calls::Current().pwrite = StopHalfWay;
    ::testing::internal::CaptureStderr();
    const bool held = EnterScore(file, "ann", 250);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    return held && errors.empty() ? std::string() : "the first copy: " + errors;
  });
  char c;
  ASSERT_EQ(::read(stoppedAt[0], &c, 1), 1);
  ASSERT_NE(ReadFile(file), WrittenForm(TableOf(before))) << "the first copy did not stop half-way";

  const std::string second = InChild(kOtherPlayer, [&] {
    ::testing::internal::CaptureStderr();
    const bool held = EnterScore(file, "ben", 100, nullptr, 100);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    return std::string(held ? "held" : "dropped") + ": " + errors;
  });
  ASSERT_EQ(::write(goOn[1], "x", 1), 1);
  EXPECT_EQ(first.Wait(), "");
  for (int fd : {stoppedAt[0], stoppedAt[1], goOn[0], goOn[1]}) ::close(fd);

  EXPECT_EQ(ReadFile(file), WrittenForm(TableOf("B=300;ANN=250;C=200;X=10"))) << "a row was lost or damaged";
  // The second copy keeps its entry on screen and says why it is not in the file.
  EXPECT_EQ(second.rfind("held: ", 0), 0u) << second;
  EXPECT_NE(second.find("busy"), std::string::npos) << second;
}

// Between a copy's read and its write, the file is rewritten with fewer rows than it had.
std::string shorterTable;
fs::path shrinking;

int ShrinkBeforeTheLock(int fd, int operation) {
  if (!shorterTable.empty()) {
    const fs::path fresh = shrinking.string() + ".other";
    WriteFile(fresh, shorterTable);
    fs::rename(fresh, shrinking);
    shorterTable.clear();
  }
  return calls::Real().flock(fd, operation);
}

using ScoreFileRewritten = ScoreFolder;

TEST_F(ScoreFileRewritten, AnEntryOfferedAgainAfterTheFileShrankReachesTheFile) {
  const fs::path file = FileIn(NewFolder());
  // ANN's 60 enters at row 11, below the rows that the shorter file will cover.
  WriteFile(file, WrittenForm(TableOf(
                      "A=150;B=140;C=130;D=120;E=110;F=100;G=90;H=80;I=70;J=60;K=50;L=40;M=30;N=20;O=10")));
  shrinking = file;
  shorterTable = "\"Q\"\r\n\"500\"\r\n\"R\"\r\n\"400\"\r\n\"S\"\r\n\"300\"\r\n\"T\"\r\n\"200\"\r\n\"U\"\r\n\"100\"\r\n";
  calls::Current().flock = ShrinkBeforeTheLock;
  ::testing::internal::CaptureStderr();
  const bool held = EnterScore(file, "ann", 60);
  const std::string errors = ::testing::internal::GetCapturedStderr();
  calls::Current() = calls::Real();
  ASSERT_TRUE(shorterTable.empty()) << "the file was never rewritten";
  EXPECT_TRUE(held);
  EXPECT_EQ(errors, "");
  EXPECT_EQ(Dump(ReadBack(file)), "Q=500;R=400;S=300;T=200;U=100;F=100;G=90;H=80;I=70;J=60;ANN=60;K=50;L=40;M=30;N=20");
}

}  // namespace
}  // namespace zimo::test
