// The 8.3 rules: legal characters, cutting, FCB form and matching.
#include "platform/dos/dos_names.h"

#include <cstring>

#include "platform/text/letter_case.h"

namespace dos {

// Checks, cuts and compares 8.3 names, keeping no state between calls. CutToShortName upper-cases
// a path component before testing it, since a-z are not legal here, and shortens what is too long,
// while IsValidShortName refuses it. ToFcb spreads a name or pattern over eleven fixed positions
// and turns each * into ?, so FcbMatches can compare position by position.
bool IsLegalNameChar(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= '0' && c <= '9') return true;
  if (c >= 0x80) return true;
  // strchr also finds the terminating zero of its string, so a zero byte has to be excluded by
  // itself.
  return std::strchr("!#$%&'()-@^_{}~`", c) != nullptr && c != '\0';
}

namespace {

bool AllLegal(std::string_view part) {
  for (unsigned char c : part) {
    if (!IsLegalNameChar(c)) return false;
  }
  return true;
}

bool LegalOrWildcard(unsigned char c, bool wildcards) {
  return IsLegalNameChar(c) || (wildcards && (c == '*' || c == '?'));
}

// Pads one part of an FCB name: `*` fills the rest with `?`.
void FillFcbPart(std::string_view part, char* out, std::size_t width) {
  std::size_t i = 0;
  for (; i < width && i < part.size(); ++i) {
    if (part[i] == '*') break;
    out[i] = part[i];
  }
  // Whatever follows the * in its part is ignored: "A*B" at width 8 gives A and seven ?.
  char fill = (i < part.size() && i < width && part[i] == '*') ? '?' : ' ';
  for (; i < width; ++i) out[i] = fill;
}

}  // namespace

bool IsValidShortName(std::string_view name) {
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  if (base.empty() || base.size() > 8 || !AllLegal(base)) return false;
  if (dot == std::string_view::npos) return true;
  std::string_view ext = name.substr(dot + 1);
  // A second dot fails here too, as a dot is not a legal character; "A." fails on its empty
  // extension.
  return !ext.empty() && ext.size() <= 3 && AllLegal(ext);
}

bool CutToShortName(std::string_view component, bool wildcards, std::string& out) {
  std::string upper = UpperCaseText(component);
  std::size_t dot = upper.find('.');
  std::string_view whole(upper);
  std::string_view base = whole.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : whole.substr(dot + 1);
  if (base.empty() || ext.find('.') != std::string_view::npos) return false;
  for (unsigned char c : whole) {
    if (c != '.' && !LegalOrWildcard(c, wildcards)) return false;
  }
  // Cutting comes after the checks, so an illegal character past the eighth still refuses the
  // component; "readme.text" gives README.TEX.
  out.assign(base.substr(0, 8));
  if (!ext.empty()) {
    out += '.';
    out.append(ext.substr(0, 3));
  }
  return true;
}

FcbName ToFcb(std::string_view shortName) {
  FcbName fcb;
  // Splitting at the first dot would leave "." all blanks and put the second dot of ".." in the
  // extension.
  if (shortName == "." || shortName == "..") {
    std::memset(fcb.text, ' ', sizeof fcb.text);
    std::memcpy(fcb.text, shortName.data(), shortName.size());
    return fcb;
  }
  std::size_t dot = shortName.find('.');
  FillFcbPart(shortName.substr(0, dot), fcb.text, 8);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : shortName.substr(dot + 1);
  FillFcbPart(ext, fcb.text + 8, 3);
  return fcb;
}

bool FcbMatches(const FcbName& pattern, const FcbName& name) {
  for (std::size_t i = 0; i < sizeof pattern.text; ++i) {
    if (pattern.text[i] != '?' && pattern.text[i] != name.text[i]) return false;
  }
  return true;
}

}  // namespace dos
