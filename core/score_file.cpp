#include "score_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

#include "score_file_calls.h"

namespace zimo {

namespace score_file_calls {

int LockRange(int fd, const struct flock* range) { return ::fcntl(fd, F_OFD_SETLK, range); }

namespace {

int RealOpenAt(int folder, const char* name, int flags, mode_t mode) { return ::openat(folder, name, flags, mode); }

const Calls kReal = {RealOpenAt, ::write, ::pwrite, ::pread, ::fchown, ::fchmod, ::fsync, ::close, ::renameat,
                     ::unlinkat, ::ftruncate, ::posix_fallocate, ::flock, ::fstat, ::flistxattr, ::fstatat,
                     ::readlinkat, LockRange};
Calls current = kReal;

}  // namespace

Calls& Current() { return current; }
const Calls& Real() { return kReal; }

}  // namespace score_file_calls

namespace {

using score_file_calls::Current;
using Outcome = ScoreFileRead::Outcome;
using Clock = std::chrono::steady_clock;

// The name the lock's holder gives its new table before the table takes the file's place; the
// next holder reuses it, so a write that dies half-way leaves nothing that piles up.
constexpr const char* kTemporarySuffix = ".new";
// As many links on one path as the system itself follows.
constexpr int kMaxLinks = 40;
// How many names a new file of its own tries before a write gives up.
constexpr int kTemporaryNames = 100;
constexpr auto kLockPoll = std::chrono::microseconds(500);
// Where the system makes its whole-file lock out of a range lock (NFS), the ScoreFileLock is a
// range lock too: it keeps every other copy's commit lock out, and its holder would wait for
// itself. The holder waits this long for its commit lock, then goes on under its own lock.
constexpr int kHolderCommitPatienceMs = 100;

// The lock that WriteScores uses: the one in place in this process, held or not.
ScoreFileLock* activeLock = nullptr;

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Reset(); }
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void Reset(int fd = -1) {
    if (fd_ >= 0) Current().close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// Where the score file is: its folder, held open, and its name in that folder.
struct Place {
  Fd folder;
  std::string name;
};

void Report(const std::string& path, const char* what, int error = 0) {
  if (error) std::fprintf(stderr, "zimo: %s: %s: %s\n", path.c_str(), what, std::strerror(error));
  else std::fprintf(stderr, "zimo: %s: %s\n", path.c_str(), what);
}

// `error` 0 when the reason is in `step` alone.
void ReportUnwritten(const std::string& path, const char* step, int error) {
  if (error)
    std::fprintf(stderr, "zimo: the high scores were not written to %s: %s: %s\n", path.c_str(), step,
                 std::strerror(error));
  else std::fprintf(stderr, "zimo: the high scores were not written to %s: %s\n", path.c_str(), step);
}

bool IsRefusal(int error) { return error == EACCES || error == EPERM; }

// What opening the file to append says when the file may not be written, or is missing and
// cannot be created: such a file is not read either. Anything else is a failure to report.
bool MayNotBeWritten(int error) {
  switch (error) {
    case EACCES: case EPERM: case EROFS: case ETXTBSY: case EISDIR: case ENXIO: case ENOENT:
    case ENOTDIR: case ELOOP: case ENAMETOOLONG: case ENOSPC: case EDQUOT: case EINVAL: case EAGAIN:
      return true;
    default:
      return false;
  }
}

bool TrustedLinkOwner(uid_t owner) { return owner == ::geteuid() || owner == 0; }

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Never follows a link at the name itself: the walk has followed every link it allows.
int OpenAt(int folder, const char* name, int flags, mode_t mode = 0) {
  int fd;
  do fd = Current().openat(folder, name, flags | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

int OpenIn(const Place& place, int flags, mode_t mode = 0) {
  return OpenAt(place.folder.get(), place.name.c_str(), flags, mode);
}

// Pushes the parts of a path on a stack whose top is the first part.
void PushParts(std::vector<std::string>& parts, std::string_view path) {
  std::vector<std::string> ahead;
  for (size_t begin = 0; begin < path.size();) {
    size_t end = std::min(path.find('/', begin), path.size());
    if (end > begin) ahead.emplace_back(path.substr(begin, end - begin));
    begin = end + 1;
  }
  parts.insert(parts.end(), ahead.rbegin(), ahead.rend());
}

// The text of the link open on `link`.
bool LinkTarget(int link, std::string& target) {
  target.assign(256, '\0');
  for (;;) {
    const ssize_t n = Current().readlinkat(link, "", target.data(), target.size());
    if (n < 0) return false;
    if (static_cast<size_t>(n) < target.size()) {
      target.resize(static_cast<size_t>(n));
      return true;
    }
    target.resize(target.size() * 2);
  }
}

// Walks the path one part at a time, each part looked up in the folder opened before it, every
// link under the link rule, and ends holding the folder of the file (which may not exist yet).
// A link is opened itself before its owner and its text are read, so that both come from one
// link. False with errno set: EACCES for a link of another user, ELOOP for too many links, or
// what looking up a part gave.
bool Walk(const std::string& path, Place& place) {
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  Fd folder(OpenAt(AT_FDCWD, path[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY));
  if (!folder.ok()) return false;
  std::vector<std::string> parts;
  PushParts(parts, path);
  int links = 0;
  while (!parts.empty()) {
    std::string part = std::move(parts.back());
    parts.pop_back();
    const bool last = parts.empty();
    Fd at(OpenAt(folder.get(), part.c_str(), O_PATH));
    struct stat st {};
    if (!at.ok() || Current().fstat(at.get(), &st) != 0) {
      // The file itself may be missing: opening it creates it.
      if (!last || errno != ENOENT) return false;
    } else if (S_ISLNK(st.st_mode)) {
      if (!TrustedLinkOwner(st.st_uid)) {
        errno = EACCES;
        return false;
      }
      if (++links > kMaxLinks) {
        errno = ELOOP;
        return false;
      }
      std::string target;
      if (!LinkTarget(at.get(), target)) return false;
      if (target.empty()) {
        errno = ENOENT;
        return false;
      }
      if (target[0] == '/') {
        folder.Reset(OpenAt(AT_FDCWD, "/", O_PATH | O_DIRECTORY));
        if (!folder.ok()) return false;
      }
      PushParts(parts, target);
      continue;
    } else if (!last) {
      folder.Reset(at.release());
      continue;
    }
    place.folder.Reset(folder.release());
    place.name = std::move(part);
    return true;
  }
  // Nothing but folders: the root folder, or a path that ends in a link to one.
  errno = EISDIR;
  return false;
}

// True when the name in the folder is the file `file` describes.
bool NamesFile(const Place& place, const struct stat& file) {
  struct stat st {};
  return Current().fstatat(place.folder.get(), place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
         SameFile(st, file);
}

// Opening to append is the test of "may be written" and creates a missing file empty.
// Non-blocking, so that a pipe in the file's place cannot stall the program.
int OpenToAppend(const Place& place) { return OpenIn(place, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK, 0666); }

// The start of an open file, up to kMaxScoreFileBytes; `whole` when its end came first. False,
// with errno set, when a read failed, at the start or part-way.
bool ReadPrefix(int fd, std::string& data, bool& whole) {
  data.clear();
  whole = false;
  char buffer[64 * 1024];
  while (data.size() < kMaxScoreFileBytes) {
    const size_t want = std::min(sizeof buffer, kMaxScoreFileBytes - data.size());
    const ssize_t n = Current().pread(fd, buffer, want, static_cast<off_t>(data.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      whole = true;
      break;
    }
    data.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

// Reads the score file for ReadScoreFile, saying what came of it.
Outcome ReadInto(const std::string& path, std::string& bytes, bool& whole) {
  auto failed = [&](int error) {
    Report(path, "the high scores could not be read, and the file will not be written over", error);
    return Outcome::Failed;
  };
  Place place;
  if (!Walk(path, place)) return MayNotBeWritten(errno) ? Outcome::NotWritable : failed(errno);
  {
    Fd append(OpenToAppend(place));
    struct stat st {};
    if (!append.ok()) return MayNotBeWritten(errno) ? Outcome::NotWritable : failed(errno);
    if (Current().fstat(append.get(), &st) != 0) return failed(errno);
    if (!S_ISREG(st.st_mode)) return Outcome::NotWritable;
  }
  Fd in(OpenIn(place, O_RDONLY | O_NONBLOCK));
  struct stat st {};
  if (!in.ok()) {
    // Removed since it was created or found: as a missing file, nothing to read.
    if (errno != ENOENT) return failed(errno);
    bytes.clear();
    whole = true;
    return Outcome::Read;
  }
  if (Current().fstat(in.get(), &st) != 0) return failed(errno);
  if (!S_ISREG(st.st_mode)) return Outcome::NotWritable;
  if (!ReadPrefix(in.get(), bytes, whole)) return failed(errno);
  return Outcome::Read;
}

enum class Check { Same, Changed, Failed };

// Whether the name still names `file` and the file still holds what the table read of it (when
// it read it). `readable`, when given, is open on the file for reading; `error` tells why a
// check failed.
Check StillAsRead(const Place& place, const struct stat& file, const ScoreFileRead* read, int readable, int& error) {
  if (!NamesFile(place, file)) return Check::Changed;
  if (!read) return Check::Same;
  Fd own(readable < 0 ? OpenIn(place, O_RDONLY | O_NONBLOCK) : -1);
  if (readable < 0) {
    struct stat st {};
    if (!own.ok()) {
      error = errno;
      return error == ENOENT ? Check::Changed : Check::Failed;
    }
    if (Current().fstat(own.get(), &st) != 0) {
      error = errno;
      return Check::Failed;
    }
    if (!SameFile(st, file)) return Check::Changed;
    readable = own.get();
  }
  std::string bytes;
  bool whole = false;
  if (!ReadPrefix(readable, bytes, whole)) {
    error = errno;
    return Check::Failed;
  }
  return bytes == read->bytes && whole == read->whole ? Check::Same : Check::Changed;
}

// A short lock on the file's range around the last check and the replace, apart from the
// ScoreFileLock (a local file system keeps the two kinds apart): copies of the game that gave up
// waiting for a slow holder of that lock still replace the file one at a time, each after
// checking what the one before it left. Held for no more than a check and a rename, or a write
// in place, so it is rarely waited for.
class CommitLock {
 public:
  CommitLock(int fd, bool holder) : fd_(fd) {
    const int patienceMs = holder ? kHolderCommitPatienceMs : kScoreLockPatienceMs;
    const Clock::time_point giveUp = Clock::now() + std::chrono::milliseconds(patienceMs);
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    int result;
    while ((result = Current().lockRange(fd_, &range)) != 0 &&
           (errno == EAGAIN || errno == EACCES || errno == EINTR) && Clock::now() < giveUp)
      std::this_thread::sleep_for(kLockPoll);
    locked_ = result == 0;
    error_ = locked_ ? 0 : errno;
  }
  ~CommitLock() { Release(); }
  CommitLock(const CommitLock&) = delete;
  CommitLock& operator=(const CommitLock&) = delete;

  bool Locked() const { return locked_; }
  // Why it could not be had.
  int Error() const { return error_; }

  void Release() {
    if (!locked_) return;
    struct flock range {};
    range.l_type = F_UNLCK;
    range.l_whence = SEEK_SET;
    Current().lockRange(fd_, &range);
    locked_ = false;
  }

 private:
  int fd_;
  bool locked_ = false;
  int error_ = 0;
};

// A copy that holds neither lock writes nothing: another copy may be half-way through a write
// that it would build on or undo.
void ReportBusy(const std::string& path, const CommitLock& commit) {
  const int error = commit.Error();
  if (error == EAGAIN || error == EACCES || error == EINTR)
    ReportUnwritten(path, "the file was busy: another copy of the game keeps it locked", 0);
  else ReportUnwritten(path, "the file was busy: it could not be locked", error);
}

// True when the file carries extended attributes (an access control list among them), which a
// new file would not carry over, or when that cannot be told.
bool HasAttributes(int fd) {
  const ssize_t n = Current().flistxattr(fd, nullptr, 0);
  if (n >= 0) return n > 0;
  return errno != ENOTSUP;
}

// False with errno set when the bytes could not all be written; a write that takes nothing
// counts as a full disk.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = Current().write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool WriteAllAt(int fd, std::string_view bytes, off_t offset) {
  while (!bytes.empty()) {
    ssize_t n = Current().pwrite(fd, bytes.data(), bytes.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
    offset += n;
  }
  return true;
}

bool ReadAllAt(int fd, std::string& bytes, off_t offset) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = Current().pread(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;  // the file shrank under us
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

enum class Written { Done, Failed, Changed };

// Overwrites the file in its place, for folders that take no new file and files whose owner,
// attributes or other names a new file could not keep. The room for the new table is reserved
// before the first byte changes, and a write that fails all the same puts the old bytes back,
// so the file ends up holding the old table or the new one.
Written WriteInPlace(const std::string& path, const Place& place, const struct stat& file, const std::string& text,
                     const ScoreFileRead* read, const ScoreFileLock& lock) {
  auto unwritten = [&](const char* step, int error) {
    ReportUnwritten(path, step, error);
    return Written::Failed;
  };
  Fd fd(OpenIn(place, O_RDWR | O_NONBLOCK));
  struct stat st {};
  if (!fd.ok()) return unwritten("opening it to rewrite in place", errno);
  if (Current().fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
    return unwritten("opening it to rewrite in place", ESTALE);
  if (!SameFile(st, file)) return Written::Changed;

  const bool holder = lock.IsOn(file);
  CommitLock commit(fd.get(), holder);
  if (!holder && !commit.Locked()) {
    ReportBusy(path, commit);
    return Written::Failed;
  }
  int error = 0;
  switch (StillAsRead(place, file, read, fd.get(), error)) {
    case Check::Same: break;
    case Check::Changed: return Written::Changed;
    case Check::Failed: return unwritten("checking it before rewriting it", error);
  }
  if (Current().fstat(fd.get(), &st) != 0) return unwritten("checking it before rewriting it", errno);
  const off_t oldSize = st.st_size;
  const off_t newSize = static_cast<off_t>(text.size());
  std::string kept(static_cast<size_t>(std::min(oldSize, newSize)), '\0');
  if (!ReadAllAt(fd.get(), kept, 0)) return unwritten("keeping the old table", errno);

  if (int failure = Current().posix_fallocate(fd.get(), 0, std::max(oldSize, newSize))) {
    // A failed reservation may still have grown the file; the old table itself is untouched.
    struct stat now {};
    if (Current().fstat(fd.get(), &now) == 0 && now.st_size != oldSize) Current().ftruncate(fd.get(), oldSize);
    return unwritten("reserving room", failure);
  }
  if (!WriteAllAt(fd.get(), text, 0) || Current().ftruncate(fd.get(), newSize) != 0) {
    const int failure = errno;
    const bool restored = WriteAllAt(fd.get(), kept, 0) && Current().ftruncate(fd.get(), oldSize) == 0;
    return unwritten(
        restored ? "rewriting in place; the old table is kept" : "rewriting in place; the file may be damaged", failure);
  }
  commit.Release();
  if (Current().fsync(fd.get()) != 0)
    Report(path, "the new high scores are in the file but may not have reached the disk yet", errno);
  return Written::Done;
}

enum class Replaced { Done, Failed, Refused, Changed };

// A new file for the table beside the old one. The holder of the lock on the file gives it
// always the same name, so that one left behind by a write that died is taken over; anyone
// else may meet the holder using that name, and the new file gets a name of its own.
int CreateTemporary(const Place& place, bool holder, std::string& name) {
  const int folder = place.folder.get();
  if (holder) {
    name = place.name + kTemporarySuffix;
    Current().unlinkat(folder, name.c_str(), 0);
    const int fd = OpenAt(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    // Left by another user in a folder where only its owner may remove it.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < kTemporaryNames; ++attempt) {
    name = place.name + '.';
    for (int i = 0; i < 6; ++i) name += kLetters[::arc4random_uniform(sizeof kLetters - 1)];
    const int fd = OpenAt(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// True when the name in the folder still names the file open on fd.
bool StillNamed(int folder, const std::string& name, int fd) {
  struct stat mine {}, named {};
  return Current().fstat(fd, &mine) == 0 &&
         Current().fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(mine, named);
}

// Writes the table to a new file with the old file's owner, group and mode, and puts it in the
// old file's place in one step, while the old file still holds what the table read. Refused
// when the folder takes no new file, or the new file could not be given the old one's owner or
// would carry attributes that the old one lacks: the caller then writes in place. `fileFd` is
// open on the old file for writing.
Replaced ReplaceFile(const std::string& path, const Place& place, int fileFd, const struct stat& file,
                     const std::string& text, const ScoreFileLock& lock, const ScoreFileRead* read, int& lockFd) {
  const int folder = place.folder.get();
  // The fixed name is the holder's: its lock is on the file that the name gives now.
  const bool holder = lock.IsOn(file) && NamesFile(place, file);
  std::string temporary;
  Fd out(CreateTemporary(place, holder, temporary));
  if (!out.ok()) {
    if (IsRefusal(errno)) return Replaced::Refused;
    ReportUnwritten(path, "creating the new file", errno);
    return Replaced::Failed;
  }
  // Removes the new file; under the fixed name only while the name is still this write's.
  auto discard = [&] {
    const bool ours = !holder || StillNamed(folder, temporary, out.get());
    out.Reset();
    if (ours) Current().unlinkat(folder, temporary.c_str(), 0);
  };
  // A refusal to give the new file the old one's owner or place asks for the write in place;
  // any other failure leaves the old file as it is.
  auto giveUp = [&](const char* step, int error, bool refusalMayFallBack) {
    discard();
    if (refusalMayFallBack && IsRefusal(error)) return Replaced::Refused;
    ReportUnwritten(path, step, error);
    return Replaced::Failed;
  };
  // The owner first: changing it may clear the mode's set-id bits.
  if (Current().fchown(out.get(), file.st_uid, file.st_gid) != 0) return giveUp("giving it the owner", errno, true);
  if (Current().fchmod(out.get(), file.st_mode & 07777) != 0) return giveUp("giving it the mode", errno, true);
  // A folder's default access control list gives every new file one.
  if (HasAttributes(out.get())) return giveUp("giving it the attributes", EPERM, true);
  if (!WriteAll(out.get(), text)) return giveUp("writing", errno, false);
  if (Current().fsync(out.get()) != 0) return giveUp("flushing it to the disk", errno, false);

  CommitLock commit(fileFd, holder);
  if (!holder && !commit.Locked()) {
    discard();
    ReportBusy(path, commit);
    return Replaced::Failed;
  }
  int error = 0;
  switch (StillAsRead(place, file, read, -1, error)) {
    case Check::Same: break;
    case Check::Changed: discard(); return Replaced::Changed;
    case Check::Failed: return giveUp("checking it before replacing it", error, false);
  }
  // Taken over by a copy of the game that took itself for the holder: that copy's table.
  if (holder && !StillNamed(folder, temporary, out.get())) {
    discard();
    return Replaced::Changed;
  }
  // The lock moves with the table: whoever waits on the old file finds the new one held.
  const bool lockMoves = holder && Current().flock(out.get(), LOCK_EX | LOCK_NB) == 0;
  // In a sticky folder only the file's owner may replace it.
  if (Current().renameat(folder, temporary.c_str(), folder, place.name.c_str()) != 0)
    return giveUp("putting it in place", errno, true);
  if (lockMoves) lockFd = out.release();
  return Replaced::Done;
}

}  // namespace

ScoreFileRead ReadScoreFile(const std::string& path) {
  ScoreFileRead read;
  read.path = path;
  read.outcome = ReadInto(path, read.bytes, read.whole);
  return read;
}

ScoreFileWriter::ScoreFileWriter(std::string path) : path_(std::move(path)) {
  lock_ = activeLock && activeLock->path_ == path_ ? activeLock : &own_.emplace(path_);
}

void ScoreFileWriter::SayUnwritten(const char* why) const { ReportUnwritten(path_, why, 0); }
void ScoreFileWriter::Say(const char* what) const { Report(path_, what); }

bool ScoreFileWriter::Write(const std::string& text, const ScoreFileRead& last) {
  const std::string& path = path_;
  ScoreFileLock& lock = *lock_;
  lock.Follow();
  auto unwritten = [&](const char* step, int error) {
    ReportUnwritten(path, step, error);
    return true;
  };
  const ScoreFileRead* read = last.path == path && last.outcome != Outcome::None ? &last : nullptr;
  if (read && read->outcome == Outcome::Failed)
    return unwritten("its last read failed, and the rows it holds would be lost", 0);
  // From here on every step is made in this folder, by the file's name.
  Place place;
  if (!Walk(path, place)) return unwritten("finding the file", errno);
  Fd file(OpenToAppend(place));
  struct stat st {};
  if (!file.ok() || Current().fstat(file.get(), &st) != 0) return unwritten("opening it", errno);
  if (!S_ISREG(st.st_mode)) return unwritten("not a regular file", EINVAL);
  // Nothing was read of a file that could not be written then: it is read before it is written over.
  if (read && read->outcome == Outcome::NotWritable) return false;

  // A new file would lose the file's other names and its extended attributes.
  if (st.st_nlink > 1 || HasAttributes(file.get()))
    return WriteInPlace(path, place, st, text, read, lock) != Written::Changed;
  int movedLock = -1;
  switch (ReplaceFile(path, place, file.get(), st, text, lock, read, movedLock)) {
    case Replaced::Done:
      if (movedLock >= 0) {
        Current().close(lock.fd_);
        lock.fd_ = movedLock;
      }
      return true;
    case Replaced::Failed:
      return true;
    case Replaced::Changed:
      return false;
    case Replaced::Refused:
      break;
  }
  return WriteInPlace(path, place, st, text, read, lock) != Written::Changed;
}

ScoreFileLock::ScoreFileLock(std::string path, int patienceMs) : path_(std::move(path)), patienceMs_(patienceMs) {
  if (activeLock) return;
  activeLock = this;
  Take();
}

void ScoreFileLock::Take() {
  const Clock::time_point giveUp = Clock::now() + std::chrono::milliseconds(patienceMs_);
  for (;;) {
    Place place;
    Fd fd(Walk(path_, place) ? OpenToAppend(place) : -1);
    struct stat st {};
    // Nothing that could be read or written: reading and writing find that out themselves.
    if (!fd.ok() || Current().fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    int result;
    while ((result = Current().flock(fd.get(), LOCK_EX | LOCK_NB)) != 0 && (errno == EWOULDBLOCK || errno == EINTR) &&
           Clock::now() < giveUp)
      std::this_thread::sleep_for(kLockPoll);
    if (result != 0) {
      if (errno == EWOULDBLOCK) Report(path_, "another copy of the game keeps the high scores locked; going on without the lock");
      else Report(path_, "cannot lock the high scores; going on without the lock", errno);
      return;
    }
    // A write that finished while this one waited has put a new file in the old one's place.
    if (NamesFile(place, st)) {
      fd_ = fd.release();
      return;
    }
    if (Clock::now() >= giveUp) {
      Report(path_, "the high scores keep changing; going on without the lock");
      return;
    }
  }
}

bool ScoreFileLock::IsOn(const struct stat& file) const {
  struct stat st {};
  return fd_ >= 0 && Current().fstat(fd_, &st) == 0 && SameFile(st, file);
}

void ScoreFileLock::Follow() {
  struct stat st {};
  Place place;
  if (fd_ < 0 || (Current().fstat(fd_, &st) == 0 && Walk(path_, place) && NamesFile(place, st))) return;
  Release();
  Take();
}

ScoreFileLock::~ScoreFileLock() {
  Release();
  if (activeLock == this) activeLock = nullptr;
}

void ScoreFileLock::Release() {
  if (fd_ < 0) return;
  Current().close(fd_);
  fd_ = -1;
}

}  // namespace zimo
