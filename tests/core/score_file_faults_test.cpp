// The score file's writes under failure: every system call of a write failing in turn, the
// disk refusing the rest of a write at every byte, the process killed at every one of those
// points, and a real full disk. Whatever happens, the file holds the old table or the new one,
// keeps its owner and mode, and nothing else is left in the folder. And reads that fail: the
// file they could not read is never written over.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <csignal>
#include <optional>
#include <set>
#include <string>

#include "core/score_file_calls.h"
#include "core/score_table.h"
#include "tests/core/score_files.h"

namespace zimo::test {
namespace {

namespace calls = score_file_calls;

// One fault per write: the call numbered failAt (from 0) fails, or the disk takes only cutAt
// bytes of what is written and refuses the rest of that write. Either may kill the process
// instead. Later calls go through, as after a passing fault.
struct Faults {
  // Number of the call that fails, counted from 0; -1 means none.
  long failAt = -1;
  int error = EIO;
  // Total bytes the disk takes across all writes of one plan; -1 means no limit.
  long cutAt = -1;
  bool kill = false;
  int lockError = 0;    // every lock attempt fails with this
  int renameError = 0;  // every rename fails with this
  // Every wrapped call that consults Fails adds one here, so a fault-free run's final count tells
  // how many call numbers there are to fail.
  long calls = 0;
  // Bytes the real writes reported, compared with cutAt by Room.
  long written = 0;
};
// The captureless lambdas in kFaulty reach the plan only through this global, which InjectedFaults
// overwrites for each write.
Faults faults;

// Counts this call and fails only the one numbered failAt. With failAt 2, calls 0 and 1 pass, call
// 2 fails, and from 3 on they pass again because the count has moved past it. With kill set, the
// process dies here before anything else happens.
bool Fails() {
  if (faults.calls++ != faults.failAt) return false;
  if (faults.kill) ::raise(SIGKILL);
  errno = faults.error;
  return true;
}

// Shortens a write to what the disk still takes; false when it takes nothing more.
bool Room(size_t& count) {
  if (faults.cutAt < 0) return true;
  const long room = faults.cutAt - faults.written;
  if (room > 0) {
    count = std::min(count, static_cast<size_t>(room));
    return true;
  }
  if (faults.kill) ::raise(SIGKILL);
  faults.cutAt = -1;
  errno = ENOSPC;
  return false;
}

// Only positive results add to written, so a failing real write (-1) does not lower the count.
ssize_t Counted(ssize_t n) {
  if (n > 0) faults.written += n;
  return n;
}

// Each entry asks Fails first, so every call gets a number, then runs the real call. The two
// writes also pass their count through Room and record what was written. posix_fallocate reports
// failure by returning the error number rather than -1, so its wrapper returns faults.error.
const calls::Calls kFaulty = {
    [](int at, const char* p, int f, mode_t m) { return Fails() ? -1 : calls::Real().openat(at, p, f, m); },
    [](int fd, const void* b, size_t n) -> ssize_t {
      if (Fails() || !Room(n)) return -1;
      return Counted(calls::Real().write(fd, b, n));
    },
    [](int fd, const void* b, size_t n, off_t at) -> ssize_t {
      if (Fails() || !Room(n)) return -1;
      return Counted(calls::Real().pwrite(fd, b, n, at));
    },
    [](int fd, void* b, size_t n, off_t at) -> ssize_t { return Fails() ? -1 : calls::Real().pread(fd, b, n, at); },
    [](int fd, uid_t u, gid_t g) { return Fails() ? -1 : calls::Real().fchown(fd, u, g); },
    [](int fd, mode_t m) { return Fails() ? -1 : calls::Real().fchmod(fd, m); },
    [](int fd) { return Fails() ? -1 : calls::Real().fsync(fd); },
    [](int fd) {
      // A failing close still gives the descriptor back.
      const bool fails = Fails();
      // The real close runs even when the call is made to fail, so the descriptor count checked
      // after each write is not thrown off.
      const int result = calls::Real().close(fd);
      if (fails) errno = faults.error;
      return fails ? -1 : result;
    },
    [](int fromAt, const char* from, int toAt, const char* to) {
      // A rename error is returned before Fails, so refused renames take no call number and leave
      // the numbering of the other calls alone.
      if (faults.renameError) {
        errno = faults.renameError;
        return -1;
      }
      return Fails() ? -1 : calls::Real().renameat(fromAt, from, toAt, to);
    },
    [](int at, const char* p, int f) { return Fails() ? -1 : calls::Real().unlinkat(at, p, f); },
    [](int fd, off_t n) { return Fails() ? -1 : calls::Real().ftruncate(fd, n); },
    [](int fd, off_t at, off_t n) { return Fails() ? faults.error : calls::Real().posix_fallocate(fd, at, n); },
    [](int fd, int op) {
      // Likewise a lock error bypasses the call count, and hits every lock attempt made while the
      // faults are in place.
      if (faults.lockError) {
        errno = faults.lockError;
        return -1;
      }
      return Fails() ? -1 : calls::Real().flock(fd, op);
    },
};

class InjectedFaults {
 public:
  // Copies the plan, with its counters at zero, into the global and routes all file calls through
  // kFaulty until the destructor puts the real calls back.
  explicit InjectedFaults(const Faults& plan) {
    faults = plan;
    calls::Current() = kFaulty;
  }
  ~InjectedFaults() { calls::Current() = calls::Real(); }
  // Not copyable, so one scope installs and removes the faults exactly once.
  InjectedFaults(const InjectedFaults&) = delete;
  InjectedFaults& operator=(const InjectedFaults&) = delete;
};

int OpenDescriptors() {
  int n = 0;
  // The same listing is made before and after a write, so whatever the iteration itself keeps open
  // cancels out of the comparison.
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) n += entry.path().empty() ? 0 : 1;
  return n;
}

struct Ownership {
  uid_t uid;
  gid_t gid;
  mode_t mode;
  bool operator==(const Ownership& o) const { return uid == o.uid && gid == o.gid && mode == o.mode; }
};

// lstat looks at the name itself, not at what it links to. Masking with 07777 keeps only
// permission bits, leaving out the file type. If lstat fails, the zeroed struct is returned.
Ownership OwnershipOf(const fs::path& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return {st.st_uid, st.st_gid, st.st_mode & 07777};
}

const std::string kFull =
    "A=150;B=140;C=130;D=120;E=110;F=100;G=90;H=80;I=70;J=60;K=50;L=40;M=30;N=20;O=10";
// Puts a 150-letter name at the top of kFull's rows, so its written form is longer than kFull's
// and the scenes cover both growing and shrinking tables.
const std::string kFullWithALongName = std::string(150, 'Z') + "=160;" + kFull;

enum class Way { Replace, InPlace };

struct Scene {
  const char* what;
  Way way;
  std::string oldRows, newRows;
};

// Each way of writing meets both a longer and a shorter new table.
const Scene kScenes[] = {
    {"replacing with a longer table", Way::Replace, kFull, kFullWithALongName},
    {"replacing with a shorter table", Way::Replace, kFullWithALongName, kFull},
    {"in place, a longer table", Way::InPlace, kFull, kFullWithALongName},
    {"in place, a shorter table", Way::InPlace, kFullWithALongName, kFull},
};

class ScoreFileFaults : public ScoreFolder {
 protected:
  // A folder holding the old table. A replacing write meets a file whose owner it must keep;
  // an in-place write meets a folder that takes no new file.
  void Arrange(const Scene& scene) {
    dir_ = root_ / "scene";
    std::error_code ec;
    // A previous in-place scene left the folder at 0555, so write permission is given back first;
    // otherwise remove_all could not empty it.
    if (fs::exists(dir_)) fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
    fs::create_directory(dir_);
    file_ = FileIn(dir_);
    oldText_ = WrittenForm(TableOf(scene.oldRows));
    newText_ = WrittenForm(TableOf(scene.newRows));
    WriteFile(file_, oldText_);
    ::chmod(file_.c_str(), 0664);
    // As root, the file is handed to nobody, so a replacing write has to carry that owner over to
    // the new file. For in-place scenes the folder is handed over too and set to 0555 below, so
    // the player may change the file but create nothing beside it.
    if (::geteuid() == 0) {
      (void)!::chown(file_.c_str(), AsUnprivileged::kNobody, AsUnprivileged::kNobody);
      if (scene.way == Way::InPlace) (void)!::chown(dir_.c_str(), AsUnprivileged::kNobody, AsUnprivileged::kNobody);
    }
    if (scene.way == Way::InPlace) ::chmod(dir_.c_str(), 0555);
    owned_ = OwnershipOf(file_);
    arrangedInode_ = Inode(file_);
  }

  struct Outcome {
    std::string text;
    std::string errors;
  };

  // The new table written under the lock, as the game writes it, with the faults of `plan`.
  Outcome Write(const Scene& scene, const Faults& plan, long* callsMade = nullptr) {
    // Each call starts from a fresh folder holding the old table.
    Arrange(scene);
    const int descriptors = OpenDescriptors();
    ::testing::internal::CaptureStderr();
    {
      // The three locals are destroyed in reverse order. The faults end before the lock is
      // released, and the lock is released before the user is switched back.
      std::optional<AsUnprivileged> player;
      if (scene.way == Way::InPlace) player.emplace(root_);
      ScoreFileLock lock(file_.string());
      EXPECT_TRUE(lock.Held());
      InjectedFaults injected(plan);
      TableOf(scene.newRows).WriteScores(file_.string());
      // Read before InjectedFaults goes out of scope, while faults still holds this write's count.
      if (callsMade) *callsMade = faults.calls;
    }
    // The checks after the scope run with the real calls and the original user.
    Outcome out{ReadFile(file_), ::testing::internal::GetCapturedStderr()};
    EXPECT_EQ(OpenDescriptors(), descriptors) << "a descriptor was left open";
    EXPECT_EQ(OwnershipOf(file_), owned_) << "the file lost its owner or mode";
    // Only the score file may remain, so any temporary file a write made must be gone whatever
    // failed.
    EXPECT_EQ(Entries(dir_), std::set<std::string>{"Zimo.txt"}) << "something was left behind";
    return out;
  }

  bool OldOrNew(const Outcome& out) const { return out.text == oldText_ || out.text == newText_; }

  fs::path dir_, file_;
  std::string oldText_, newText_;
  Ownership owned_{};
  ino_t arrangedInode_ = 0;  // the old file's, as the write found it
};

TEST_F(ScoreFileFaults, EveryFailingCallAndEveryCutLeaveTheOldTableOrTheNewOne) {
  // The in-place scenes need the folder owned by another user, which only root can arrange.
  if (::geteuid() != 0) GTEST_SKIP() << "the in-place writes need a folder that refuses the player";
  long injected = 0;
  for (const Scene& scene : kScenes) {
    SCOPED_TRACE(scene.what);
    long callCount = 0;
    // The fault-free write gives the number of calls, and each of those numbers is then failed
    // with EIO and with EPERM.
    ASSERT_EQ(Write(scene, {}, &callCount).text, newText_) << "without a fault the table is written";
    for (long n = 0; n < callCount; ++n) {
      for (int error : {EIO, EPERM}) {
        SCOPED_TRACE(::testing::Message() << "call " << n << " fails with " << std::strerror(error));
        Faults plan;
        plan.failAt = n;
        plan.error = error;
        const Outcome out = Write(scene, plan);
        EXPECT_TRUE(OldOrNew(out)) << out.text;
        // When the old table survives, the failure must have been reported on stderr; when the new
        // one is there, nothing is demanded.
        if (out.text == oldText_) {
          EXPECT_NE(out.errors, "") << "a failed write is reported";
        }
        ++injected;
      }
    }
    // Cuts run from byte 0 to one byte short of the new text's size. The new table can never be
    // completed, so the file must still hold the old one and the refusal must be reported.
    for (long cut = 0; cut < static_cast<long>(newText_.size()); ++cut) {
      SCOPED_TRACE(::testing::Message() << "the disk refuses byte " << cut);
      Faults plan;
      plan.cutAt = cut;
      const Outcome out = Write(scene, plan);
      EXPECT_EQ(out.text, oldText_);
      EXPECT_NE(out.errors, "");
      ++injected;
    }
  }
  // Records the number of injected faults in the test report.
  RecordProperty("faults", static_cast<int>(injected));
}

TEST_F(ScoreFileFaults, ARenameTheFolderRefusesWritesInPlace) {
  // As in a sticky folder, where only the file's owner may replace it.
  Faults plan;
  // Every rename fails, so the write falls back to writing in place. The new table must land
  // without any error message and under the same inode as before.
  plan.renameError = EPERM;
  const Outcome out = Write(kScenes[0], plan);
  EXPECT_EQ(out.text, newText_);
  EXPECT_EQ(out.errors, "");
  EXPECT_EQ(Inode(file_), arrangedInode_) << "written in place";
}

// For each call number and for a few cut points, a child process dies mid-write. The file must
// still hold a whole table with its owner and mode. A following ordinary write must then succeed
// and leave nothing but the score file behind.
TEST_F(ScoreFileFaults, AWriteKilledAtAnyCallLeavesAWholeTableAndTheNextWriteLeavesNothingBehind) {
  const Scene& scene = kScenes[0];
  long callCount = 0;
  Write(scene, {}, &callCount);
  // A third table, unlike both the old and the new, so the follow-up write's success is plain.
  const std::string third = WrittenForm(TableOf("KEPT=1"));
  std::vector<Faults> plans;
  for (long n = 0; n < callCount; ++n) {
    plans.emplace_back();
    plans.back().failAt = n;
    plans.back().kill = true;
  }
  // Until the new file takes the old one's place the old file is untouched, so a few points
  // inside the new file's bytes stand for all of them.
  const long size = static_cast<long>(newText_.size());
  for (long cut : {0L, 1L, size / 2, size - 1}) {
    plans.emplace_back();
    plans.back().cutAt = cut;
    plans.back().kill = true;
  }
  for (const Faults& plan : plans) {
    SCOPED_TRACE(::testing::Message() << "killed at call " << plan.failAt << ", byte " << plan.cutAt);
    Arrange(scene);
    // InChild runs the write in a child process; killed by SIGKILL, it reports signal 9 rather
    // than returning.
    const std::string report = InChild(std::nullopt, [&] {
      ScoreFileLock lock(file_.string());
      InjectedFaults injected(plan);
      TableOf(scene.newRows).WriteScores(file_.string());
      return std::string();
    });
    EXPECT_EQ(report, "child ended by signal 9");
    EXPECT_TRUE(ReadFile(file_) == oldText_ || ReadFile(file_) == newText_);
    EXPECT_EQ(OwnershipOf(file_), owned_);
    {
      // Taken in the parent after the child has died, so it shows that a lock held by a killed
      // writer does not keep the next writer out.
      ScoreFileLock lock(file_.string());
      TableOf("KEPT=1").WriteScores(file_.string());
    }
    EXPECT_EQ(ReadFile(file_), third);
    EXPECT_EQ(Entries(dir_), std::set<std::string>{"Zimo.txt"});
  }
  RecordProperty("kills", static_cast<int>(plans.size()));
}

// Here InjectedFaults is set up before the lock, unlike in Write, so the lock attempt itself meets
// ENOLCK. The table must be written anyway, with a message saying it went without the lock.
TEST_F(ScoreFileFaults, ALockTheSystemRefusesStillLetsTheTableBeWrittenAndSaysSo) {
  Faults plan;
  plan.lockError = ENOLCK;
  Arrange(kScenes[0]);
  ::testing::internal::CaptureStderr();
  {
    InjectedFaults injected(plan);
    ScoreFileLock lock(file_.string());
    EXPECT_FALSE(lock.Held());
    TableOf(kScenes[0].newRows).WriteScores(file_.string());
  }
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("without the lock"), std::string::npos) << errors;
  EXPECT_EQ(ReadFile(file_), newText_);
  EXPECT_EQ(Entries(dir_), std::set<std::string>{"Zimo.txt"});
}

// A real full disk: a small memory file system of its own, in a child with its own mounts.
TEST_F(ScoreFileFaults, AFullDiskKeepsTheOldTableUntilThereIsRoomAgain) {
  // Mounting and switching users need root.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small file system";
  const std::string longName(5000, 'N');
  // Lets users other than the owner pass through root_, so the in-place child running as nobody
  // can reach its folder.
  fs::permissions(root_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  for (Way way : {Way::Replace, Way::InPlace}) {
    SCOPED_TRACE(way == Way::Replace ? "replacing" : "in place");
    const fs::path disk = NewFolder();
    const std::string report = InChild(std::nullopt, [&]() -> std::string {
      // A mount namespace of its own, with every mount made private, keeps the 64 KiB tmpfs from
      // showing up outside the child. Any refusal is reported as skip.
      if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0)
        return "skip";
      const fs::path file = FileIn(disk), filler = disk / "filler";
      const std::string old = WrittenForm(TableOf(kFull));
      WriteFile(file, old);
      {
        // Blocks of 4096 bytes are written until the stream fails, leaving the small file system
        // with no room.
        std::ofstream fill(filler, std::ios::binary);
        const std::string block(4096, 'f');
        while (fill.write(block.data(), block.size())) fill.flush();
      }
      // For the in-place way everything belongs to nobody and the folder is 0555; the child then
      // switches to nobody so no new file can be made.
      if (way == Way::InPlace) {
        (void)!::chown(disk.c_str(), AsUnprivileged::kNobody, AsUnprivileged::kNobody);
        (void)!::chown(file.c_str(), AsUnprivileged::kNobody, AsUnprivileged::kNobody);
        (void)!::chown(filler.c_str(), AsUnprivileged::kNobody, AsUnprivileged::kNobody);
        ::chmod(disk.c_str(), 0555);
        if (!SwitchTo({AsUnprivileged::kNobody, AsUnprivileged::kNobody, {}})) return "cannot switch user";
      }
      ScoreTable table = TableOf(kFull);
      // A 5000-letter name makes the new table far larger than the old.
      table.Row(1).Name = longName;
      // Long ago, so that any write at all would show in the file's time.
      const struct timespec longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
      ::utimensat(AT_FDCWD, file.c_str(), longAgo, 0);
      ::testing::internal::CaptureStderr();
      {
        ScoreFileLock lock(file.string());
        table.WriteScores(file.string());
      }
      const std::string errors = ::testing::internal::GetCapturedStderr();
      if (ReadFile(file) != old) return "the old table was damaged";
      struct stat after {};
      // The modification time must still be the one set above, which proves not a byte was written
      // to the file.
      if (::stat(file.c_str(), &after) != 0 || after.st_mtim.tv_sec != longAgo[1].tv_sec) return "the file was written to";
      if (errors.find("No space left") == std::string::npos) return "not reported: " + errors;
      if (Entries(disk) != std::set<std::string>{"Zimo.txt", "filler"}) return "something was left behind";
      // Emptying the filler gives the disk room back, and the same table must then be written in
      // full.
      if (::truncate(filler.c_str(), 0) != 0) return "cannot free the disk";
      {
        ScoreFileLock lock(file.string());
        table.WriteScores(file.string());
      }
      return ReadFile(file) == WrittenForm(table) ? "" : "the table was not written once there was room";
    });
    if (report == "skip") GTEST_SKIP() << "cannot mount a file system here";
    EXPECT_EQ(report, "");
  }
}

// How a read of the score file fails.
enum class ReadFault { OpenRefused, NoDescriptor, Status, ReadAtStart, ReadPartWay, NotReadable, NoDescriptorForReal };
// Read by the captureless lambdas of kFailingReads, like faults above.
ReadFault readFault;
// Counts every pread, failed ones included, so ReadPartWay fails the second read of the file.
int readsDone = 0;

// Open to read the file's bytes, not only to find it.
bool ReadOnly(int flags) { return (flags & O_ACCMODE) == O_RDONLY && !(flags & O_PATH); }
// Looks at how an already open descriptor was opened, so fstat fails only for descriptors opened
// to read.
bool ReadOnlyFd(int fd) { return ReadOnly(::fcntl(fd, F_GETFL)); }

// Starts from the real calls and replaces only openat, fstat and pread. The faults touch opens
// that read the file's bytes and leave other opens alone.
const calls::Calls kFailingReads = [] {
  calls::Calls c = calls::Real();
  c.openat = [](int at, const char* p, int f, mode_t m) {
    if (ReadOnly(f) && readFault == ReadFault::OpenRefused) return errno = EACCES, -1;
    if (ReadOnly(f) && readFault == ReadFault::NoDescriptor) return errno = EMFILE, -1;
    return calls::Real().openat(at, p, f, m);
  };
  c.fstat = [](int fd, struct stat* st) {
    if (readFault == ReadFault::Status && ReadOnlyFd(fd)) return errno = EIO, -1;
    return calls::Real().fstat(fd, st);
  };
  c.pread = [](int fd, void* b, size_t n, off_t at) -> ssize_t {
    const bool fails = (readFault == ReadFault::ReadAtStart && readsDone == 0) ||
                       (readFault == ReadFault::ReadPartWay && readsDone == 1);
    ++readsDone;
    if (fails) return errno = EIO, -1;
    // Part of the file only, so that the read goes on.
    return calls::Real().pread(fd, b, std::min<size_t>(n, 100), at);
  };
  return c;
}();

// The lowest descriptor that is free: limiting the process to it leaves no descriptor.
int LowestFreeDescriptor() {
  const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ::close(fd);
  return fd;
}

using ScoreFileReads = ScoreFolder;

// Each case makes one read of a stored full table fail in its own way. The table must take nothing
// from it and report the failure. A later write must then leave the file untouched while the new
// entry stays in the shown rows. A successful read afterwards lets writing resume.
TEST_F(ScoreFileReads, AFileThatCouldNotBeReadIsNeverWrittenOverAndTheFailureIsReported) {
  const struct {
    const char* what;
    ReadFault fault;
  } cases[] = {
      {"opening it for reading is refused", ReadFault::OpenRefused},
      {"no descriptor left to read it", ReadFault::NoDescriptor},
      {"its status cannot be had", ReadFault::Status},
      {"its first read fails", ReadFault::ReadAtStart},
      {"a read fails part-way", ReadFault::ReadPartWay},
      {"the player's own file may be written but not read", ReadFault::NotReadable},
      {"no descriptor left, for real", ReadFault::NoDescriptorForReal},
  };
  const std::string stored = WrittenForm(TableOf(kFull));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = FileIn(NewFolder());
    WriteFile(file, stored);
    ScoreTable table;
    // Every entry made by this table is named bob, which it shows as BOB.
    table.GetUsername([](std::string_view) { return std::string("bob"); });
    std::optional<AsUnprivileged> player;
    if (c.fault == ReadFault::NotReadable) {
      ::chmod(file.c_str(), 0222);
      // Root could read a 0222 file anyway, so the read is made as another user.
      if (::geteuid() == 0) player.emplace(root_);
      if (player && !player->Ok()) GTEST_SKIP() << "cannot run as another user here";
    }

    ::testing::internal::CaptureStderr();
    if (c.fault == ReadFault::NoDescriptorForReal) {
      struct rlimit saved {};
      // The soft limit is lowered to the lowest free descriptor, so the read cannot open the file,
      // and it is restored straight afterwards.
      ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
      struct rlimit none = saved;
      const int lowest = LowestFreeDescriptor();
      ASSERT_GE(lowest, 0);
      none.rlim_cur = static_cast<rlim_t>(lowest);
      ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
      table.ReadScores(file.string());
      ::setrlimit(RLIMIT_NOFILE, &saved);
    } else if (c.fault == ReadFault::NotReadable) {
      table.ReadScores(file.string());
    } else {
      readFault = c.fault;
      readsDone = 0;
      // The failing reads are in place only around the read; the write further down uses the real
      // calls.
      calls::Current() = kFailingReads;
      table.ReadScores(file.string());
      calls::Current() = calls::Real();
    }
    const std::string readErrors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(readErrors.find("could not be read"), std::string::npos) << readErrors;
    EXPECT_EQ(Dump(table), "") << "nothing is taken from a read that failed";

    // The offer succeeds because the table is empty after the failed read.
    ASSERT_TRUE(table.OfferScore(5));
    ::testing::internal::CaptureStderr();
    table.WriteScores(file.string());
    const std::string writeErrors = ::testing::internal::GetCapturedStderr();
    // Switching back to root before the checks lets the 0222 file be read back.
    player.reset();
    EXPECT_NE(writeErrors.find("not written"), std::string::npos) << writeErrors;
    EXPECT_EQ(ReadFile(file), stored);
    EXPECT_TRUE(table.HoldsEntry()) << "the entry stays in the rows shown";
    EXPECT_EQ(Dump(table), "BOB=5");

    // A read that succeeds lifts the ban.
    ::chmod(file.c_str(), 0644);
    table.ReadScores(file.string());
    ASSERT_TRUE(table.OfferScore(500));
    table.WriteScores(file.string());
    // The table keeps 15 rows: BOB=500 takes the top, and kFull's last row, O=10, falls off the
    // end.
    EXPECT_EQ(Dump(ReadBack(file)), "BOB=500;" + kFull.substr(0, kFull.rfind(';')));
  }
}

// A missing file is an empty table and not a failed read: there is no message, and the first write
// creates the file.
TEST_F(ScoreFileReads, AMissingFileIsNoFailedRead) {
  const fs::path file = FileIn(NewFolder());
  ScoreTable table;
  table.GetUsername([](std::string_view) { return std::string("bob"); });
  ::testing::internal::CaptureStderr();
  table.ReadScores(file.string());
  ASSERT_TRUE(table.OfferScore(5));
  table.WriteScores(file.string());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(Dump(ReadBack(file)), "BOB=5");
}

TEST_F(ScoreFileFaults, AFailedFlushAfterAWriteInPlaceSaysTheTableIsInTheFile) {
  // A second name keeps the file in its place.
  const fs::path dir = NewFolder();
  // The hard link below gives the file a second name, so the write goes in place.
  const fs::path file = FileIn(dir);
  WriteFile(file, WrittenForm(TableOf(kFull)));
  fs::create_hard_link(file, dir / "other name");
  ::testing::internal::CaptureStderr();
  {
    calls::Calls failingFlush = calls::Real();
    // Only fsync fails, after the bytes have been written.
    failingFlush.fsync = [](int) { return errno = EIO, -1; };
    calls::Current() = failingFlush;
    TableOf(kFullWithALongName).WriteScores(file.string());
    calls::Current() = calls::Real();
  }
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadFile(file), WrittenForm(TableOf(kFullWithALongName)));
  // The second name seeing the same new text shows the write changed the file itself rather than
  // putting a new file under its name.
  EXPECT_EQ(ReadFile(dir / "other name"), ReadFile(file));
  EXPECT_NE(errors.find("in the file but may not have reached the disk"), std::string::npos) << errors;
  // The message must say the table is in the file; it must not claim the table was not written.
  EXPECT_EQ(errors.find("not written"), std::string::npos) << errors;
}

}  // namespace
}  // namespace zimo::test
