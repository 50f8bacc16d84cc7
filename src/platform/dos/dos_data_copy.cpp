#include "platform/dos/dos_data_copy.h"

#include <fcntl.h>
#include <linux/falloc.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/dos_remote_drives.h"
#include "platform/host/host_calls.h"

namespace dos {

namespace {

// The most one host copy is asked for (the host copies at most about 2 GiB at once).
constexpr std::int64_t MostByHost = std::int64_t{1} << 30;

// Room reserved ahead of the writes, as much at a time (writes that end inside a
// page go faster into reserved room; reserving a whole large file at once would
// hold the copy up before its first byte, seconds on a tmpfs).
constexpr std::int64_t ReservedAhead = std::int64_t{64} << 20;

bool IsFullDisk(int err) { return err == ENOSPC || err == EDQUOT || err == EFBIG; }

// The host has no copy of its own between these two files (other file systems, a
// file system without it, a file it will not copy from); they are read and
// written instead. Other errors are the files' own and would strike the writes too.
bool HasNoHostCopy(int err) {
  return err == EXDEV || err == EOPNOTSUPP || err == ENOSYS || err == EINVAL || err == EBADF ||
         err == EPERM || err == ETXTBSY;
}

// `err` (0 for none) as a failure of `what`.
int Fail(DataCopyFailure what, int err, DataCopyFailure& failure) {
  if (err == 0) return 0;
  failure = IsFullDisk(err) && what != DataCopyFailure::Read ? DataCopyFailure::DiskFull : what;
  return err;
}

// Where both descriptors stand, asked of the host once.
int KnowPosition(DataCopy& c) {
  if (c.position >= 0) return 0;
  off_t here = host::Lseek(c.in, 0, SEEK_CUR);
  if (here < 0) return errno;
  c.position = here;
  return 0;
}

// The destination's length is the source's, holes at its end included.
int Finish(DataCopy& c) {
  if (!c.holePassed) return 0;
  return host::Ftruncate(c.out, static_cast<off_t>(c.position)) == 0 ? 0 : errno;
}

// Moves both on to the next data of the source at or after c.position, noting
// where that data ends; `passed` the hole passed on the way (0 at data, and at the
// end of the source when nothing is left).
int FindData(DataCopy& c, std::int64_t& passed) {
  passed = 0;
  off_t data = host::Lseek(c.in, c.position, SEEK_DATA);
  if (data < 0 && errno != ENXIO) {
    c.holes = false;  // the host cannot tell where data lies: it is all copied as data
    return 0;
  }
  if (data < 0) {
    // No data from here on: the rest of the source is a hole.
    data = host::Lseek(c.in, 0, SEEK_END);
    if (data < 0) return errno;
    data = std::max<off_t>(data, static_cast<off_t>(c.position));
    c.dataEnd = data;
  } else {
    off_t hole = host::Lseek(c.in, data, SEEK_HOLE);
    if (hole < 0 || host::Lseek(c.in, data, SEEK_SET) < 0) return errno;
    c.dataEnd = hole;
  }
  passed = data - c.position;
  if (passed == 0) return 0;
  if (host::Lseek(c.out, static_cast<off_t>(passed), SEEK_CUR) < 0) return errno;
  c.position = data;
  c.holePassed = true;
  return 0;
}

// Whether reserving room helps the writes into `fd`: on a disk, where blocks that
// end inside a page then cost less, but not in memory (a tmpfs), where the room
// reserved is memory cleared only to be written over.
bool ReservingHelps(int fd) {
  struct statfs fs;
  return host::FStatFs(fd, &fs) != 0 || fs.f_type != TMPFS_MAGIC;
}

// Reserves the room of the next writes where that is worth a call: in files of
// more than one block, a piece at a time. Only a help: a host that cannot reserve
// still takes the writes.
void ReserveAhead(DataCopy& c, std::size_t bufferSize) {
  if (c.size <= static_cast<std::int64_t>(bufferSize) || KnowPosition(c) != 0) return;
  if (c.reserves < 0) c.reserves = ReservingHelps(c.out);
  if (c.reserves == 0) return;
  if (c.position < c.reservedEnd) return;
  std::int64_t end = c.holes ? c.dataEnd : c.size;
  std::int64_t length = std::min(end - c.position, ReservedAhead);
  if (length <= 0) return;
  (void)host::Fallocate(c.out, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(c.position),
                        static_cast<off_t>(length));
  c.reservedEnd = c.position + length;
}

// Copies by the host; -1 when it has no copy here (c.byHost then 0), else the bytes
// copied or -2 with `err` set.
std::int64_t CopyByHost(DataCopy& c, std::int64_t most, int& err, DataCopyFailure& failure) {
  for (;;) {
    ssize_t n = host::CopyFileRange(c.in, c.out, static_cast<std::size_t>(std::min(most, MostByHost)));
    if (n < 0 && errno == EINTR) continue;
    if (n > 0) c.byHost = 1;
    if (n > 0 || (n == 0 && c.byHost == 1)) return n;
    // Nothing on the first try: the end of the source, or a file whose data the
    // host does not know (a pseudo file of /proc): a read tells which.
    if (n == 0 || HasNoHostCopy(errno)) {
      if (c.byHost == 1) break;
      c.byHost = 0;
      return -1;
    }
    break;
  }
  err = Fail(DataCopyFailure::Write, errno, failure);
  return -2;
}

// Reads one block and writes it whole; the bytes copied or -2 with `err` set.
std::int64_t CopyThroughBuffer(DataCopy& c, void* buffer, std::size_t bufferSize, std::int64_t most,
                               int& err, DataCopyFailure& failure) {
  ReserveAhead(c, bufferSize);
  std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(most, static_cast<std::int64_t>(bufferSize)));
  ssize_t n;
  do {
    n = host::Read(c.in, buffer, want);
  } while (n < 0 && errno == EINTR);
  // A pseudo file with nothing to give now: its data ends here.
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) n = 0;
  if (n == 0 && EndsBeforeItsSize(c.in)) {
    n = -1;
    errno = EIO;
  }
  if (n < 0) {
    err = Fail(DataCopyFailure::Read, errno, failure);
    return -2;
  }
  const char* bytes = static_cast<const char*>(buffer);
  for (ssize_t written = 0; written < n;) {
    ssize_t w = host::Write(c.out, bytes + written, static_cast<std::size_t>(n - written));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      // A write that takes nothing is a full disk, as one that takes part of it.
      err = Fail(DataCopyFailure::Write, w == 0 ? ENOSPC : errno, failure);
      return -2;
    }
    written += w;
  }
  return n;
}

}  // namespace

bool MayHaveHoles(const struct stat& st) {
  return S_ISREG(st.st_mode) && static_cast<std::int64_t>(st.st_blocks) * 512 < st.st_size;
}

DataCopy StartDataCopy(int in, int out, const struct stat& source) {
  DataCopy c;
  c.in = in;
  c.out = out;
  c.size = static_cast<std::int64_t>(source.st_size);
  c.holes = MayHaveHoles(source);
  return c;
}

int CopyDataPiece(DataCopy& c, void* buffer, std::size_t bufferSize, std::int64_t most,
                  std::int64_t& done, DataCopyFailure& failure) {
  done = 0;
  failure = DataCopyFailure::None;
  if (c.holes) {
    if (int err = KnowPosition(c)) return Fail(DataCopyFailure::Read, err, failure);
    if (c.position >= c.dataEnd) {
      if (int err = FindData(c, done)) return Fail(DataCopyFailure::Read, err, failure);
      if (done > 0) return 0;
      if (c.holes && c.position >= c.dataEnd) return Fail(DataCopyFailure::Write, Finish(c), failure);
    }
    if (c.holes) most = std::min(most, c.dataEnd - c.position);
  }
  int err = 0;
  std::int64_t n = c.byHost != 0 ? CopyByHost(c, most, err, failure) : -1;
  if (n == -1) n = CopyThroughBuffer(c, buffer, bufferSize, most, err, failure);
  if (n == -2) return err;
  if (c.position >= 0) c.position += n;
  // The source ended before the data its host said it had: it was cut meanwhile.
  if (n == 0 && c.holes) return Fail(DataCopyFailure::Write, Finish(c), failure);
  done = n;
  return 0;
}

}  // namespace dos
