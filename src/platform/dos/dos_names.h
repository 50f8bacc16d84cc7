// The 8.3 names of MS-DOS and how host names become them.
//
// A DOS name is 8.3, upper case (of the code page), code page 437: a base of 1 to 8 legal
// characters, optionally a dot and an extension of 1 to 3. A host entry shows
// under its own name upper-cased when that is a valid 8.3 name and no other entry
// of its directory has the same upper-cased name; otherwise under an alias
//   PREFIX~N.EXT
// PREFIX: as many leading legal characters of the name (leading dots aside),
// upper-cased, as leave room in the base of 8 for the ~ and the number N; EXT: the
// first three legal characters of the last extension: "CMakeLists.txt" is
// CMAKEL~1.TXT, or CMAKE~12.TXT where two digits are needed. The numbers are
// given in host name order among the entries that share a form, each the lowest no
// other entry's name or alias takes, so aliases read like their names and sort by
// name much as their host names do.
//
// Invariants of AssignDosNames, for one directory and the life of the process (and
// across runs through the loader's link, dos_alias_memory.h): no DOS name names two
// entries, and an entry's DOS name does not change when other entries are removed,
// nor when entries are created (except an entry whose upper-cased name is the alias
// itself, or a case twin of an own name). The second needs memory: each directory
// keeps the number of every entry aliased in its latest listing, by an 8-byte hash of
// the host name, and a newcomer takes the lowest number still free, never one that
// names an entry already shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// The longest DOS name: 8 + dot + 3.
inline constexpr std::size_t ShortNameMax = 12;

// A-Z, 0-9, 80h-FFh and ! # $ % & ' ( ) - @ ^ _ { } ~ `.
bool IsLegalNameChar(unsigned char c);

// `name` is a valid 8.3 name (upper case expected: a-z are not legal).
bool IsValidShortName(std::string_view name);

// Cuts a path component given to a service to 8.3 as MS-DOS does: upper-cased,
// the base cut to 8 characters and the extension to 3, a closing dot dropped. With
// `wildcards`, * and ? are allowed. False when a character is illegal, the base is
// empty or the component has a second dot.
bool CutToShortName(std::string_view component, bool wildcards, std::string& out);

// The FCB form of a name or a pattern: base padded to 8, extension to 3, with
// blanks; in a pattern, * fills the rest of its part with ?. The names "." and ".."
// are the dot(s) padded with blanks.
struct FcbName {
  char text[11];  // base in 0..7, extension in 8..10
};
FcbName ToFcb(std::string_view shortName);

// MS-DOS matching: each position equal, or a ? in the pattern (which also matches
// the padding blank, so "*.*" matches a name without extension).
bool FcbMatches(const FcbName& pattern, const FcbName& name);

// The alias of `hostName` (bytes as on the host) with the number `number`, 1 or more.
// Numbers of up to seven digits are written in decimal; beyond, the base holds a ~
// and seven base-36 digits, so that every number gives a valid 8.3 name.
std::string AliasOf(std::string_view hostName, std::uint32_t number);

// The upper-cased name of a host entry in code page 437; false when the host name
// is not valid UTF-8 or holds a character code page 437 cannot show.
bool UpperCp437Name(std::string_view hostName, std::string& out);

// What names one host directory for the memory of aliases: its device and inode.
struct DirectoryId {
  std::uint64_t device;
  std::uint64_t inode;
};

// The DOS name of every entry of one host directory. `hostNames` are the entries
// in ascending byte order, each once, without "." and "..". `dosNames` gets one
// name for each, in the same order.
void AssignDosNames(DirectoryId directory, const std::vector<std::string_view>& hostNames,
                    std::vector<std::string>& dosNames);

// A DOS name held in place, without an allocation of its own.
struct DosNameText {
  char text[ShortNameMax];
  std::uint8_t length;
  std::string_view View() const { return std::string_view(text, length); }
};

// AssignDosNames with the names held in place: for a folder of a hundred thousand
// entries, strings would take more memory than its whole listing.
void AssignDosNameTexts(DirectoryId directory, const std::vector<std::string_view>& hostNames,
                        std::vector<DosNameText>& dosNames);

// The same for names held as strings.
inline void AssignDosNames(DirectoryId directory, const std::vector<std::string>& hostNames,
                           std::vector<std::string>& dosNames) {
  AssignDosNames(directory, std::vector<std::string_view>(hostNames.begin(), hostNames.end()), dosNames);
}

// The upper-cased name of a host entry as the naming compares it: "" when it has
// none, or one longer than a DOS name.
std::string ComparisonKey(std::string_view hostName);

// The hash of `hostName` that the memory of aliases keeps (dos_alias_memory.h).
std::uint64_t AliasMemoryHash(std::string_view hostName);

// What the aliases of `hostName` share (their prefix and extension): the aliases
// of one form are numbered together.
std::string AliasFormOf(std::string_view hostName);

// The program's own changes in a directory whose names it has (`listed`, as they
// stood before the change), told to the naming so that it stands as a listing made
// just after the change would leave it; the listing itself is edited by the caller.
struct ListedDirectory;  // dos_listing.h

// The entry `hostName` is gone: what was remembered of it is forgotten, so a new
// entry of that host name is another file.
void ForgetErasedEntry(DirectoryId directory, std::string_view hostName);

// The new entry `hostName`, not in `listed`: its DOS name in `dosName`. False when
// its coming changes other entries' names too (it takes an own name or an alias
// that another entry shows, or is a case twin): then only a new listing of the
// directory can tell, and nothing is remembered.
bool NameNewEntry(DirectoryId directory, const ListedDirectory& listed, std::string_view hostName,
                  std::string& dosName);

// Tests and the fuzz target: the number of remembered aliases, and forgetting them.
std::size_t RememberedAliasCount();
void ForgetRememberedAliases();

}  // namespace dos
