// The host calls that read or change the disk (and the terminal's modes), each as
// the C library has it, but failing on demand for tests (fault_injection.h). Every
// call of this kind in the platform and in the code that copies files goes
// through these, never straight to the C library, so that a test can fail any
// step of it.
#pragma once

#include <dirent.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

struct pollfd;
struct stat;
struct statfs;
struct statvfs;
struct termios;
struct timespec;

namespace host {

int Open(const char* path, int flags, mode_t mode = 0);
int OpenAt(int directory, const char* path, int flags, mode_t mode = 0);
int MakeTemporary(char* pattern, int flags);  // mkostemp
ssize_t Read(int fd, void* buffer, std::size_t count);
ssize_t Write(int fd, const void* buffer, std::size_t count);
// The descriptor is released even when this fails, as Linux does.
int Close(int fd);
int Fsync(int fd);
int Fdatasync(int fd);

int Rename(const char* from, const char* to);
// renameat2: `flags` as RENAME_NOREPLACE.
int RenameAt(int fromDirectory, const char* from, int toDirectory, const char* to, unsigned flags = 0);
int LinkAt(int fromDirectory, const char* from, int toDirectory, const char* to, int flags);
int Unlink(const char* path);
int UnlinkAt(int directory, const char* path, int flags);
int Mkdir(const char* path, mode_t mode);
int MkdirAt(int directory, const char* path, mode_t mode);
int Rmdir(const char* path);
// unlinkat with AT_REMOVEDIR: counts as Rmdir.
int RmdirAt(int directory, const char* name);

int SetXattr(const char* path, const char* name, const void* value, std::size_t size, int flags);
int FSetXattr(int fd, const char* name, const void* value, std::size_t size, int flags);
int RemoveXattr(const char* path, const char* name);
int FRemoveXattr(int fd, const char* name);
ssize_t GetXattr(const char* path, const char* name, void* value, std::size_t size);
ssize_t FGetXattr(int fd, const char* name, void* value, std::size_t size);
// The attribute `name` of the entry `path` in `directory`, following a link (as
// GetXattr does), without walking the directory's own path again: one lookup of
// the entry instead of one of each folder above it. Counts as GetXattr. Fails
// with ENOSYS on a host without getxattrat (Linux before 6.13): GetXattr is the
// way there.
ssize_t GetXattrAt(int directory, const char* path, const char* name, void* value, std::size_t size);
// Tests: GetXattrAt answers as on a host without getxattrat (`on`), or as the
// host does again.
void UseGetXattrAtFallback(bool on);

int Chmod(const char* path, mode_t mode);
int FChmod(int fd, mode_t mode);
int FChown(int fd, uid_t owner, gid_t group);
int UtimensAt(int directory, const char* path, const struct timespec times[2], int flags);
int Futimens(int fd, const struct timespec times[2]);
int Ftruncate(int fd, off_t length);
int Fallocate(int fd, int mode, off_t offset, off_t length);
off_t Lseek(int fd, off_t offset, int whence);

// The host's own copy of data between two files, from and to the descriptors'
// positions (moving both on): copy_file_range, which shares the blocks (a reflink)
// where the file system can.
ssize_t CopyFileRange(int from, int to, std::size_t count);

int Stat(const char* path, struct stat* st);
int Lstat(const char* path, struct stat* st);
int Fstat(int fd, struct stat* st);
int FstatAt(int directory, const char* path, struct stat* st, int flags);
int StatVfs(const char* path, struct statvfs* fs);
// The inode flags of an open file or directory (ioctl FS_IOC_GETFLAGS: FS_APPEND_FL,
// FS_IMMUTABLE_FL, ...): counts as Stat.
int GetInodeFlags(int fd, int* flags);
int StatFs(const char* path, struct statfs* fs);  // counted as FreeSpace, its twin
int FStatFs(int fd, struct statfs* fs);            // the same
// Whether `path` (not followed when it is a link) is the root of a mount. A bind
// mount of a folder of the same file system has its parent's device, so only the
// host can tell. A host that cannot say gives false; a failure to look gives true,
// so that a walk leaves alone what it could not make sure of.
bool IsMountRoot(const char* path);
// The same for the entry `name` of the open directory `directory`.
bool IsMountRootAt(int directory, const char* name);
// FstatAt with AT_SYMLINK_NOFOLLOW that also tells, in the same call, whether the
// entry is the root of a mount, as IsMountRootAt would (false where the host cannot
// say): one question to the host for what a walk must know of each entry. Counts as
// Stat.
int FstatAtNoFollowWithMountRoot(int directory, const char* name, struct stat* st, bool* mountRoot);
char* RealPath(const char* path, char* resolved);

// Directories are opened only to be read: their opens and closes count as
// ListDirectory, so that Open and Close count the files alone. FdOpenDir takes
// the descriptor over when it succeeds; the closes release it even when they fail.
int OpenDirectory(const char* path);
// The subdirectory `name` of the open directory `directory`, never through a
// symbolic link (O_NOFOLLOW): fails with ELOOP or ENOTDIR when `name` is none.
int OpenDirectoryAt(int directory, const char* name);
int CloseDirectory(int fd);
DIR* FdOpenDir(int fd);
dirent* ReadDir(DIR* dir);
int CloseDir(DIR* dir);
// The next entries of the open directory `fd` as the host packs them (getdents64,
// struct dirent64 records): bytes filled, 0 at its end, -1 on failure. The
// descriptor stays the caller's, so a directory held for other calls is read
// through it without a second open. Counts as ListDirectory.
ssize_t ReadDirectoryEntries(int fd, void* buffer, std::size_t size);

// The host's change notification (inotify): the instance, its watches, and the
// reads of its queued events (non-blocking: -1 with EAGAIN when none waits).
int WatchInit(int flags);
int AddWatch(int watchFd, const char* path, std::uint32_t mask);
int RemoveWatch(int watchFd, int wd);
ssize_t ReadWatchEvents(int watchFd, void* buffer, std::size_t size);
// poll with no wait, counted as Watch: whether events are queued, or the mount
// table (an open /proc/self/mountinfo) changed.
int PollNow(struct pollfd* fds, unsigned long count);

// Counts the calls above that may have changed a directory or an entry's status
// (creating opens, renames, links, removals, new directories, mode changes), made
// or merely tried: kept listings are dropped whenever it moves.
std::uint64_t DiskChanges();

// tcsetattr
int SetTerminalModes(int fd, int action, const struct termios* modes);

}  // namespace host
