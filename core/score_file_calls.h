#pragma once
// The system calls through which the score file is found, read, locked and written. The game
// always uses the real ones; tests replace some of them to make one call fail, to cut a write
// short or to stop it half-way, and put the real ones back afterwards.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace zimo::score_file_calls {

// A lock on a range of an open file (F_OFD_SETLK), taken or let go without waiting.
int LockRange(int fd, const struct flock* range);

struct Calls {
  int (*openat)(int folder, const char* name, int flags, mode_t mode);
  ssize_t (*write)(int fd, const void* bytes, size_t count);
  ssize_t (*pwrite)(int fd, const void* bytes, size_t count, off_t offset);
  ssize_t (*pread)(int fd, void* bytes, size_t count, off_t offset);
  int (*fchown)(int fd, uid_t owner, gid_t group);
  int (*fchmod)(int fd, mode_t mode);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*renameat)(int fromFolder, const char* from, int toFolder, const char* to);
  int (*unlinkat)(int folder, const char* name, int flags);
  int (*ftruncate)(int fd, off_t size);
  int (*posix_fallocate)(int fd, off_t offset, off_t size);  // an error number, 0 on success
  int (*flock)(int fd, int operation);
  // Later additions start as the real calls, so that a replacement set need not name them.
  int (*fstat)(int fd, struct stat* status) = ::fstat;
  ssize_t (*flistxattr)(int fd, char* names, size_t size) = ::flistxattr;
  int (*fstatat)(int folder, const char* name, struct stat* status, int flags) = ::fstatat;
  ssize_t (*readlinkat)(int fd, const char* name, char* target, size_t size) = ::readlinkat;
  int (*lockRange)(int fd, const struct flock* range) = LockRange;
};

// The calls in use.
Calls& Current();
// The system's own calls.
const Calls& Real();

}  // namespace zimo::score_file_calls
