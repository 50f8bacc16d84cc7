// The data of one file copied into another, piece by piece, as the host does it
// best: by the host's own copy where both files' file systems allow it
// (copy_file_range, which shares the blocks by a reflink on btrfs and xfs and
// copies inside the kernel elsewhere), else read and written through the caller's
// buffer. The holes of a sparse source are passed, never written, so the copy
// stays sparse and takes no more room than its source's data.
//
// The copy goes from where each descriptor stands and moves both on; nothing else
// may move them between two pieces.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

struct stat;

namespace dos {

struct DataCopy {
  int in = -1;                    // the source's descriptor
  int out = -1;                   // the destination's
  std::int64_t size = 0;          // the source's size when the copy began
  bool holes = false;             // the source may have holes: copied extent by extent
  std::int64_t position = -1;     // where both stand; -1 until asked (holes only)
  std::int64_t dataEnd = -1;      // where the source's current extent of data ends
  bool holePassed = false;        // the destination's length is set at the end
  std::int8_t byHost = -1;        // the host copies between the two: -1 untried, 0 no, 1 yes
  std::int64_t reservedEnd = 0;   // room reserved in the destination up to here
  std::int8_t reserves = -1;      // room is reserved ahead there: -1 not asked yet, 0 no, 1 yes
};

// A fresh copy of the data of `in` (whose status is `source`) into `out`.
DataCopy StartDataCopy(int in, int out, const struct stat& source);

// Whether the file of status `st` may hold holes (fewer blocks than its size fills).
bool MayHaveHoles(const struct stat& st);

// What a failed piece failed at.
enum class DataCopyFailure : std::uint8_t {
  None,
  Read,      // reading the source
  Write,     // writing the destination, or the host's copy
  DiskFull,  // the destination's disk (or the user's quota) cannot take more
};

// Copies the next piece of the source, at most `most` bytes of it: a hole passed,
// or data copied by the host, or one block read and written through `buffer` (of
// `bufferSize` bytes). `done` is how far the source went on; 0 at its end, where
// the destination has been given the source's length. 0 or the errno of a failure
// (and `failure` what failed; a write the disk could not take whole is DiskFull).
int CopyDataPiece(DataCopy& copy, void* buffer, std::size_t bufferSize, std::int64_t most,
                  std::int64_t& done, DataCopyFailure& failure);

}  // namespace dos
