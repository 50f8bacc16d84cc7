// The memory the loader and the kernel share: an anonymous shared-memory file that
// the loader makes and the kernel inherits, holding a header and the mailbox.
//
// The kernel's command line names the mailbox with two numbers: the descriptor of
// that file and the mailbox's offset in it. The kernel takes the descriptor only if
// it is already open, is such a file (it supports sealing), is sealed against
// shrinking and growing (so the mapping can never lose its pages), has exactly the
// link's size, belongs to this user, and carries the magic with the same offset.
// Nothing here opens a path, so no command line can make the kernel open a file.
//
// The header also carries the MS-DOS state (current drive and directories) from one
// run of the kernel to the next and to the loader, which runs commands there, and
// the file ends with the memory of aliases, which the next run takes over so that
// an alias names the same file across runs.
#pragma once

#include <cstdint>

#include "platform/dos/dos_drives.h"
#include "platform/link/loader_mailbox.h"

inline constexpr char LoaderLinkMagic[8] = {'K', 'X', '-', 'L', 'I', 'N', 'K', '\0'};
inline constexpr std::uint32_t LoaderLinkVersion = 3;

struct LoaderLinkHeader {
  char magic[8];                // LoaderLinkMagic
  std::uint32_t version;        // LoaderLinkVersion
  std::uint32_t mailboxOffset;  // where the mailbox starts in the file
  dos::DosState dosState;       // the current drive and directories between runs
  std::uint32_t aliasBytes;     // the bytes of the alias area in use (0: none)
};

// The mailbox follows the header on a 256-byte boundary; the alias area follows the
// mailbox and ends the file. The area's pages cost memory only once written.
inline constexpr std::uint32_t LoaderMailboxOffset =
    (sizeof(LoaderLinkHeader) + 255) / 256 * 256;
inline constexpr std::uint32_t LoaderAliasOffset = LoaderMailboxOffset + sizeof(LoaderMailbox);
inline constexpr std::uint32_t LoaderAliasCapacity = 8u << 20;
inline constexpr std::uint32_t LoaderLinkSize = LoaderAliasOffset + LoaderAliasCapacity;

// One side's view of the link. Not attached: descriptor -1, both pointers null.
struct LoaderLink {
  int descriptor = -1;                 // the shared-memory file
  LoaderLinkHeader* header = nullptr;  // the mapping of the whole file
  LoaderMailbox* mailbox = nullptr;    // inside the mapping, at the header's offset
};

// Loader: makes the file (close-on-exec, sealed, readable and writable by this user
// only), maps it, writes the header and an empty mailbox. False when the host
// refuses any step; `link` is then not attached.
[[nodiscard]] bool CreateLoaderLink(LoaderLink& link);

// Kernel: attaches to the file `descriptor` with the mailbox at `offset`, if they
// name a link as described above; false (and `link` not attached) otherwise. The
// descriptor is made close-on-exec.
[[nodiscard]] bool AttachLoaderLink(long descriptor, long offset, LoaderLink& link);

// The descriptor must survive the exec of the kernel (and only of the kernel).
// Called in the child between fork and exec.
[[nodiscard]] bool KeepLinkAcrossExec(const LoaderLink& link);

// Copies the MS-DOS state and the memory of aliases into the link, and takes them
// over from it (every directory text is cut to its field and the alias area is read
// within its bounds, so a damaged link cannot overrun).
void StoreDosState(LoaderLink& link);
void TakeDosState(const LoaderLink& link);

// The folder the kernel left as the current directory of the current drive (its
// device and inode), after TakeDosState: false when that is not known (a root, a
// folder that could not be held) or the state taken over ended elsewhere (the
// folder is gone, and its drive is at the nearest one above).
[[nodiscard]] bool LeftCurrentFolder(const LoaderLink& link, std::uint64_t& device, std::uint64_t& inode);

// Unmaps and closes; the link is not attached afterwards.
void CloseLoaderLink(LoaderLink& link);
