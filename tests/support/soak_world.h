// The world of one soak case and its oracle.
//
// Drives: C: and D: on small tmpfs mounts of their own (so that a disk really fills
// and a move between them copies), E: a write-protected drive and A: a drive with
// no disk. Outside them, in a folder of the case: the folder E: shows, a folder
// that links on C: point into ("shared"), and files no link reaches.
//
// The oracle does not know what the keys did. It knows every content that was ever
// written: the fixture's files and each file the other program wrote. After a run,
// every regular file on the drives (and in "shared", which C: reaches through its
// links) must hold one of them whole, no hidden copy may be left, and everything
// else outside the drives must be exactly as it was: bytes, mode, owner, times,
// links, stored attributes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/soak_stream.h"
#include "support/temp_folder.h"
#include "support/tmpfs_folder.h"

// How a run of the kernel ended, as the oracle needs to know it.
struct SoakRunEnd {
  bool killed = false;          // ended by a kill of the stream
  bool killAtCopyEnd = false;   // one was armed at a rename or an erase of a name
  bool killedAnywhere = false;  // ... at a moment, not at a known host call (tmux)
  bool faulted = false;         // a fault of the stream was armed
  bool unlinkFault = false;     // ... on the erase of a name
};

// The fixture of every file with its content, on the host, relative to a drive.
class SoakWorld {
 public:
  explicit SoakWorld(std::uint64_t seed);
  ~SoakWorld();
  SoakWorld(const SoakWorld&) = delete;
  SoakWorld& operator=(const SoakWorld&) = delete;

  // False where tmpfs cannot be mounted (not root): the drives are plain folders then.
  bool OnTmpfs() const;
  // The drives in the form of KX_DRIVES.
  std::string DriveSpec() const;
  std::string DriveC() const;
  std::string DriveD() const;

  // The other program's change of `step` (Erase ... NewFile); what it did, for
  // the report ("" when there was nothing to change).
  std::string Change(const SoakStep& step);

  // After a run that ended as `end`: "" when everything holds, else the first
  // thing wrong, starting with its kind ("content: ...", "outside: ...", ...).
  // The hidden copy that a kill may leave in its one instant is checked whole and
  // removed, as the user would remove it.
  std::string Check(const SoakRunEnd& end);

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// The content hash the oracle keeps (FNV-1a, 64 bits).
std::uint64_t ContentHash(const std::string& bytes);
