// A slow drive: a FUSE file system that passes every operation on to a folder of
// the host and sleeps a fixed delay before each, as a drive on the far side of a
// slow link answers. The kernel's own caches of names and statuses keep their
// usual FUSE lifetimes (one second), so what reaches the layer, and waits, is what
// a program asks of a real FUSE or network drive.
//
//   slow_drive_layer FOLDER MOUNTPOINT DELAY_MS
//
// stays in the foreground until the mount point is unmounted (libfuse 3.14 warns
// of an invalid number of threads at its start: its own default, harmless).
// SIGUSR1 makes it write one line to its standard output: the operations it has
// served so far, in all and by kind ("ops 123 GetAttr=40 ReadDir=3 ...").
#define FUSE_USE_VERSION 31

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

std::string Folder;
long DelayNanoseconds = 20'000'000;

// The operations served, by kind (the name of the function that serves it).
struct Served {
  const char* kind;
  long count;
};
constexpr int KindsMax = 48;
Served Kinds[KindsMax];
int KindsUsed = 0;
std::mutex KindsLock;

void Note(const char* kind) {
  std::lock_guard<std::mutex> hold(KindsLock);
  for (int i = 0; i < KindsUsed; ++i) {
    if (Kinds[i].kind == kind) {
      ++Kinds[i].count;
      return;
    }
  }
  if (KindsUsed < KindsMax) Kinds[KindsUsed++] = {kind, 1};
}

void ReportOnSignal() {
  sigset_t wanted;
  sigemptyset(&wanted);
  sigaddset(&wanted, SIGUSR1);
  for (;;) {
    int signal = 0;
    if (sigwait(&wanted, &signal) != 0) continue;
    std::string line;
    long total = 0;
    {
      std::lock_guard<std::mutex> hold(KindsLock);
      for (int i = 0; i < KindsUsed; ++i) {
        total += Kinds[i].count;
        line += " " + std::string(Kinds[i].kind) + "=" + std::to_string(Kinds[i].count);
      }
    }
    std::printf("ops %ld%s\n", total, line.c_str());
    std::fflush(stdout);
  }
}

// Every operation waits, as over a slow link, before it is done.
#define Pause() Wait(__func__)

void Wait(const char* kind) {
  Note(kind);
  struct timespec rest {DelayNanoseconds / 1'000'000'000, DelayNanoseconds % 1'000'000'000};
  while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
  }
}

std::string Host(const char* path) { return Folder + path; }

int Result(int r) { return r < 0 ? -errno : r; }

void* Init(struct fuse_conn_info*, struct fuse_config* cfg) {
  // The folder's own inode numbers: programs tell files apart by them.
  cfg->use_ino = 1;
  cfg->readdir_ino = 1;
  return nullptr;
}

int GetAttr(const char* path, struct stat* st, struct fuse_file_info* fi) {
  Pause();
  if (fi != nullptr) return Result(fstat(static_cast<int>(fi->fh), st));
  return Result(lstat(Host(path).c_str(), st));
}

int Access(const char* path, int mask) {
  Pause();
  return Result(access(Host(path).c_str(), mask));
}

int ReadLink(const char* path, char* buffer, size_t size) {
  Pause();
  ssize_t got = readlink(Host(path).c_str(), buffer, size - 1);
  if (got < 0) return -errno;
  buffer[got] = '\0';
  return 0;
}

int OpenDir(const char* path, struct fuse_file_info* fi) {
  Pause();
  DIR* dir = opendir(Host(path).c_str());
  if (dir == nullptr) return -errno;
  fi->fh = reinterpret_cast<uint64_t>(dir);
  return 0;
}

int ReadDir(const char*, void* buffer, fuse_fill_dir_t fill, off_t offset, struct fuse_file_info* fi,
            enum fuse_readdir_flags flags) {
  Pause();
  DIR* dir = reinterpret_cast<DIR*>(fi->fh);
  if (offset != telldir(dir)) seekdir(dir, offset);
  bool plus = (flags & FUSE_READDIR_PLUS) != 0;
  for (;;) {
    errno = 0;
    struct dirent* entry = readdir(dir);
    if (entry == nullptr) return errno != 0 ? -errno : 0;
    struct stat st {};
    fuse_fill_dir_flags kind = static_cast<fuse_fill_dir_flags>(0);
    if (plus && fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      kind = FUSE_FILL_DIR_PLUS;
    } else {
      st.st_ino = entry->d_ino;
      st.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
    }
    off_t next = telldir(dir);
    // Full: the entry that did not fit starts the next reply, whose offset is the
    // one after the last entry given.
    if (fill(buffer, entry->d_name, &st, next, kind) != 0) return 0;
  }
}

int ReleaseDir(const char*, struct fuse_file_info* fi) {
  Pause();
  closedir(reinterpret_cast<DIR*>(fi->fh));
  return 0;
}

int MakeNode(const char* path, mode_t mode, dev_t device) {
  Pause();
  return Result(mknod(Host(path).c_str(), mode, device));
}

int MakeDirectory(const char* path, mode_t mode) {
  Pause();
  return Result(mkdir(Host(path).c_str(), mode));
}

int Unlink(const char* path) {
  Pause();
  return Result(unlink(Host(path).c_str()));
}

int RemoveDirectory(const char* path) {
  Pause();
  return Result(rmdir(Host(path).c_str()));
}

int SymLink(const char* target, const char* path) {
  Pause();
  return Result(symlink(target, Host(path).c_str()));
}

int Rename(const char* from, const char* to, unsigned int flags) {
  Pause();
  return Result(renameat2(AT_FDCWD, Host(from).c_str(), AT_FDCWD, Host(to).c_str(), flags));
}

int Link(const char* from, const char* to) {
  Pause();
  return Result(link(Host(from).c_str(), Host(to).c_str()));
}

int ChangeMode(const char* path, mode_t mode, struct fuse_file_info* fi) {
  Pause();
  if (fi != nullptr) return Result(fchmod(static_cast<int>(fi->fh), mode));
  return Result(chmod(Host(path).c_str(), mode));
}

int ChangeOwner(const char* path, uid_t uid, gid_t gid, struct fuse_file_info* fi) {
  Pause();
  if (fi != nullptr) return Result(fchown(static_cast<int>(fi->fh), uid, gid));
  return Result(lchown(Host(path).c_str(), uid, gid));
}

int Truncate(const char* path, off_t size, struct fuse_file_info* fi) {
  Pause();
  if (fi != nullptr) return Result(ftruncate(static_cast<int>(fi->fh), size));
  return Result(truncate(Host(path).c_str(), size));
}

int SetTimes(const char* path, const struct timespec times[2], struct fuse_file_info* fi) {
  Pause();
  if (fi != nullptr) return Result(futimens(static_cast<int>(fi->fh), times));
  return Result(utimensat(AT_FDCWD, Host(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

int Create(const char* path, mode_t mode, struct fuse_file_info* fi) {
  Pause();
  int fd = open(Host(path).c_str(), fi->flags, mode);
  if (fd < 0) return -errno;
  fi->fh = static_cast<uint64_t>(fd);
  return 0;
}

int Open(const char* path, struct fuse_file_info* fi) {
  Pause();
  int fd = open(Host(path).c_str(), fi->flags);
  if (fd < 0) return -errno;
  fi->fh = static_cast<uint64_t>(fd);
  return 0;
}

int Read(const char*, char* buffer, size_t size, off_t offset, struct fuse_file_info* fi) {
  Pause();
  return Result(static_cast<int>(pread(static_cast<int>(fi->fh), buffer, size, offset)));
}

int Write(const char*, const char* buffer, size_t size, off_t offset, struct fuse_file_info* fi) {
  Pause();
  return Result(static_cast<int>(pwrite(static_cast<int>(fi->fh), buffer, size, offset)));
}

int StatFs(const char* path, struct statvfs* st) {
  Pause();
  return Result(statvfs(Host(path).c_str(), st));
}

int Flush(const char*, struct fuse_file_info*) {
  Pause();
  return 0;
}

int Release(const char*, struct fuse_file_info* fi) {
  Pause();
  close(static_cast<int>(fi->fh));
  return 0;
}

int Sync(const char*, int dataOnly, struct fuse_file_info* fi) {
  Pause();
  int fd = static_cast<int>(fi->fh);
  return Result(dataOnly != 0 ? fdatasync(fd) : fsync(fd));
}

int Allocate(const char*, int mode, off_t offset, off_t length, struct fuse_file_info* fi) {
  Pause();
  return Result(fallocate(static_cast<int>(fi->fh), mode, offset, length));
}

int SetXattr(const char* path, const char* name, const char* value, size_t size, int flags) {
  Pause();
  return Result(lsetxattr(Host(path).c_str(), name, value, size, flags));
}

int GetXattr(const char* path, const char* name, char* value, size_t size) {
  Pause();
  return Result(static_cast<int>(lgetxattr(Host(path).c_str(), name, value, size)));
}

int ListXattr(const char* path, char* list, size_t size) {
  Pause();
  return Result(static_cast<int>(llistxattr(Host(path).c_str(), list, size)));
}

int RemoveXattr(const char* path, const char* name) {
  Pause();
  return Result(lremovexattr(Host(path).c_str(), name));
}

ssize_t CopyRange(const char*, struct fuse_file_info* in, off_t offsetIn, const char*, struct fuse_file_info* out,
                  off_t offsetOut, size_t size, int flags) {
  Pause();
  ssize_t copied = copy_file_range(static_cast<int>(in->fh), &offsetIn, static_cast<int>(out->fh), &offsetOut,
                                   size, static_cast<unsigned>(flags));
  return copied < 0 ? -errno : copied;
}

off_t Seek(const char*, off_t offset, int whence, struct fuse_file_info* fi) {
  Pause();
  off_t at = lseek(static_cast<int>(fi->fh), offset, whence);
  return at < 0 ? -errno : at;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s FOLDER MOUNTPOINT DELAY_MS\n", argv[0]);
    return 2;
  }
  Folder = argv[1];
  DelayNanoseconds = std::atol(argv[3]) * 1'000'000L;
  struct fuse_operations ops {};
  ops.init = Init;
  ops.getattr = GetAttr;
  ops.access = Access;
  ops.readlink = ReadLink;
  ops.opendir = OpenDir;
  ops.readdir = ReadDir;
  ops.releasedir = ReleaseDir;
  ops.mknod = MakeNode;
  ops.mkdir = MakeDirectory;
  ops.unlink = Unlink;
  ops.rmdir = RemoveDirectory;
  ops.symlink = SymLink;
  ops.rename = Rename;
  ops.link = Link;
  ops.chmod = ChangeMode;
  ops.chown = ChangeOwner;
  ops.truncate = Truncate;
  ops.utimens = SetTimes;
  ops.create = Create;
  ops.open = Open;
  ops.read = Read;
  ops.write = Write;
  ops.statfs = StatFs;
  ops.flush = Flush;
  ops.release = Release;
  ops.fsync = Sync;
  ops.fallocate = Allocate;
  ops.setxattr = SetXattr;
  ops.getxattr = GetXattr;
  ops.listxattr = ListXattr;
  ops.removexattr = RemoveXattr;
  ops.copy_file_range = CopyRange;
  ops.lseek = Seek;
  // Blocked in every thread the library starts, so that only the reporter takes it.
  sigset_t report;
  sigemptyset(&report);
  sigaddset(&report, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &report, nullptr);
  std::thread(ReportOnSignal).detach();
  char program[] = "slow_drive_layer", foreground[] = "-f", option[] = "-o";
  char options[] = "default_permissions,fsname=slowdrive,subtype=slowdrive";
  char* args[] = {program, foreground, option, options, argv[2], nullptr};
  return fuse_main(5, args, &ops, nullptr);
}
