// The names of entries the program itself makes or removes, given from the
// directory's names without listing it again: exactly what AssignDosNames would
// give and remember in a listing made just after the change, or, where the change
// moves other entries' names, nothing (a new listing tells them).
#include <algorithm>

#include "platform/dos/dos_alias_memory.h"
#include "platform/dos/dos_listing.h"
#include "platform/dos/dos_names.h"

namespace dos {

namespace {

DirectoryKey KeyOf(DirectoryId directory) { return {directory.device, directory.inode}; }

// Some entry of `listed` has `name` as its upper-cased name, or shows under it.
// An entry whose upper-cased name is a DOS name shows under it, or is one of the
// few aliased entries the listing keeps those names of.
bool IsTaken(const ListedDirectory& listed, const std::string& name) {
  return FindDosRecord(listed, name) >= 0 ||
         std::binary_search(listed.aliasedOwnKeys.begin(), listed.aliasedOwnKeys.end(), name);
}

// The cached lowest number that may be free for `form`, or 1.
std::uint32_t& TakenBelow(const ListedDirectory& listed, const std::string& form) {
  for (auto& [known, number] : listed.takenBelow) {
    if (known == form) return number;
  }
  listed.takenBelow.emplace_back(form, 1u);
  return listed.takenBelow.back().second;
}

void Remember(const DirectoryKey& key, std::uint64_t hash, std::uint32_t number) {
  DirectoryAliases& aliases = RememberedAliases[key];
  auto at = std::lower_bound(aliases.nameHashes.begin(), aliases.nameHashes.end(), hash);
  std::size_t index = static_cast<std::size_t>(at - aliases.nameHashes.begin());
  aliases.nameHashes.insert(at, hash);
  aliases.numbers.insert(aliases.numbers.begin() + static_cast<std::ptrdiff_t>(index), number);
}

}  // namespace

void ForgetErasedEntry(DirectoryId directory, std::string_view hostName) {
  auto found = RememberedAliases.find(KeyOf(directory));
  if (found == RememberedAliases.end()) return;
  DirectoryAliases& aliases = found->second;
  std::uint64_t hash = AliasMemoryHash(hostName);
  auto at = std::lower_bound(aliases.nameHashes.begin(), aliases.nameHashes.end(), hash);
  if (at == aliases.nameHashes.end() || *at != hash) return;
  std::size_t index = static_cast<std::size_t>(at - aliases.nameHashes.begin());
  aliases.nameHashes.erase(at);
  aliases.numbers.erase(aliases.numbers.begin() + static_cast<std::ptrdiff_t>(index));
  if (aliases.nameHashes.empty()) RememberedAliases.erase(found);
}

bool NameNewEntry(DirectoryId directory, const ListedDirectory& listed, std::string_view hostName,
                  std::string& dosName) {
  DirectoryKey key = KeyOf(directory);
  std::uint64_t hash = AliasMemoryHash(hostName);
  // An entry remembered under this hash would take its number first: another name
  // of the same hash, which a listing alone can sort out.
  auto found = RememberedAliases.find(key);
  if (found != RememberedAliases.end() && RememberedNumber(found->second, hash) != 0) return false;
  std::string own = ComparisonKey(hostName);
  if (!own.empty() && hostName[0] != '.' && IsValidShortName(own)) {
    // Another entry that shows this name, or has it as its upper-cased name, would
    // have to move (or become a case twin of it).
    if (IsTaken(listed, own)) return false;
    dosName = own;
    return true;
  }
  // The only newcomer of the listing: the lowest number of its form that no
  // entry's name or alias takes.
  std::string form = AliasFormOf(hostName);
  std::uint32_t& below = TakenBelow(listed, form);
  for (std::uint32_t number = std::max(below, 1u);; ++number) {
    std::string candidate = AliasOf(hostName, number);
    if (IsTaken(listed, candidate)) continue;
    below = number + 1;
    dosName = candidate;
    Remember(key, hash, number);
    return true;
  }
}

}  // namespace dos
