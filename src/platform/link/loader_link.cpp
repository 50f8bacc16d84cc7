/*
 * Sets up a sealed shared-memory file that two programs map to exchange a mailbox, the DOS state
 * and the alias memory. CreateLoaderLink makes it, KeepLinkAcrossExec lets its descriptor through
 * exec, and AttachLoaderLink maps it on the other side once IsLinkFile accepts the descriptor.
 * Both sides then see the same pages, so TakeDosState reads what StoreDosState last wrote, and
 * LeftCurrentFolder compares against that same record.
 */
#include "platform/link/loader_link.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"
#include "platform/dos/dos_alias_memory.h"

namespace {

constexpr int RequiredSeals = F_SEAL_SHRINK | F_SEAL_GROW;

void* MapLink(int descriptor) {
  void* at = mmap(nullptr, LoaderLinkSize, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
  return at == MAP_FAILED ? nullptr : at;
}

void Unmap(LoaderLink& link) {
  if (link.header != nullptr) munmap(link.header, LoaderLinkSize);
  link.header = nullptr;
  link.mailbox = nullptr;
}

char* AliasArea(LoaderLinkHeader* header) { return reinterpret_cast<char*>(header) + LoaderAliasOffset; }

LoaderMailbox* MailboxIn(LoaderLinkHeader* header) {
  return reinterpret_cast<LoaderMailbox*>(reinterpret_cast<char*>(header) + LoaderMailboxOffset);
}

// What a descriptor must be before it is mapped: open for reading and writing, a
// shared-memory file whose size can no longer change, of exactly the link's size,
// and this user's.
bool IsLinkFile(int descriptor) {
  int flags = fcntl(descriptor, F_GETFL);
  if (flags == -1 || (flags & O_ACCMODE) != O_RDWR) return false;
  // This query fails on a file that does not support sealing, so such a file is refused here.
  int seals = fcntl(descriptor, F_GET_SEALS);
  if (seals == -1 || (seals & RequiredSeals) != RequiredSeals) return false;
  struct stat status {};
  if (fstat(descriptor, &status) != 0) return false;
  return S_ISREG(status.st_mode) && status.st_size == static_cast<off_t>(LoaderLinkSize) &&
         status.st_uid == geteuid();
}

// The caller's offset, the one in the header and this program's own constant must all agree, so a
// different layout is refused.
bool HasLinkHeader(const LoaderLinkHeader& header, long offset) {
  return std::memcmp(header.magic, LoaderLinkMagic, sizeof header.magic) == 0 &&
         header.version == LoaderLinkVersion && header.mailboxOffset == offset &&
         offset == static_cast<long>(LoaderMailboxOffset);
}

}  // namespace

bool CreateLoaderLink(LoaderLink& link) {
  link = LoaderLink{};
  int descriptor = memfd_create("kx-mailbox", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (descriptor == -1) return false;
  void* at = nullptr;
  // The size must be set before the seals, because F_SEAL_GROW would make ftruncate fail.
  // F_SEAL_SEAL then fixes the set of seals; writing stays allowed, as the shared mapping needs.
  if (fchmod(descriptor, S_IRUSR | S_IWUSR) != 0 || ftruncate(descriptor, LoaderLinkSize) != 0 ||
      fcntl(descriptor, F_ADD_SEALS, RequiredSeals | F_SEAL_SEAL) != 0 ||
      (at = MapLink(descriptor)) == nullptr) {
    close(descriptor);
    return false;
  }
  link.descriptor = descriptor;
  link.header = static_cast<LoaderLinkHeader*>(at);
  // Zeros give both mailbox fields length 0 and aliasBytes 0, so each reads as empty.
  std::memset(at, 0, LoaderAliasOffset);  // a fresh file is zeros: the alias area stays untouched
  std::memcpy(link.header->magic, LoaderLinkMagic, sizeof LoaderLinkMagic);
  link.header->version = LoaderLinkVersion;
  link.header->mailboxOffset = LoaderMailboxOffset;
  link.mailbox = MailboxIn(link.header);
  return true;
}

bool AttachLoaderLink(long descriptor, long offset, LoaderLink& link) {
  link = LoaderLink{};
  // The range is checked before narrowing to int: 4294967299 would otherwise turn into descriptor
  // 3.
  if (descriptor < 0 || descriptor > 65535 || offset < 0 || offset > 65535) return false;
  int fd = static_cast<int>(descriptor);
  if (!IsLinkFile(fd)) return false;
  void* at = MapLink(fd);
  if (at == nullptr) return false;
  link.header = static_cast<LoaderLinkHeader*>(at);
  if (!HasLinkHeader(*link.header, offset)) {
    // link.descriptor is still -1 here, so the refused descriptor stays open with its flags
    // unchanged.
    Unmap(link);
    return false;
  }
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  link.descriptor = fd;
  link.mailbox = MailboxIn(link.header);
  return true;
}

// Fork gives the child its own descriptor flags, so clearing close-on-exec there leaves the
// parent's flag set.
bool KeepLinkAcrossExec(const LoaderLink& link) {
  int flags = fcntl(link.descriptor, F_GETFD);
  return flags != -1 && fcntl(link.descriptor, F_SETFD, flags & ~FD_CLOEXEC) == 0;
}

void StoreDosState(LoaderLink& link) {
  if (link.header == nullptr) return;
  dos::DosState state{};
  dos::SaveDosState(state);
  std::memcpy(&link.header->dosState, &state, sizeof state);
  link.header->aliasBytes =
      static_cast<std::uint32_t>(dos::SaveAliasMemory(AliasArea(link.header), LoaderAliasCapacity));
}

void TakeDosState(const LoaderLink& link) {
  if (link.header == nullptr) return;
  dos::DosState state{};
  std::memcpy(&state, &link.header->dosState, sizeof state);
  for (auto& directory : state.directories) directory[sizeof directory - 1] = '\0';
  dos::LoadDosState(state);
  // A stored count of 9000000 is cut to the capacity, 8388608.
  std::uint32_t bytes = link.header->aliasBytes;
  dos::LoadAliasMemory(AliasArea(link.header), bytes < LoaderAliasCapacity ? bytes : LoaderAliasCapacity);
}

bool LeftCurrentFolder(const LoaderLink& link, std::uint64_t& device, std::uint64_t& inode) {
  if (link.header == nullptr) return false;
  const dos::DosState& left = link.header->dosState;
  int drive = dos::CurrentDisk();
  if (drive != left.currentDrive || drive < 0 || drive >= 26) return false;
  std::string now;
  if (dos::GetCurrentDirectory(0, now) != dos::NoError) return false;
  const char* text = left.directories[drive];
  // strnlen bounds the text because this reads the link itself, not the copy that TakeDosState
  // terminated.
  if (now != std::string_view(text, strnlen(text, sizeof left.directories[drive]))) return false;
  device = left.devices[drive];
  inode = left.inodes[drive];
  // Device and inode both 0 mean the folder is not known.
  return device != 0 || inode != 0;
}

// Both steps reset what they release, so a second call does nothing.
void CloseLoaderLink(LoaderLink& link) {
  Unmap(link);
  if (link.descriptor != -1) close(link.descriptor);
  link.descriptor = -1;
}
