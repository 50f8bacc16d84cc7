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

// Some entry of `listed` other than one called `hostName` has `key` as its
// upper-cased name. An entry whose upper-cased name is a valid DOS name shows
// under it, unless it is remembered (a case twin, or an alias kept since): so the
// listing's DOS names and the remembered entries tell it without going over all.
bool IsOthersKey(const ListedDirectory& listed, const std::map<std::string, std::string>* memory,
                 const std::string& key) {
  std::int64_t record = FindDosRecord(listed, key);
  if (record >= 0 && ComparisonKey(RecordEntry(listed, static_cast<std::uint32_t>(record)).hostName) == key) {
    return true;
  }
  if (memory == nullptr) return false;
  for (const auto& [host, alias] : *memory) {
    if (ComparisonKey(host) == key) return true;
  }
  return false;
}

}  // namespace

void ForgetErasedEntry(DirectoryId directory, std::string_view hostName, std::string_view dosName) {
  DirectoryKey key = KeyOf(directory);
  auto remembered = RememberedAliases.find(key);
  if (remembered != RememberedAliases.end()) {
    remembered->second.erase(std::string(hostName));
    if (remembered->second.empty()) RememberedAliases.erase(remembered);
  }
  if (dosName == ComparisonKey(hostName)) return;  // shown under its own name: never in the history
  auto before = AliasedBefore.find(key);
  if (before == AliasedBefore.end()) return;
  std::vector<std::uint64_t>& hashes = before->second;
  auto it = std::lower_bound(hashes.begin(), hashes.end(), HistoryHashOf(hostName));
  if (it != hashes.end() && *it == HistoryHashOf(hostName)) hashes.erase(it);
}

bool NameNewEntry(DirectoryId directory, const ListedDirectory& listed, std::string_view hostName,
                  std::string& dosName) {
  DirectoryKey key = KeyOf(directory);
  auto rememberedAt = RememberedAliases.find(key);
  std::map<std::string, std::string>* memory =
      rememberedAt == RememberedAliases.end() ? nullptr : &rememberedAt->second;
  std::string host(hostName);
  if (memory != nullptr && memory->count(host) != 0) return false;
  std::string own = ComparisonKey(hostName);
  bool canBeOwn = !own.empty() && hostName[0] != '.' && IsValidShortName(own);
  if (canBeOwn) {
    // Another entry that shows this name, or has it as its upper-cased name, would
    // have to move.
    if (FindDosRecord(listed, own) >= 0 || IsOthersKey(listed, memory, own)) return false;
    dosName = own;
    return true;
  }
  // An entry aliased in the last listing would take its alias before the
  // newcomers; only a hash shared with one that went looks so here.
  auto& before = AliasedBefore[key];
  std::uint64_t hash = HistoryHashOf(hostName);
  if (std::binary_search(before.begin(), before.end(), hash)) return false;
  for (unsigned variant = 0;; ++variant) {
    std::string candidate = AliasOf(hostName, variant);
    if (IsOthersKey(listed, memory, candidate)) continue;
    std::int64_t held = FindDosRecord(listed, candidate);
    if (held >= 0) {
      // The entry shown under it keeps it for good, as a tie with it would leave it.
      if (memory == nullptr) memory = &RememberedAliases[key];
      (*memory)[std::string(RecordEntry(listed, static_cast<std::uint32_t>(held)).hostName)] = candidate;
      continue;
    }
    dosName = candidate;
    if (variant > 0) {
      if (memory == nullptr) memory = &RememberedAliases[key];
      (*memory)[host] = candidate;
    }
    before.insert(std::lower_bound(before.begin(), before.end(), hash), hash);
    return true;
  }
}

}  // namespace dos
