#pragma once
// The system calls through which the score file is read, locked and written. The game always
// uses the real ones; tests replace some of them to make one call fail or to cut a write short,
// and put the real ones back afterwards.
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>

namespace zimo::score_file_calls {

struct Calls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*mkostemp)(char* pattern, int flags);
  ssize_t (*write)(int fd, const void* bytes, size_t count);
  ssize_t (*pwrite)(int fd, const void* bytes, size_t count, off_t offset);
  ssize_t (*pread)(int fd, void* bytes, size_t count, off_t offset);
  int (*fchown)(int fd, uid_t owner, gid_t group);
  int (*fchmod)(int fd, mode_t mode);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);
  int (*ftruncate)(int fd, off_t size);
  int (*posix_fallocate)(int fd, off_t offset, off_t size);  // an error number, 0 on success
  int (*flock)(int fd, int operation);
  // Later additions start as the real calls, so that a replacement set need not name them.
  int (*fstat)(int fd, struct stat* status) = ::fstat;
  ssize_t (*flistxattr)(int fd, char* names, size_t size) = ::flistxattr;
};

// The calls in use.
Calls& Current();
// The system's own calls.
const Calls& Real();

}  // namespace zimo::score_file_calls
