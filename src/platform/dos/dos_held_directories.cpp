#include "platform/dos/dos_held_directories.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

#include "platform/host/host_calls.h"

namespace dos {

namespace {

// The current directories of A: to Z:, then the selector's slots.
constexpr int SelectorSlots = 3;
HeldDirectory Held[26 + SelectorSlots];

HeldDirectory& SlotOf(SelectorSlot slot) { return Held[26 + static_cast<int>(slot)]; }

std::size_t DepthOf(std::string_view dosDirectory) {
  std::size_t depth = 1;
  for (char c : dosDirectory) depth += c == '\\';
  return depth;
}

void Release(HeldDirectory& held) {
  // An O_PATH descriptor: its close neither reads nor writes the disk.
  if (held.fd >= 0) ::close(held.fd);
  held = HeldDirectory();
}

Error HoldIn(HeldDirectory& slot, int drive, std::string_view dosDirectory, const std::string& hostPath) {
  if (dosDirectory.empty()) {
    Release(slot);
    return NoError;
  }
  std::string shown = ShownHostPath(hostPath);
  // A link to a directory is followed: links inside a drive lead where they point.
  int fd = host::Open(hostPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return PathNotFound;
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  struct stat st;
  if (host::Stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    // Without /proc the folder cannot be reached through its descriptor: it is
    // named by its path then, as it always was.
    ::close(fd);
    if (host::Stat(hostPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return PathNotFound;
    Release(slot);
    return NoError;
  }
  // Only now: the new folder may have been reached through the one held before.
  Release(slot);
  slot.fd = fd;
  slot.drive = drive;
  slot.dosDirectory = std::string(dosDirectory);
  slot.depth = DepthOf(dosDirectory);
  slot.id = DirectoryId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  slot.path = std::move(path);
  slot.shown = std::move(shown);
  return NoError;
}

// The slots a path of `drive` may go through: its current directory first, then
// the selector's.
std::array<HeldDirectory*, 1 + SelectorSlots> SlotsOf(int drive) {
  std::array<HeldDirectory*, 1 + SelectorSlots> slots{};
  if (drive >= 0 && drive < 26) slots[0] = &Held[drive];
  for (int k = 0; k < SelectorSlots; ++k) slots[1 + k] = &Held[26 + k];
  return slots;
}

// `components[0..count)` is `dosDirectory` or lies below it.
bool Leads(const std::vector<std::string>& components, std::size_t count, const HeldDirectory& held) {
  if (held.depth > count) return false;
  std::size_t at = 0;
  for (std::size_t i = 0; i < held.depth; ++i) {
    const std::string& part = components[i];
    if (held.dosDirectory.compare(at, part.size(), part) != 0) return false;
    at += part.size();
    if (at < held.dosDirectory.size() && held.dosDirectory[at++] != '\\') return false;
  }
  return at == held.dosDirectory.size();
}

}  // namespace

Error HoldCurrentDirectory(int drive, std::string_view dosDirectory, const std::string& hostPath) {
  return HoldIn(Held[drive], drive, dosDirectory, hostPath);
}

Error HoldForSelector(SelectorSlot slot, int drive, std::string_view dosDirectory, const std::string& hostPath) {
  return HoldIn(SlotOf(slot), drive, dosDirectory, hostPath);
}

void ReleaseSelectorSlot(SelectorSlot slot) { Release(SlotOf(slot)); }

HeldDirectory* HeldCurrentDirectory(int drive) {
  if (drive < 0 || drive >= 26 || Held[drive].fd < 0) return nullptr;
  return &Held[drive];
}

HeldDirectory* HeldDirectoryOf(int drive, const std::vector<std::string>& components, std::size_t count) {
  HeldDirectory* best = nullptr;
  for (HeldDirectory* held : SlotsOf(drive)) {
    if (held == nullptr || held->fd < 0 || held->drive != drive || !Leads(components, count, *held)) continue;
    if (best == nullptr || held->depth > best->depth) best = held;
  }
  return best;
}

HeldDirectory* HeldDirectoryNamed(int drive, std::string_view dosDirectory) {
  for (HeldDirectory* held : SlotsOf(drive)) {
    if (held != nullptr && held->fd >= 0 && held->drive == drive && held->dosDirectory == dosDirectory) return held;
  }
  return nullptr;
}

std::string ShownHostPath(const std::string& hostPath) {
  for (const HeldDirectory& held : Held) {
    if (held.fd < 0 || hostPath.compare(0, held.path.size(), held.path) != 0) continue;
    if (hostPath.size() == held.path.size()) return held.shown;
    if (hostPath[held.path.size()] == '/') return held.shown + hostPath.substr(held.path.size());
  }
  return hostPath;
}

void ReleaseHeldDirectories() {
  for (HeldDirectory& held : Held) Release(held);
}

}  // namespace dos
