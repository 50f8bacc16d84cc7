// Drives reached through a network or a FUSE daemon.
//
// Their file systems differ from a local disk in what the services rely on: other
// machines (or the daemon) change them without this machine's notifications
// seeing it, their directory times come from a server and may be cached, and they
// can stop answering at any moment.
#pragma once

#include <cstdint>
#include <string>

namespace dos {

// Whether a file system of type `fsType` (statfs's f_type) is remote or FUSE.
bool IsRemoteFileSystemType(std::int64_t fsType);

// The same for the file system that holds `hostPath`; false when the host cannot
// tell.
bool IsOnRemoteFileSystem(const std::string& hostPath);
// The same for the file open as `fd`.
bool IsOpenOnRemoteFileSystem(int fd);

// Whether a read of the file open as `fd` that found no more data ended before
// the size the host gives it, on a drive that does that when it loses its server
// (sshfs answers the reads it can no longer make with no data): a read failure,
// not the end, or a copy would be taken whole when it is cut short. Files of other
// drives end where their reads end (the pseudo-files of /sys are shorter than
// their sizes say).
bool EndsBeforeItsSize(int fd);

}  // namespace dos
