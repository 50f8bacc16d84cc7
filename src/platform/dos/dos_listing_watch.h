// The host's change notification (inotify) for the directories whose listings
// are kept.
//
// One instance for the process, non-blocking and closed on exec. A directory's
// watch reports the names made, removed and moved in it and the changes of the
// directory itself; the host queues each event during the very call that makes
// the change, so what the program did itself is in the queue when its call
// returns. Network and FUSE file systems are never watched (their listings are not
// kept, dos_listing_cache.h): their changes made on other machines, or by the
// daemon, are never reported here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// The events a watch asks for.
inline constexpr std::uint32_t WatchedChanges = 0x00000100u    // IN_CREATE
                                              | 0x00000200u    // IN_DELETE
                                              | 0x00000040u    // IN_MOVED_FROM
                                              | 0x00000080u    // IN_MOVED_TO
                                              | 0x00000004u    // IN_ATTRIB
                                              | 0x00000400u    // IN_DELETE_SELF
                                              | 0x00000800u;   // IN_MOVE_SELF

struct WatchEvent {
  int wd;                 // the watch; -1 with an overflow of the queue
  std::uint32_t mask;     // IN_ bits
  std::string_view name;  // the entry's name; empty for the directory itself
};

// A watch on the directory open as `directoryFd`, or -1 when none can be had
// (no instance, the host's limit of watches).
int AddDirectoryWatch(int directoryFd);

// Ends a watch (its last event, IN_IGNORED, may still be read afterwards).
void RemoveDirectoryWatch(int wd);

// Reads every event queued now into `events`, whose names stay valid until the
// next call, after one look (no wait) that tells whether any is queued and
// whether the host's mount table changed since the last look: a mount over a
// watched directory's path changes where the path leads without an event.
// False when there is no instance.
bool ReadQueuedEvents(std::vector<WatchEvent>& events, bool& mountsChanged);

// After the mount table changed: the mount points that came or went since the
// last time it was read (read in full, so it costs a little, and only then).
std::vector<std::string> ChangedMountPoints();

// Tests: ends the instance and every watch.
void CloseWatches();

}  // namespace dos
