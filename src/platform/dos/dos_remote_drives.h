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

}  // namespace dos
