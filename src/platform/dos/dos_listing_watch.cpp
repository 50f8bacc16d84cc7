#include "platform/dos/dos_listing_watch.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/host/host_calls.h"

namespace dos {

namespace {

int Instance = -1;
bool InstanceTried = false;
std::vector<char> EventBytes;

static_assert(WatchedChanges == (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                 IN_DELETE_SELF | IN_MOVE_SELF));

bool OpenInstance() {
  if (!InstanceTried) {
    InstanceTried = true;
    Instance = host::WatchInit(IN_NONBLOCK | IN_CLOEXEC);
  }
  return Instance >= 0;
}

// File systems that other machines, or a daemon, change without this machine's
// notification seeing it.
bool IsRemoteType(std::int64_t type) {
  switch (static_cast<std::uint32_t>(type)) {
    case 0x6969u:       // NFS
    case 0x517Bu:       // SMB
    case 0xFF534D42u:   // CIFS
    case 0xFE534D42u:   // SMB2
    case 0x65735546u:   // FUSE
    case 0x00C36400u:   // Ceph
    case 0x5346414Fu:   // AFS
    case 0x73757245u:   // Coda
    case 0x01021997u:   // 9P
    case 0x564Cu:       // NCP
    case 0x01161970u:   // GFS2
    case 0x7461636Fu:   // OCFS2
    case 0x0BD00BD0u:   // Lustre
      return true;
    default:
      return false;
  }
}

}  // namespace

int AddDirectoryWatch(int directoryFd) {
  if (!OpenInstance()) return -1;
  struct statfs fs;
  if (host::FstatFs(directoryFd, &fs) != 0 || IsRemoteType(static_cast<std::int64_t>(fs.f_type))) return -1;
  // Through the descriptor, so the watch is on the very directory that is read.
  std::string self = "/proc/self/fd/" + std::to_string(directoryFd);
  return host::AddWatch(Instance, self.c_str(), WatchedChanges | IN_ONLYDIR);
}

void RemoveDirectoryWatch(int wd) {
  if (Instance >= 0 && wd >= 0) host::RemoveWatch(Instance, wd);
}

bool ReadQueuedEvents(std::vector<WatchEvent>& events) {
  events.clear();
  if (Instance < 0) return false;
  constexpr std::size_t Chunk = 64 * 1024;
  EventBytes.resize(Chunk);
  std::size_t used = 0;
  for (;;) {
    if (EventBytes.size() - used < sizeof(inotify_event) + NAME_MAX + 1) EventBytes.resize(EventBytes.size() + Chunk);
    ssize_t got = host::ReadWatchEvents(Instance, EventBytes.data() + used, EventBytes.size() - used);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    used += static_cast<std::size_t>(got);
  }
  for (std::size_t at = 0; at + sizeof(inotify_event) <= used;) {
    inotify_event header;
    std::memcpy(&header, EventBytes.data() + at, sizeof header);
    const char* name = EventBytes.data() + at + sizeof header;
    std::string_view text = header.len == 0 ? std::string_view() : std::string_view(name, ::strnlen(name, header.len));
    events.push_back({header.wd, header.mask, text});
    at += sizeof header + header.len;
  }
  return true;
}

void CloseWatches() {
  if (Instance >= 0) ::close(Instance);
  Instance = -1;
  InstanceTried = false;
  EventBytes.clear();
  EventBytes.shrink_to_fit();
}

}  // namespace dos
