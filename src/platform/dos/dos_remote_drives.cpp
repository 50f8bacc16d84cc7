#include "platform/dos/dos_remote_drives.h"

#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "platform/host/host_calls.h"

namespace dos {

namespace {

// The f_type values of the network and FUSE file systems of Linux (linux/magic.h
// and the file systems' own sources, where the header lacks them).
constexpr std::int64_t RemoteTypes[] = {
    0x65735546,  // FUSE (sshfs, bindfs, rclone, ...), also fuseblk
    0x6969,      // NFS
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2 (the kernel's SMB client)
    0x517B,      // SMB
    0x01021997,  // 9P (v9fs)
    0x00C36400,  // Ceph
    0x6B414653,  // AFS (kAFS)
    0x5346414F,  // OpenAFS
    0x73757245,  // Coda
    0x564C,      // NCP
    0x0BD00BD0,  // Lustre
    0x01161970,  // GFS2
    0x7461636F,  // OCFS2
    0x20030528,  // OrangeFS
};

}  // namespace

bool IsRemoteFileSystemType(std::int64_t fsType) {
  // f_type is a signed word: the magic numbers above 0x7FFFFFFF come back negative
  // on some builds.
  std::int64_t type = fsType & 0xFFFFFFFF;
  for (std::int64_t remote : RemoteTypes) {
    if (type == remote) return true;
  }
  return false;
}

bool IsOnRemoteFileSystem(const std::string& hostPath) {
  struct statfs fs;
  if (host::StatFs(hostPath.c_str(), &fs) != 0) return false;
  return IsRemoteFileSystemType(static_cast<std::int64_t>(fs.f_type));
}

bool IsOpenOnRemoteFileSystem(int fd) {
  struct statfs fs;
  if (host::FStatFs(fd, &fs) != 0) return false;
  return IsRemoteFileSystemType(static_cast<std::int64_t>(fs.f_type));
}

bool EndsBeforeItsSize(int fd) {
  off_t here = host::Lseek(fd, 0, SEEK_CUR);
  struct stat st;
  if (here < 0 || host::Fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || here >= st.st_size) return false;
  return IsOpenOnRemoteFileSystem(fd);
}

}  // namespace dos
