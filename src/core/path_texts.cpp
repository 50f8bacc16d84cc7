#include "core/path_texts.h"

#include "platform/dos/dos.h"
#include "platform/text/letter_case.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The current directory of `driveLetter` as "\DIR\SUB" ("" for a root); a drive
// MS-DOS does not know counts as being at its root.
std::string DirectoryOfDrive(char driveLetter) {
  std::string directory;
  if (dos::GetCurrentDirectory(driveLetter - 'A' + 1, directory) != dos::NoError) return {};
  if (directory.empty()) return {};
  return "\\" + directory;
}

// Drops "." components and lets ".." take back the one before it, never above the
// root. `path` starts with a separator; the result with a backslash. A closing
// backslash (an empty last component) stays.
std::string ResolveDots(std::string_view path) {
  std::string resolved;
  std::size_t at = 0;
  while (at < path.size()) {
    std::size_t start = at + 1;  // path[at] is a separator
    std::size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    std::string_view part = path.substr(start, end - start);
    bool last = end >= path.size();
    if (part == "..") {
      std::size_t cut = resolved.rfind('\\');
      resolved.erase(cut == std::string::npos ? 0 : cut);
    } else if (part == "." || (part.empty() && !last)) {
      // nothing: the same directory
    } else {
      resolved += '\\';
      resolved += part;
    }
    at = end;
  }
  return resolved.empty() ? "\\" : resolved;
}

}  // namespace

ShortText<67> CurrentDirectoryText() {
  std::string text{static_cast<char>('A' + dos::CurrentDisk()), ':', '\\'};
  std::string directory;
  if (dos::GetCurrentDirectory(0, directory) == dos::NoError) text += directory;
  return text;  // cut to 67 characters
}

std::string ExpandedPath(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(UpperAsciiLetter(static_cast<std::uint8_t>(c)));
  std::string_view rest = upper;
  char drive = static_cast<char>('A' + dos::CurrentDisk());
  if (rest.size() >= 2 && rest[1] == ':' && rest[0] >= 'A' && rest[0] <= 'Z') {
    drive = rest[0];
    rest.remove_prefix(2);
  }
  std::string path;
  if (!rest.empty() && IsSeparator(rest[0])) {
    path = rest;
  } else if (rest.empty()) {
    path = DirectoryOfDrive(drive);  // the drive's current directory itself
  } else {
    path = DirectoryOfDrive(drive) + "\\" + std::string(rest);
  }
  return std::string{drive, ':'} + ResolveDots(path);
}

std::string PathInDirectory(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (path.empty() || path.back() != '\\') path += '\\';
  path += name;
  return path;
}
