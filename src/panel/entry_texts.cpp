#include "panel/entry_texts.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/path_texts.h"
#include "platform/dos/dos.h"
#include "platform/text/letter_case.h"

namespace {

constexpr std::string_view ColourClassKey = "EXECOMBAT";

// The last component of `name`'s full path split at its first dot: the base (at
// most 8 characters) and the extension with its dot (at most 4).
struct NameParts {
  std::string base;
  std::string extension;
};

NameParts SplitLastComponent(std::string_view name) {
  // A plain name of the table is its own last component, as its expanded path
  // would give it: no look at the current directory for each of thousands of
  // entries. A dot entry, a path or a drive is expanded.
  bool plain = !name.empty() && name[0] != '.' && name.find_first_of("\\/:") == std::string_view::npos;
  std::string path = plain ? std::string(name) : ExpandedPath(name);
  if (plain) {
    for (char& c : path) c = static_cast<char>(UpperAsciiLetter(static_cast<std::uint8_t>(c)));
  }
  std::size_t cut = path.find_last_of("\\:");
  std::string_view last = std::string_view(path).substr(cut == std::string::npos ? 0 : cut + 1);
  std::size_t dot = last.find('.');
  NameParts parts;
  parts.base = std::string(last.substr(0, dot).substr(0, 8));
  if (dot != std::string_view::npos) parts.extension = std::string(last.substr(dot, 4));
  return parts;
}

std::string PaddedTo(std::string text, std::size_t width) {
  // resize would also cut a longer text; the callers pass at most 8 and 3 characters.
  text.resize(width, ' ');
  return text;
}

}  // namespace

ShortText<8> PaddedBaseName(std::string_view name) {
  return PaddedTo(SplitLastComponent(name).base, 8);
}

ShortText<3> PaddedExtension(std::string_view name) {
  std::string extension = SplitLastComponent(name).extension;
  return PaddedTo(extension.empty() ? std::string() : extension.substr(1), 3);
}

ShortText<4> AttributeText(std::uint8_t attributes) {
  if (attributes == dos::Directory) return "DIR ";
  char text[4] = {
      (attributes & dos::Archive) != 0 ? 'A' : '.',
      (attributes & dos::ReadOnly) != 0 ? 'R' : '.',
      (attributes & dos::Hidden) != 0 ? 'H' : '.',
      (attributes & dos::SysFile) != 0 ? 'S' : '.',
  };
  return std::string_view(text, 4);
}

ShortText<16> DateTimeText(std::uint32_t packed) {
  // The high word is the date (7 bits of years from 1980, 4 of month, 5 of day), the low word the
  // time (5 bits of hours, 6 of minutes, the rest dropped). 58216BC0h gives "13:30 01/01/2024".
  unsigned date = packed >> 16;
  unsigned time = packed & 0xFFFFu;
  char text[32];
  std::snprintf(text, sizeof text, "%02u:%02u %02u/%02u/%04u", time >> 11, (time >> 5) & 0x3Fu,
                date & 0x1Fu, (date >> 5) & 0x0Fu, (date >> 9) + 1980u);
  return text;
}

ShortText<24> SizeText(std::int64_t size) {
  char text[40];
  std::snprintf(text, sizeof text, "%10lld bytes", static_cast<long long>(size));
  return text;
}

ShortText<24> SizeTextWithin(std::int64_t size, int width) {
  ShortText<24> text = SizeText(size);
  static constexpr const char* Units[] = {"Ko", "Mo", "Go", "To"};
  for (const char* unit : Units) {
    if (static_cast<int>(text.Length()) <= width) break;
    // Each pass divides the already reduced size again, so the unit moves up one step with it. At
    // width 20, 10^14 bytes would take 21 characters and becomes "97656250000 Ko". If no unit
    // fits, the text in To is returned and may be wider than `width`.
    size /= 1024;
    char shorter[40];
    std::snprintf(shorter, sizeof shorter, "%10lld %s", static_cast<long long>(size), unit);
    text = shorter;
  }
  return text;
}

std::int64_t AddBytes(std::int64_t sum, std::int64_t size) {
  std::int64_t result = 0;
  if (__builtin_add_overflow(sum, size, &result)) return INT64_MAX;
  return result;
}

int ColourClass(std::string_view name) {
  std::size_t found = ColourClassKey.find(PaddedExtension(name).View());
  int position = found == std::string_view::npos ? 0 : static_cast<int>(found) + 1;
  // Places count from 1: EXE at 1 gives 1, COM at 4 gives 2, BAT at 7 gives 3. Not found is 0, and
  // (0 + 2) / 3 stays 0; a name without an extension, three blanks, ends there too.
  return (position + 2) / 3;
}
