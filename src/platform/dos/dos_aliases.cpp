// Aliases: the DOS names of host entries that cannot show under their own name,
// and the memory that keeps them attached to their entries.
#include "platform/dos/dos_names.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>

#include "platform/dos/dos_alias_memory.h"
#include "platform/dos/dos_listing_cache.h"
#include "platform/text/cp437.h"
#include "platform/text/letter_case.h"
#include "platform/text/utf8.h"

namespace dos {

AliasMemory RememberedAliases;
AliasHistory AliasedBefore;

namespace {

// Characters of the prefix before the ~; the hash fills the base up to 8.
constexpr std::size_t AliasPrefixMax = 2;
constexpr std::size_t AliasBaseLength = 8;

std::uint64_t HashName(std::string_view hostName, unsigned variant);

bool WasAliasedBefore(const std::vector<std::uint64_t>& before, std::string_view hostName) {
  return std::binary_search(before.begin(), before.end(), HashName(hostName, 0));
}

// The legal code page 437 characters of `text`, upper-cased, at most `limit`;
// what cannot be decoded or shown is dropped.
std::string LegalCharacters(std::string_view text, std::size_t limit) {
  std::string out;
  for (std::size_t i = 0; i < text.size() && out.size() < limit;) {
    Utf8Char decoded = DecodeUtf8(text, i);
    i += decoded.length;
    if (decoded.status != Utf8Char::Valid) continue;
    char32_t cp = decoded.codePoint;
    int byte = cp < 0x80 ? static_cast<int>(cp) : Cp437FromUnicode(cp);
    if (byte < 0) continue;
    std::uint8_t upper = UpperCase(static_cast<std::uint8_t>(byte));
    if (IsLegalNameChar(upper)) out += static_cast<char>(upper);
  }
  return out;
}

std::uint64_t HashName(std::string_view hostName, unsigned variant) {
  std::uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a over the name
  for (unsigned char c : hostName) {
    h = (h ^ c) * 0x100000001b3ull;
  }
  h ^= (variant + 1) * 0x9E3779B97F4A7C15ull;  // the salt, then a finaliser
  h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
  h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
  return h ^ (h >> 31);
}

// One directory's names while they are being given out.
// The maps name the strings of `keys` and `names` without copies: neither vector
// grows while the names are given, and an entry's name is given once.
struct Assignment {
  const std::vector<std::string_view>* hostNames;   // the entries, host name order
  std::vector<std::string> keys;                    // upper-cased CP437 name; "" if none
                                                    // or longer than a DOS name
  std::unordered_map<std::string_view, int> keyCount;    // how many entries have each key
  std::unordered_map<std::string_view, std::size_t> holder;  // DOS name -> entry given it
  std::vector<std::string>* names;                  // the result, "" while not given
};

// `candidate` equals the upper-cased name of an entry other than `self`.
bool IsOthersKey(const Assignment& a, const std::string& candidate, std::size_t self) {
  auto it = a.keyCount.find(candidate);
  if (it == a.keyCount.end()) return false;
  return it->second - (a.keys[self] == candidate ? 1 : 0) > 0;
}

void Give(Assignment& a, std::size_t entry, const std::string& name) {
  (*a.names)[entry] = name;
  a.holder[(*a.names)[entry]] = entry;
}

bool HasOwnName(const Assignment& a, std::size_t entry) {
  std::string_view host = (*a.hostNames)[entry];
  const std::string& key = a.keys[entry];
  return host[0] != '.' && IsValidShortName(key) && a.keyCount.at(key) == 1;
}

bool IsCaseTwin(const Assignment& a, std::size_t entry) {
  const std::string& key = a.keys[entry];
  return (*a.hostNames)[entry][0] != '.' && IsValidShortName(key) && a.keyCount.at(key) > 1;
}

// Gives `entry` the first variant of its alias that no other entry's name or alias
// takes; remembers it (and a winner it lost to) unless it is the first variant.
void GiveAlias(Assignment& a, std::size_t entry, std::map<std::string, std::string>& memory) {
  std::string host((*a.hostNames)[entry]);
  for (unsigned variant = 0;; ++variant) {
    std::string candidate = AliasOf(host, variant);
    if (IsOthersKey(a, candidate, entry)) continue;
    auto held = a.holder.find(candidate);
    if (held != a.holder.end()) {
      // A tie with an earlier entry: it keeps the alias for good.
      memory[std::string((*a.hostNames)[held->second])] = candidate;
      continue;
    }
    Give(a, entry, candidate);
    if (variant > 0 || IsCaseTwin(a, entry)) memory[host] = candidate;
    return;
  }
}

// Drops what is remembered of entries that are gone: a new entry of the same host
// name is another file and gets its name afresh.
void ForgetVanished(std::map<std::string, std::string>& memory,
                    const std::vector<std::string_view>& hostNames) {
  for (auto it = memory.begin(); it != memory.end();) {
    if (std::binary_search(hostNames.begin(), hostNames.end(), std::string_view(it->first))) {
      ++it;
    } else {
      it = memory.erase(it);
    }
  }
}

}  // namespace

std::string AliasOf(std::string_view hostName, unsigned variant) {
  std::string_view name = hostName;
  while (!name.empty() && name[0] == '.') name.remove_prefix(1);
  std::size_t dot = name.rfind('.');
  std::string_view stem = name.substr(0, dot);
  std::string ext = dot == std::string_view::npos ? std::string()
                                                  : LegalCharacters(name.substr(dot + 1), 3);
  std::string alias = LegalCharacters(stem, AliasPrefixMax);
  alias += '~';
  std::uint64_t h = HashName(hostName, variant);
  while (alias.size() < AliasBaseLength) {
    alias += "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[h % 36];
    h /= 36;
  }
  if (!ext.empty()) alias += '.' + ext;
  return alias;
}

bool UpperCp437Name(std::string_view hostName, std::string& out) {
  std::string cp437;
  if (!Utf8ToCp437(hostName, cp437)) return false;
  out = UpperCaseText(cp437);
  return true;
}

std::uint64_t HistoryHashOf(std::string_view hostName) { return HashName(hostName, 0); }

std::string ComparisonKey(std::string_view hostName) {
  // Only keys of up to 12 characters can be an own name or equal an alias, so longer
  // ones are not kept; a name of more bytes than 12 characters can take in UTF-8
  // is not even converted.
  std::string key;
  if (hostName.size() > 4 * ShortNameMax || !UpperCp437Name(hostName, key) || key.size() > ShortNameMax) {
    key.clear();
  }
  return key;
}

void AssignDosNames(DirectoryId directory, const std::vector<std::string_view>& hostNames,
                    std::vector<std::string>& dosNames) {
  dosNames.assign(hostNames.size(), std::string());
  Assignment a{&hostNames, {}, {}, {}, &dosNames};
  a.keys.resize(hostNames.size());
  a.keyCount.reserve(hostNames.size());
  a.holder.reserve(hostNames.size());
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    a.keys[i] = ComparisonKey(hostNames[i]);
    if (!a.keys[i].empty()) ++a.keyCount[a.keys[i]];
  }
  auto& memory = RememberedAliases[{directory.device, directory.inode}];
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    if (HasOwnName(a, i) && memory.count(std::string(hostNames[i])) == 0) Give(a, i, a.keys[i]);
  }
  // Remembered aliases next, so no newcomer can take them.
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    auto it = memory.find(std::string(hostNames[i]));
    if (it == memory.end() || !dosNames[i].empty()) continue;
    if (IsOthersKey(a, it->second, i) || a.holder.count(it->second) != 0) {
      memory.erase(it);  // taken by a new case twin of the alias: it has to move
      continue;
    }
    Give(a, i, it->second);
  }
  // The entries aliased in the directory's previous listing first, then the
  // newcomers: a tie between the two always goes to the entry already shown.
  auto& before = AliasedBefore[{directory.device, directory.inode}];
  for (int newcomers = 0; newcomers <= 1; ++newcomers) {
    for (std::size_t i = 0; i < hostNames.size(); ++i) {
      if (dosNames[i].empty() && WasAliasedBefore(before, hostNames[i]) == (newcomers == 0)) {
        GiveAlias(a, i, memory);
      }
    }
  }
  before.clear();
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    if (dosNames[i] != a.keys[i]) before.push_back(HashName(hostNames[i], 0));
  }
  std::sort(before.begin(), before.end());
  ForgetVanished(memory, hostNames);
  if (memory.empty()) RememberedAliases.erase({directory.device, directory.inode});
}

std::size_t RememberedAliasCount() {
  std::size_t count = 0;
  for (const auto& [directory, aliases] : RememberedAliases) count += aliases.size();
  return count;
}

void ForgetRememberedAliases() {
  RememberedAliases.clear();
  AliasedBefore.clear();
  ResetListingCache();  // kept listings carry the names the memory gave
}

}  // namespace dos
