#include "platform/dos/dos_listing_watch.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <cstring>
#include <string>

#include "platform/host/host_calls.h"

namespace dos {

namespace {

int Instance = -1;
int MountTable = -1;  // /proc/self/mountinfo, which polls as changed after a mount
bool InstanceTried = false;
std::vector<char> EventBytes;
std::vector<std::string> MountPoints;  // sorted, as the table last read held them

// The mount points of the table open as `fd`, sorted; the octal escapes of
// blanks and backslashes undone.
std::vector<std::string> ReadMountPoints(int fd) {
  std::string table;
  char buffer[8192];
  if (host::Lseek(fd, 0, SEEK_SET) != 0) return {};
  for (;;) {
    ssize_t got = host::Read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    table.append(buffer, static_cast<std::size_t>(got));
  }
  std::vector<std::string> points;
  std::size_t at = 0;
  while (at < table.size()) {
    std::size_t end = table.find('\n', at);
    if (end == std::string::npos) end = table.size();
    std::string_view line(table.data() + at, end - at);
    at = end + 1;
    // ID, parent ID, major:minor, root, then the mount point.
    std::size_t start = 0;
    for (int skip = 0; skip < 4 && start != std::string_view::npos; ++skip) {
      start = line.find(' ', start);
      if (start != std::string_view::npos) ++start;
    }
    if (start == std::string_view::npos) continue;
    std::size_t field = line.find(' ', start);
    std::string_view escaped = line.substr(start, field == std::string_view::npos ? line.npos : field - start);
    std::string point;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
      if (escaped[i] == '\\' && i + 3 < escaped.size()) {
        int value = 0;
        bool octal = true;
        for (std::size_t k = 1; k <= 3; ++k) {
          char c = escaped[i + k];
          octal = octal && c >= '0' && c <= '7';
          value = value * 8 + (c - '0');
        }
        if (octal) {
          point += static_cast<char>(value);
          i += 3;
          continue;
        }
      }
      point += escaped[i];
    }
    points.push_back(std::move(point));
  }
  std::sort(points.begin(), points.end());
  return points;
}

static_assert(WatchedChanges == (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                 IN_DELETE_SELF | IN_MOVE_SELF));

bool OpenInstance() {
  if (!InstanceTried) {
    InstanceTried = true;
    Instance = host::WatchInit(IN_NONBLOCK | IN_CLOEXEC);
    if (Instance >= 0) MountTable = host::Open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (MountTable >= 0) MountPoints = ReadMountPoints(MountTable);
    if (Instance >= 0 && MountTable < 0) {
      // Without it a mount would go unseen: no watches then.
      ::close(Instance);
      Instance = -1;
    }
  }
  return Instance >= 0;
}

}  // namespace

int AddDirectoryWatch(int directoryFd) {
  if (!OpenInstance()) return -1;
  // Through the descriptor, so the watch is on the very directory that is read.
  std::string self = "/proc/self/fd/" + std::to_string(directoryFd);
  return host::AddWatch(Instance, self.c_str(), WatchedChanges | IN_ONLYDIR);
}

void RemoveDirectoryWatch(int wd) {
  if (Instance >= 0 && wd >= 0) host::RemoveWatch(Instance, wd);
}

bool ReadQueuedEvents(std::vector<WatchEvent>& events, bool& mountsChanged) {
  events.clear();
  mountsChanged = false;
  if (Instance < 0) return false;
  pollfd looks[2] = {{Instance, POLLIN, 0}, {MountTable, POLLPRI, 0}};
  if (host::PollNow(looks, 2) < 0) {
    mountsChanged = true;  // nothing can be vouched for
    return true;
  }
  mountsChanged = (looks[1].revents & (POLLPRI | POLLERR)) != 0;
  if ((looks[0].revents & POLLIN) == 0) return true;
  constexpr std::size_t Chunk = 64 * 1024;
  EventBytes.resize(Chunk);
  std::size_t used = 0;
  // A read that leaves room for another event took all that was queued: one read
  // a call in the usual case, and no second one to hear that nothing is left.
  for (;;) {
    if (EventBytes.size() - used < sizeof(inotify_event) + NAME_MAX + 1) EventBytes.resize(EventBytes.size() + Chunk);
    std::size_t room = EventBytes.size() - used;
    ssize_t got = host::ReadWatchEvents(Instance, EventBytes.data() + used, room);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    used += static_cast<std::size_t>(got);
    if (room - static_cast<std::size_t>(got) >= sizeof(inotify_event) + NAME_MAX + 1) break;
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

std::vector<std::string> ChangedMountPoints() {
  std::vector<std::string> now = ReadMountPoints(MountTable);
  std::vector<std::string> changed;
  std::set_symmetric_difference(MountPoints.begin(), MountPoints.end(), now.begin(), now.end(),
                                std::back_inserter(changed));
  MountPoints = std::move(now);
  return changed;
}

void CloseWatches() {
  MountPoints.clear();
  if (Instance >= 0) ::close(Instance);
  if (MountTable >= 0) ::close(MountTable);
  Instance = -1;
  MountTable = -1;
  InstanceTried = false;
  EventBytes.clear();
  EventBytes.shrink_to_fit();
}

}  // namespace dos
