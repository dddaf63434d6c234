// The score file shared by several players: owners and modes that survive every write, links
// planted by other users, and copies of the game that enter scores at the same moment. The
// players are real user IDs, switched to in forked children, so these tests need root.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/runtime.h"
#include "core/score_file_calls.h"
#include "core/score_table.h"
#include "tests/core/score_files.h"

namespace zimo::test {
namespace {

constexpr gid_t kGames = 4243;  // a group both players belong to

struct Player {
  User user;
  std::string login;
};
const Player kRoot{{0, 0, {}}, "root"};
const Player kAnn{{65534, 65534, {kGames}}, "ann"};  // nobody
const Player kBen{{4242, 4242, {kGames}}, "ben"};

struct Owned {
  uid_t uid;
  gid_t gid;
  mode_t mode;
  bool operator==(const Owned& o) const { return uid == o.uid && gid == o.gid && mode == o.mode; }
};

std::ostream& operator<<(std::ostream& out, const Owned& o) {
  return out << o.uid << ":" << o.gid << " " << std::oct << o.mode << std::dec;
}

Owned OwnerOf(const fs::path& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return {st.st_uid, st.st_gid, st.st_mode & 07777};
}

void Own(const fs::path& path, const Owned& o) {
  ASSERT_EQ(::lchown(path.c_str(), o.uid, o.gid), 0) << path;
  ASSERT_EQ(::chmod(path.c_str(), o.mode), 0) << path;
}

// One player's refresh that offers `score`, run in the player's own process: says what went
// otherwise than a clean entry over the rows `mustSee`.
std::string Enters(const fs::path& file, const Player& player, int32_t score, const std::string& mustSee) {
  ::testing::internal::CaptureStderr();
  ScoreTable seen;
  const bool entered = EnterScore(file, player.login, score, &seen);
  const std::string errors = ::testing::internal::GetCapturedStderr();
  std::string report;
  if (Dump(seen) != mustSee) report += "read \"" + Dump(seen) + "\" instead of \"" + mustSee + "\"; ";
  if (!entered) report += "the score did not enter; ";
  if (!errors.empty()) report += "reported: " + errors;
  return report;
}

using SharedScoreFile = UsersScoreFolder;

struct OwnerCase {
  const char* what;
  Owned folder;
  Owned file;
  Player first, second;
  std::set<std::string> leftBehind;  // the second player's, from a write that died
};

TEST_F(SharedScoreFile, EntriesKeepTheFilesOwnerGroupAndModeAndTheOtherPlayerKeepsAccess) {
  const uid_t ann = kAnn.user.uid, ben = kBen.user.uid;
  const OwnerCase cases[] = {
      {"root enters in a player's file", {0, 0, 0755}, {ann, ann, 0664}, kRoot, kAnn, {}},
      {"group-shared folder, root's file", {0, kGames, 0775}, {0, kGames, 0664}, kAnn, kBen, {}},
      {"group-shared folder, the first player's file", {0, kGames, 0775}, {ann, kGames, 0664}, kAnn, kBen, {}},
      {"setgid folder, the other player's file", {0, kGames, 02775}, {ben, kGames, 0664}, kAnn, kBen, {}},
      {"sticky folder, the other player's file", {0, 0, 01777}, {ben, ben, 0666}, kAnn, kBen, {}},
      {"sticky folder, the other player's new file left behind", {0, 0, 01777}, {ann, ann, 0666}, kAnn, kBen,
       {"Zimo.txt.new"}},
      {"read-only folder", {0, 0, 0555}, {ann, kGames, 0664}, kAnn, kBen, {}},
  };
  for (const OwnerCase& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = NewFolder();
    const fs::path file = FileIn(dir);
    WriteFile(file, WrittenForm(TableOf("X=10")));
    Own(file, c.file);
    for (const std::string& name : c.leftBehind) {
      WriteFile(dir / name, "half a table");
      Own(dir / name, {ben, ben, 0600});
    }
    Own(dir, c.folder);
    // The first player cannot remove what the second left; the second takes it over.
    std::set<std::string> files = c.leftBehind;
    files.insert("Zimo.txt");

    const std::string first = zimo::UpperAscii(c.first.login) + "=50;X=10";
    EXPECT_EQ(InChild(c.first.user, [&] { return Enters(file, c.first, 50, "X=10"); }), "");
    EXPECT_EQ(Dump(ReadBack(file)), first);
    EXPECT_EQ(OwnerOf(file), c.file);
    EXPECT_EQ(Entries(dir), files);

    EXPECT_EQ(InChild(c.second.user, [&] { return Enters(file, c.second, 60, first); }), "");
    EXPECT_EQ(Dump(ReadBack(file)), zimo::UpperAscii(c.second.login) + "=60;" + first);
    EXPECT_EQ(OwnerOf(file), c.file);
    EXPECT_EQ(Entries(dir), std::set<std::string>{"Zimo.txt"});
  }
}

struct LinkCase {
  const char* what;
  uid_t linkOwner;
  Player runner;  // owns the link's target, as a player owns a file in their home folder
  bool dangling;
  bool followed;
};

TEST_F(SharedScoreFile, ALinkIsFollowedOnlyWhenItBelongsToThePlayerOrToRoot) {
  const uid_t ann = kAnn.user.uid, ben = kBen.user.uid;
  const LinkCase cases[] = {
      {"another user's link, run as root", ann, kRoot, false, false},
      {"another user's link, run as a player", ben, kAnn, false, false},
      {"another user's link to nothing yet, run as root", ann, kRoot, true, false},
      {"the player's own link", ann, kAnn, false, true},
      {"the player's own link to nothing yet", ann, kAnn, true, true},
      {"root's link, run as a player", 0, kAnn, false, true},
  };
  const std::string kept = WrittenForm(TableOf("X=10"));
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A group-writable folder, where any member may plant a link.
    const fs::path shared = NewFolder();
    const fs::path home = NewFolder();
    const fs::path target = home / "profile";
    const fs::path file = FileIn(shared);
    if (!c.dangling) {
      WriteFile(target, kept);
      Own(target, {c.runner.user.uid, c.runner.user.gid, 0644});
    }
    Own(home, {c.runner.user.uid, c.runner.user.gid, 0755});
    fs::create_symlink(target, file);
    ASSERT_EQ(::lchown(file.c_str(), c.linkOwner, kGames), 0);
    Own(shared, {0, kGames, 0775});

    const std::string report = InChild(c.runner.user, [&] {
      ::testing::internal::CaptureStderr();
      ScoreTable seen;
      const bool entered = EnterScore(file, c.runner.login, 50, &seen);
      const std::string errors = ::testing::internal::GetCapturedStderr();
      std::string rows = Dump(seen);
      if (!entered) return std::string("the score did not enter");
      if (c.followed != errors.empty()) return "reported \"" + errors + "\"";
      const std::string mustSee = c.followed && !c.dangling ? "X=10" : "";
      return rows == mustSee ? std::string() : "read \"" + rows + "\"";
    });
    EXPECT_EQ(report, "");
    EXPECT_TRUE(fs::is_symlink(file)) << "the link itself stays";
    EXPECT_EQ(Entries(shared), std::set<std::string>{"Zimo.txt"});
    if (c.followed) {
      EXPECT_EQ(Dump(ReadBack(target)), zimo::UpperAscii(c.runner.login) + (c.dangling ? "=50" : "=50;X=10"));
      EXPECT_EQ(Entries(home), std::set<std::string>{"profile"});
    } else if (c.dangling) {
      EXPECT_FALSE(fs::exists(target)) << "nothing is created through the link";
    } else {
      EXPECT_EQ(ReadFile(target), kept) << "the link's target is never written";
    }
  }
}

// A link at `at` to `target`, belonging to `owner`.
void Link(const fs::path& target, const fs::path& at, uid_t owner) {
  fs::create_symlink(target, at);
  ASSERT_EQ(::lchown(at.c_str(), owner, kGames), 0) << at;
}

struct ChainScene {
  fs::path path;  // the score file's path as the game has it
  fs::path file;  // the file at the end of the links
};

// Every case's folder holds `home`, the player's own folder with the player's file `profile`;
// `group`, a setgid folder that every member of the group may write; `game`, the player's
// folder for the program; and `secret`, a file of root's.
struct ChainCase {
  const char* what;
  Player runner;
  bool followed;
  std::function<ChainScene(const fs::path& base, uid_t player)> arrange;
};

TEST_F(SharedScoreFile, AChainOfLinksIsFollowedOnlyWhenEveryLinkOnTheWayBelongsToThePlayerOrToRoot) {
  const uid_t ben = kBen.user.uid;
  const ChainCase cases[] = {
      {"the player's own chain of links", kAnn, true,
       [](const fs::path& base, uid_t player) {
         Link(base / "home/second", base / "game/Zimo.txt", player);
         Link(base / "home/profile", base / "home/second", player);
         return ChainScene{base / "game/Zimo.txt", base / "home/profile"};
       }},
      {"root's link in the player's chain", kAnn, true,
       [](const fs::path& base, uid_t player) {
         Link(base / "group/by-root", base / "game/Zimo.txt", player);
         Link(base / "home/profile", base / "group/by-root", 0);
         return ChainScene{base / "game/Zimo.txt", base / "home/profile"};
       }},
      {"the player's own link to a folder", kAnn, true,
       [](const fs::path& base, uid_t player) {
         Link(base / "home", base / "to-home", player);
         fs::rename(base / "home/profile", base / "home/Zimo.txt");
         return ChainScene{base / "to-home/Zimo.txt", base / "home/Zimo.txt"};
       }},
      {"another member's link behind the player's own, run by the player", kAnn, false,
       [ben](const fs::path& base, uid_t player) {
         Link(base / "group/Zimo.txt", base / "game/Zimo.txt", player);
         Link(base / "home/profile", base / "group/Zimo.txt", ben);
         return ChainScene{base / "game/Zimo.txt", base / "home/profile"};
       }},
      {"another member's link behind root's own, run by root", kRoot, false,
       [ben](const fs::path& base, uid_t player) {
         Link(base / "group/Zimo.txt", base / "game/Zimo.txt", player);
         Link(base / "secret", base / "group/Zimo.txt", ben);
         return ChainScene{base / "game/Zimo.txt", base / "secret"};
       }},
      {"another member's link to a folder", kAnn, false,
       [ben](const fs::path& base, uid_t) {
         Link(base / "home", base / "group/games", ben);
         fs::rename(base / "home/profile", base / "home/Zimo.txt");
         return ChainScene{base / "group/games/Zimo.txt", base / "home/Zimo.txt"};
       }},
      {"another member's link behind the player's link to a folder", kAnn, false,
       [ben](const fs::path& base, uid_t player) {
         Link(base / "group", base / "game/shared", player);
         Link(base / "home/profile", base / "group/Zimo.txt", ben);
         return ChainScene{base / "game/shared/Zimo.txt", base / "home/profile"};
       }},
  };
  const std::string kept = WrittenForm(TableOf("X=10"));
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.what);
    const User& player = c.runner.user;
    const fs::path base = NewFolder();
    for (const char* folder : {"home", "group", "game"}) fs::create_directory(base / folder);
    WriteFile(base / "home/profile", kept);
    Own(base / "home/profile", {player.uid, player.gid, 0644});
    WriteFile(base / "secret", kept);
    Own(base / "secret", {0, 0, 0644});
    const ChainScene scene = c.arrange(base, player.uid);
    Own(base / "home", {player.uid, player.gid, 0755});
    Own(base / "game", {player.uid, player.gid, 0755});
    Own(base / "group", {0, kGames, 02775});
    const ino_t inode = Inode(scene.file);
    std::vector<fs::path> links;
    for (const auto& entry : fs::recursive_directory_iterator(base))
      if (entry.is_symlink()) links.push_back(entry.path());

    const std::string report = InChild(player, [&] {
      ::testing::internal::CaptureStderr();
      ScoreTable seen;
      const bool entered = EnterScore(scene.path, c.runner.login, 50, &seen);
      const std::string errors = ::testing::internal::GetCapturedStderr();
      if (!entered) return std::string("the score did not enter");
      if (c.followed != errors.empty()) return "reported \"" + errors + "\"";
      const std::string mustSee = c.followed ? "X=10" : "";
      return Dump(seen) == mustSee ? std::string() : "read \"" + Dump(seen) + "\"";
    });
    EXPECT_EQ(report, "");
    for (const fs::path& link : links) EXPECT_TRUE(fs::is_symlink(link)) << link << " stays a link";
    if (c.followed) {
      EXPECT_EQ(Dump(ReadBack(scene.file)), zimo::UpperAscii(c.runner.login) + "=50;X=10");
    } else {
      EXPECT_EQ(ReadFile(scene.file), kept) << "the file at the end of the links is never written";
      EXPECT_EQ(Inode(scene.file), inode);
    }
  }
}

// The access list of a file of root's that lets one more player write it, in the system's own
// form: the owner, that player, the owning group, the mask and the others.
std::string AccessList(uid_t player) {
  std::string list;
  auto put = [&](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) list += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(2, 4);  // the form's version
  const struct {
    uint16_t tag, permissions;
    uint32_t id;
  } entries[] = {{0x01, 6, ~0u}, {0x02, 6, player}, {0x04, 4, ~0u}, {0x10, 6, ~0u}, {0x20, 4, ~0u}};
  for (const auto& e : entries) {
    put(e.tag, 2);
    put(e.permissions, 2);
    put(e.id, 4);
  }
  return list;
}

std::string AttributeOf(const fs::path& path, const char* name) {
  std::string value(256, '\0');
  const ssize_t n = ::getxattr(path.c_str(), name, value.data(), value.size());
  value.resize(n < 0 ? 0 : static_cast<size_t>(n));
  return value;
}

TEST_F(SharedScoreFile, AFileSharedThroughAnAccessListKeepsItAndTheOtherPlayerGoesOnSaving) {
  const fs::path dir = NewFolder();
  const fs::path file = FileIn(dir);
  WriteFile(file, WrittenForm(TableOf("X=10")));
  Own(file, {0, 0, 0644});
  const std::string list = AccessList(kAnn.user.uid);
  if (::setxattr(file.c_str(), "system.posix_acl_access", list.data(), list.size(), 0) != 0)
    GTEST_SKIP() << "this file system keeps no access lists: " << std::strerror(errno);
  const Owned owned = OwnerOf(file);
  const ino_t inode = Inode(file);

  EXPECT_EQ(InChild(kRoot.user, [&] { return Enters(file, kRoot, 50, "X=10"); }), "");
  EXPECT_EQ(AttributeOf(file, "system.posix_acl_access"), list);
  EXPECT_EQ(OwnerOf(file), owned) << "the group gains no write access";
  EXPECT_EQ(Inode(file), inode);

  EXPECT_EQ(InChild(kAnn.user, [&] { return Enters(file, kAnn, 60, "ROOT=50;X=10"); }), "");
  EXPECT_EQ(Dump(ReadBack(file)), "ANN=60;ROOT=50;X=10");
  EXPECT_EQ(AttributeOf(file, "system.posix_acl_access"), list);
  EXPECT_EQ(Entries(dir), std::set<std::string>{"Zimo.txt"});
}

using ScoreFileLocking = ScoreFolder;

// Each of two copies of the game enters its own player's scores 1, 2, 3 and so on. Every
// refresh must find the player's previous entry in the file: one that is missing was
// overwritten by the other copy's write.
TEST_F(ScoreFileLocking, TwoCopiesEnteringAtOnceLoseNoEntry) {
  constexpr int kEntries = 200;
  const fs::path file = FileIn(NewFolder());
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  auto player = [&](const std::string& login) {
    return [&, login] {
      char go;
      if (::read(start[0], &go, 1) != 1) return std::string("no start");
      int lost = 0;
      for (int score = 1; score <= kEntries; ++score) {
        ScoreTable seen;
        ::testing::internal::CaptureStderr();
        // Entries back to back for a whole run can keep the other copy waiting far longer than
        // two players finishing together ever would, most of all on a busy machine.
        const bool entered = EnterScore(file, login, score, &seen, 60'000);
        const std::string errors = ::testing::internal::GetCapturedStderr();
        if (!errors.empty()) return login + " reported: " + errors;
        if (!entered) return login + ": score " + std::to_string(score) + " did not enter";
        const int previous = seen.Row(1).Name == zimo::UpperAscii(login)   ? std::stoi(seen.Row(1).Score)
                             : seen.Row(2).Name == zimo::UpperAscii(login) ? std::stoi(seen.Row(2).Score)
                                                                    : 0;
        if (previous != score - 1) ++lost;
      }
      return lost ? login + " lost " + std::to_string(lost) + " entries" : std::string();
    };
  };
  Child ann(std::nullopt, player("ann"));
  Child ben(std::nullopt, player("ben"));
  ASSERT_EQ(::write(start[1], "gg", 2), 2);
  EXPECT_EQ(ann.Wait(), "");
  EXPECT_EQ(ben.Wait(), "");
  ::close(start[0]);
  ::close(start[1]);
  const ScoreTable final = ReadBack(file);
  EXPECT_TRUE(Dump(final) == "ANN=200;BEN=200" || Dump(final) == "BEN=200;ANN=200") << Dump(final);
  EXPECT_EQ(Entries(file.parent_path()), std::set<std::string>{"Zimo.txt"});
}

// Copies of the game finishing together, round after round: in each round every copy enters
// its player's next score, and the file must then hold every copy's entry. Some copies flush
// their files slowly, past the others' patience with the lock, so that the others go on
// without it while a slow one holds it; or another user holds a shared lock on every version
// of the file, so that the copies rarely get the lock at all.
constexpr int kPatienceMs = 50;
constexpr int kSlowFlushMs = 150;

int SlowFlush(int fd) {
  std::this_thread::sleep_for(std::chrono::milliseconds(kSlowFlushMs));
  return score_file_calls::Real().fsync(fd);
}

// Whether this copy of the game held the lock on the file at any moment of its entry.
bool heldTheLock = false;

int NotingFlock(int fd, int operation) {
  const int result = score_file_calls::Real().flock(fd, operation);
  if (result == 0 && (operation & LOCK_EX)) heldTheLock = true;
  return result;
}

struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { (void)!::pipe(fds); }
  ~Pipe() {
    for (int fd : fds) ::close(fd);
  }
  bool Put() const { return ::write(fds[1], "x", 1) == 1; }
  bool Take() const {
    char c;
    return ::read(fds[0], &c, 1) == 1;
  }
};

// Another user's process that takes a shared lock on every version of the file it meets.
std::string LockEveryVersion(const fs::path& file, const Pipe& stop) {
  std::vector<int> held;
  std::set<ino_t> seen;
  ::fcntl(stop.fds[0], F_SETFL, O_NONBLOCK);
  char c;
  while (::read(stop.fds[0], &c, 1) != 1) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && !seen.count(st.st_ino) && ::flock(fd, LOCK_SH | LOCK_NB) == 0) {
      seen.insert(st.st_ino);
      held.push_back(fd);
    } else if (fd >= 0) {
      ::close(fd);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  for (int fd : held) ::close(fd);
  return seen.size() > 1 ? std::string() : "held only " + std::to_string(seen.size()) + " version";
}

struct CopiesCase {
  const char* what;
  int copies;
  int slow;  // the first `slow` copies flush slowly; the first of all starts a little ahead
  bool readerLocksEveryVersion;
};

TEST_F(ScoreFileLocking, CopiesFinishingTogetherLoseNoEntryWhenOneHoldsTheLockPastTheOthersPatience) {
  constexpr int kRounds = 3;
  const CopiesCase cases[] = {
      {"two copies, the holder slow", 2, 1, false},
      {"three copies, the holder slow", 3, 1, false},
      {"four copies, the holder slow", 4, 1, false},
      {"four copies, all slow", 4, 4, false},
      {"four copies, and a reader locking every version of the file", 4, 0, true},
  };
  for (const CopiesCase& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = FileIn(NewFolder());
    WriteFile(file, "");
    Pipe stopReader;
    std::optional<Child> reader;
    if (c.readerLocksEveryVersion) reader.emplace(std::nullopt, [&] { return LockEveryVersion(file, stopReader); });

    std::vector<std::unique_ptr<Pipe>> go;
    Pipe done, withoutLock;
    std::vector<std::unique_ptr<Child>> copies;
    for (int i = 0; i < c.copies; ++i) {
      go.push_back(std::make_unique<Pipe>());
      const Pipe& start = *go.back();
      copies.push_back(std::make_unique<Child>(std::nullopt, [&, i] {
        if (i < c.slow) score_file_calls::Current().fsync = SlowFlush;
        score_file_calls::Current().flock = NotingFlock;
        const std::string login = "p" + std::to_string(i);
        std::string report;
        for (int round = 1; round <= kRounds && start.Take(); ++round) {
          // The slow one finds the lock free and holds it while the others wait.
          if (c.slow > 0 && i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
          heldTheLock = false;
          ::testing::internal::CaptureStderr();
          const bool entered = EnterScore(file, login, round, nullptr, kPatienceMs);
          const std::string errors = ::testing::internal::GetCapturedStderr();
          if (!entered) report += login + ": round " + std::to_string(round) + " did not enter; ";
          if (errors.find("not written") != std::string::npos) report += login + " reported: " + errors;
          if (!heldTheLock && !withoutLock.Put()) break;
          if (!done.Put()) break;
        }
        return report;
      }));
    }
    int lost = 0;
    for (int round = 1; round <= kRounds; ++round) {
      for (const auto& start : go) ASSERT_TRUE(start->Put());
      for (int i = 0; i < c.copies; ++i) ASSERT_TRUE(done.Take());
      const ScoreTable now = ReadBack(file);
      for (int i = 0; i < c.copies; ++i) {
        bool found = false;
        for (int r = 1; r <= kScoreRows; ++r)
          found = found || (now.Row(r).Name == "P" + std::to_string(i) && now.Row(r).Score == std::to_string(round));
        if (!found) ++lost;
      }
    }
    for (const auto& copy : copies) EXPECT_EQ(copy->Wait(), "");
    if (reader) {
      ASSERT_TRUE(stopReader.Put());
      EXPECT_EQ(reader->Wait(), "");
    }
    // The case is about copies that go on without the lock: at least one entry must have.
    ::fcntl(withoutLock.fds[0], F_SETFL, O_NONBLOCK);
    int enteredWithoutLock = 0;
    while (withoutLock.Take()) ++enteredWithoutLock;
    EXPECT_GT(enteredWithoutLock, 0) << "every copy held the lock: the case was not tested";
    EXPECT_EQ(lost, 0) << "entries missing from the file after their round";
    EXPECT_EQ(Entries(file.parent_path()), std::set<std::string>{"Zimo.txt"});
  }
}

// The fixed name of the new file belongs to whoever holds the lock on the file that the path
// names: a copy whose lock is on a file that another copy has since replaced may meet the
// true holder's new file there, half written.
fs::path replacedFile, replacement;

TEST_F(ScoreFileLocking, ACopyWhoseLockIsOnAReplacedFileLeavesTheHoldersNewFileAlone) {
  const fs::path dir = NewFolder();
  const fs::path file = FileIn(dir), fresh = dir / "fresh";
  WriteFile(file, WrittenForm(TableOf("X=10")));
  WriteFile(fresh, WrittenForm(TableOf("X=10")));
  Pipe ready, release;
  // The true holder: it locks the version about to take the file's place, and is half-way
  // through writing its new file when this copy comes to write.
  Child holder(std::nullopt, [&] {
    const int fd = ::open(fresh.c_str(), O_RDONLY | O_CLOEXEC);
    if (::flock(fd, LOCK_EX) != 0) return std::string("no lock");
    WriteFile(dir / "Zimo.txt.new", "half a table");
    if (!ready.Put()) return std::string("no signal");
    release.Take();
    ::close(fd);
    return std::string();
  });
  ASSERT_TRUE(ready.Take());
  const ino_t halfWritten = Inode(dir / "Zimo.txt.new");

  ScoreTable table;
  table.GetUsername([](std::string_view) { return std::string("ann"); });
  table.ReadScores(file.string());
  ASSERT_TRUE(table.OfferScore(50));
  ::testing::internal::CaptureStderr();
  {
    ScoreFileLock lock(file.string(), kPatienceMs);
    ASSERT_TRUE(lock.Held());
    // The other version takes the file's place just as this copy is about to make its new file.
    replacedFile = file;
    replacement = fresh;
    score_file_calls::Current().flistxattr = [](int fd, char* names, size_t size) -> ssize_t {
      if (!replacement.empty()) {
        fs::rename(replacement, replacedFile);
        replacement.clear();
      }
      return score_file_calls::Real().flistxattr(fd, names, size);
    };
    table.WriteScores(file.string());
    score_file_calls::Current() = score_file_calls::Real();
  }
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(Inode(dir / "Zimo.txt.new"), halfWritten) << "the holder's new file was taken: " << errors;
  EXPECT_EQ(ReadFile(dir / "Zimo.txt.new"), "half a table");
  ASSERT_TRUE(release.Put());
  EXPECT_EQ(holder.Wait(), "");
  EXPECT_EQ(Dump(ReadBack(file)), "ANN=50;X=10");
}

TEST_F(ScoreFileLocking, TheLockMovesToTheNewFileAndIsFreeAfterTheWrite) {
  const fs::path file = FileIn(NewFolder());
  WriteFile(file, WrittenForm(TableOf("X=10")));
  auto lockedElsewhere = [&] {
    return InChild(std::nullopt, [&] {
      int fd = ::open(file.c_str(), O_RDONLY);
      const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
      ::close(fd);
      return std::string(free ? "free" : "locked");
    });
  };
  ScoreTable table = TableOf("ANN=50;X=10");
  {
    ScoreFileLock lock(file.string());
    ASSERT_TRUE(lock.Held());
    EXPECT_EQ(lockedElsewhere(), "locked");
    const ino_t before = Inode(file);
    table.WriteScores(file.string());
    ASSERT_NE(Inode(file), before) << "the table took the old file's place";
    EXPECT_EQ(lockedElsewhere(), "locked");
  }
  EXPECT_EQ(lockedElsewhere(), "free");
  EXPECT_EQ(Dump(ReadBack(file)), "ANN=50;X=10");
}

TEST_F(ScoreFileLocking, ALockThatCannotBeHadDoesNotStopTheEntry) {
  const fs::path file = FileIn(NewFolder());
  WriteFile(file, WrittenForm(TableOf("X=10")));
  int held[2], release[2];
  ASSERT_EQ(::pipe(held), 0);
  ASSERT_EQ(::pipe(release), 0);
  // Another copy of the game, stopped while it holds the file until this test lets it go.
  Child stuck(std::nullopt, [&] {
    ::close(release[1]);
    ScoreFileLock lock(file.string());
    char c = lock.Held() ? 'y' : 'n';
    if (::write(held[1], &c, 1) != 1) return std::string("no signal");
    ::read(release[0], &c, 1);
    return std::string();
  });
  struct LetGo {
    int fd;
    ~LetGo() { ::close(fd); }
  } letGo{release[1]};
  char c = 0;
  ASSERT_EQ(::read(held[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');

  ::testing::internal::CaptureStderr();
  {
    ScoreFileLock lock(file.string(), 50);
    EXPECT_FALSE(lock.Held());
    ScoreTable table;
    table.ReadScores(file.string());
    table.GetUsername([](std::string_view) { return std::string("ann"); });
    ASSERT_TRUE(table.OfferScore(50));
    table.WriteScores(file.string());
  }
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("locked"), std::string::npos) << errors;
  EXPECT_EQ(Dump(ReadBack(file)), "ANN=50;X=10");
  for (int fd : {held[0], held[1], release[0]}) ::close(fd);
}

}  // namespace
}  // namespace zimo::test
