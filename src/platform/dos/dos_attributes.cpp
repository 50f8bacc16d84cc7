#include "platform/dos/dos_attributes.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_listing.h"
#include "platform/host/host_calls.h"

namespace dos {

namespace {

constexpr const char* StoredAttributeName = "user.DOSATTRIB";
constexpr const char* AccessListName = "system.posix_acl_access";
// The bits the stored value carries; read-only and directory come from the mode.
constexpr std::uint8_t StoredBits = Hidden | SysFile | Archive;

// Parses a stored value: "0x" and hex digits; whatever follows a NUL (the binary
// part of newer file server values) is ignored. False when it is not of that form.
bool ParseStoredValue(const char* text, ssize_t length, std::uint8_t& bits) {
  if (length < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return false;
  unsigned value = 0;
  ssize_t i = 2;
  for (; i < length && text[i] != '\0'; ++i) {
    char c = text[i];
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
              : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) break;
    value = ((value << 4) | static_cast<unsigned>(digit)) & 0xFFFFu;
  }
  if (i == 2) return false;
  bits = static_cast<std::uint8_t>(value & StoredBits);
  return true;
}

// The stored bits of `hostPath`; false when there is no (readable) stored value.
bool ReadStoredBits(const std::string& hostPath, std::uint8_t& bits) {
  char buffer[256];
  ssize_t length = host::GetXattr(hostPath.c_str(), StoredAttributeName, buffer, sizeof buffer);
  return length > 0 && ParseStoredValue(buffer, length, bits);
}

// The same for the entry `name` of the open directory `directory`, whose path is
// `directoryPath`: relative to the directory where the host can, else by the path.
bool ReadStoredBitsAt(int directory, const std::string& directoryPath, const std::string& name, std::uint8_t& bits) {
  char buffer[256];
  ssize_t length = host::GetXattrAt(directory, name.c_str(), StoredAttributeName, buffer, sizeof buffer);
  if (length < 0 && errno == ENOSYS) return ReadStoredBits(JoinHostPath(directoryPath, name), bits);
  return length > 0 && ParseStoredValue(buffer, length, bits);
}

// The same for the open file `fd`.
bool ReadStoredBitsOf(int fd, std::uint8_t& bits) {
  char buffer[256];
  ssize_t length = host::FGetXattr(fd, StoredAttributeName, buffer, sizeof buffer);
  return length > 0 && ParseStoredValue(buffer, length, bits);
}

bool IsDotName(std::string_view hostName) { return !hostName.empty() && hostName[0] == '.'; }

bool CanStore(const EntryStatus& status) {
  return !status.broken && (S_ISREG(status.st.st_mode) || S_ISDIR(status.st.st_mode));
}

std::uint8_t DefaultBits(const EntryStatus& status) {
  return S_ISREG(status.st.st_mode) ? Archive : 0;
}

bool IsIgnorableXattrError(int err) { return err == ENOTSUP || err == EOPNOTSUPP; }

// Writes (or removes, for the default bits) the stored value.
Error StoreBits(const std::string& hostPath, std::uint8_t bits, std::uint8_t defaults) {
  int result;
  if (bits == defaults) {
    result = host::RemoveXattr(hostPath.c_str(), StoredAttributeName);
    if (result != 0 && errno == ENODATA) return NoError;
  } else {
    char text[8];
    int length = std::snprintf(text, sizeof text, "0x%x", bits);
    result = host::SetXattr(hostPath.c_str(), StoredAttributeName, text, static_cast<size_t>(length), 0);
  }
  if (result == 0 || IsIgnorableXattrError(errno)) return NoError;
  return DosErrorFromErrno(errno, HostCall::Other);
}

// The attribute byte of an entry of status `status` whose stored bits are
// `stored` (when `hasStored`).
std::uint8_t AttributesFrom(std::string_view hostName, const EntryStatus& status, bool hasStored,
                            std::uint8_t stored) {
  std::uint8_t attr = IsDotName(hostName) ? Hidden : 0;
  if (!CanStore(status)) return attr | SysFile;
  if ((status.st.st_mode & S_IWUSR) == 0) attr |= ReadOnly;
  if (S_ISDIR(status.st.st_mode)) attr |= Directory;
  return attr | (hasStored ? stored : DefaultBits(status));
}

Error ChangeMode(const std::string& hostPath, const EntryStatus& status, bool readOnly) {
  mode_t mode = status.st.st_mode & 07777;
  mode = readOnly ? (mode & ~static_cast<mode_t>(0222)) : (mode | S_IWUSR);
  if (host::Chmod(hostPath.c_str(), mode) == 0) return NoError;
  return DosErrorFromErrno(errno, HostCall::Other);
}

}  // namespace

Error StatEntry(const std::string& hostPath, EntryStatus& status) {
  return StatEntryAt(AT_FDCWD, hostPath.c_str(), status);
}

Error StatEntryAt(int directory, const char* name, EntryStatus& status, bool* mountRoot) {
  status = EntryStatus{};
  int result = mountRoot != nullptr
                   ? host::FstatAtNoFollowWithMountRoot(directory, name, &status.st, mountRoot)
                   : host::FstatAt(directory, name, &status.st, AT_SYMLINK_NOFOLLOW);
  if (result != 0) return DosErrorFromErrno(errno, HostCall::OpenEntry);
  status.isLink = S_ISLNK(status.st.st_mode);
  if (status.isLink) {
    struct stat target;
    if (host::FstatAt(directory, name, &target, 0) == 0) {
      status.st = target;
    } else {
      status.broken = true;
    }
  }
  return NoError;
}

std::uint8_t AttributesOf(const std::string& hostPath, std::string_view hostName,
                          const EntryStatus& status) {
  std::uint8_t stored = 0;
  bool hasStored = CanStore(status) && ReadStoredBits(hostPath, stored);
  return AttributesFrom(hostName, status, hasStored, stored);
}

std::uint8_t AttributesAt(int directory, const std::string& directoryPath, std::string_view hostName,
                          const EntryStatus& status) {
  std::uint8_t stored = 0;
  bool hasStored = CanStore(status) && ReadStoredBitsAt(directory, directoryPath, std::string(hostName), stored);
  return AttributesFrom(hostName, status, hasStored, stored);
}

std::uint8_t AttributesOfOpen(int fd, std::string_view hostName, const struct stat& st) {
  EntryStatus status{st, false, false};
  std::uint8_t stored = 0;
  bool hasStored = CanStore(status) && ReadStoredBitsOf(fd, stored);
  return AttributesFrom(hostName, status, hasStored, stored);
}

Error SetFreshAttributes(int fd, std::string_view hostName, std::uint8_t attr) {
  // A dot name is hidden by its name: its stored value never holds the bit.
  std::uint8_t bits = attr & StoredBits & ~(IsDotName(hostName) ? Hidden : 0);
  if (bits != Archive) {
    char text[8];
    int length = std::snprintf(text, sizeof text, "0x%x", bits);
    if (host::FSetXattr(fd, StoredAttributeName, text, static_cast<size_t>(length), 0) != 0 &&
        !IsIgnorableXattrError(errno)) {
      return DosErrorFromErrno(errno, HostCall::Other);
    }
  }
  if ((attr & ReadOnly) == 0) return NoError;
  struct stat st;
  if (host::Fstat(fd, &st) != 0 || host::FChmod(fd, st.st_mode & 07777 & ~static_cast<mode_t>(0222)) != 0) {
    return DosErrorFromErrno(errno, HostCall::Other);
  }
  return NoError;
}

HeldEntry::~HeldEntry() {
  // A descriptor without data: closing it neither reads nor writes the disk, and
  // is no close of a file that a failure could tell anything about.
  if (fd >= 0) ::close(fd);
}

Error HoldEntry(const std::string& hostPath, bool followLink, HeldEntry& held) {
  int flags = O_PATH | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
  held.fd = host::Open(hostPath.c_str(), flags);
  if (held.fd < 0) return DosErrorFromErrno(errno, HostCall::OpenEntry);
  if (host::Fstat(held.fd, &held.status.st) != 0) return DosErrorFromErrno(errno, HostCall::OpenEntry);
  held.status.isLink = S_ISLNK(held.status.st.st_mode);
  held.path = "/proc/self/fd/" + std::to_string(held.fd);
  struct stat seen;
  if (host::Stat(held.path.c_str(), &seen) != 0) held.path = hostPath;
  return NoError;
}

Error ChangeAttributes(const std::string& hostPath, std::string_view hostName, std::uint8_t attr) {
  EntryStatus status;
  if (Error error = StatEntry(hostPath, status)) return error;
  // A broken link has nothing that could take the change.
  if (status.broken) return NoError;
  HeldEntry held;
  if (Error error = HoldEntry(hostPath, true, held)) return error;
  return ChangeHeldAttributes(held, hostName, attr);
}

Error ChangeHeldAttributes(const HeldEntry& held, std::string_view hostName, std::uint8_t attr) {
  if (held.status.isLink) return AccessDenied;
  const EntryStatus& status = held.status;
  const std::string& hostPath = held.path;
  std::uint8_t current = AttributesOf(hostPath, hostName, status);
  bool readOnly = (attr & ReadOnly) != 0;
  bool modeChanges = readOnly != ((current & ReadOnly) != 0);
  // A dot name is hidden by its name: its stored value never holds the bit.
  std::uint8_t fixed = IsDotName(hostName) ? Hidden : 0;
  std::uint8_t wanted = (attr & StoredBits & ~fixed) | (current & fixed);
  bool bitsChange = CanStore(status) && wanted != (current & StoredBits);
  // Write permission must be there while the stored value is written.
  if (modeChanges && !readOnly) {
    if (Error error = ChangeMode(hostPath, status, false)) return error;
  }
  if (bitsChange) {
    if (Error error = StoreBits(hostPath, wanted & ~fixed, DefaultBits(status))) return error;
  }
  if (modeChanges && readOnly) return ChangeMode(hostPath, status, true);
  return NoError;
}

Error KeepHiddenOfDotName(const std::string& hostPath, std::string_view oldName, std::string_view newName) {
  if (!IsDotName(oldName) || IsDotName(newName)) return NoError;
  HeldEntry held;
  if (Error error = HoldEntry(hostPath, false, held)) return error;
  const EntryStatus& status = held.status;
  if (status.isLink || !CanStore(status)) return NoError;
  const std::string& entry = held.path;
  std::uint8_t bits = static_cast<std::uint8_t>((AttributesOf(entry, newName, status) & StoredBits) | Hidden);
  // The value is written only with the write permission, lent to a read-only entry
  // for the while and its mode given back exactly as it was.
  mode_t mode = status.st.st_mode & 07777;
  bool lent = (mode & S_IWUSR) == 0;
  if (lent && host::Chmod(entry.c_str(), mode | S_IWUSR) != 0) return DosErrorFromErrno(errno, HostCall::Other);
  Error error = StoreBits(entry, bits, DefaultBits(status));
  if (lent && host::Chmod(entry.c_str(), mode) != 0 && !error) error = DosErrorFromErrno(errno, HostCall::Other);
  return error;
}

int CopyStoredAttributes(int fromFd, int toFd) {
  // Samba's binary forms can be longer than the text form: ask for the size.
  ssize_t length = host::FGetXattr(fromFd, StoredAttributeName, nullptr, 0);
  std::vector<char> value(length > 0 ? static_cast<std::size_t>(length) : 0);
  if (length > 0) length = host::FGetXattr(fromFd, StoredAttributeName, value.data(), value.size());
  if (length < 0) return errno == ENODATA || IsIgnorableXattrError(errno) ? 0 : errno;
  if (length == 0) return 0;
  if (host::FSetXattr(toFd, StoredAttributeName, value.data(), static_cast<std::size_t>(length), 0) == 0) {
    return 0;
  }
  // A file system that cannot store it loses nothing that it could have kept.
  return IsIgnorableXattrError(errno) ? 0 : errno;
}

int CopyAccessList(int fromFd, const char* fromPath, int toFd, bool required, bool* copied) {
  if (copied != nullptr) *copied = false;
  auto get = [&](void* value, std::size_t size) {
    return fromFd >= 0 ? host::FGetXattr(fromFd, AccessListName, value, size)
                       : host::GetXattr(fromPath, AccessListName, value, size);
  };
  ssize_t length = get(nullptr, 0);
  std::vector<char> value(length > 0 ? static_cast<std::size_t>(length) : 0);
  if (length > 0) length = get(value.data(), value.size());
  if (length < 0) return errno == ENODATA || IsIgnorableXattrError(errno) ? 0 : errno;
  if (length == 0) return 0;
  if (host::FSetXattr(toFd, AccessListName, value.data(), static_cast<std::size_t>(length), 0) == 0) {
    if (copied != nullptr) *copied = true;
    return 0;
  }
  return !required && IsIgnorableXattrError(errno) ? 0 : errno;
}

}  // namespace dos
