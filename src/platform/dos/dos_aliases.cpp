// Aliases: the DOS names of host entries that cannot show under their own name,
// and the memory that keeps them attached to their entries.
#include "platform/dos/dos_names.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "platform/dos/dos_alias_memory.h"
#include "platform/dos/dos_listing_cache.h"
#include "platform/text/cp437.h"
#include "platform/text/letter_case.h"
#include "platform/text/utf8.h"

namespace dos {

AliasMemory RememberedAliases;

namespace {

constexpr std::size_t AliasBaseLength = 8;
// The prefix of a one-digit number: the base less the ~ and the digit.
constexpr std::size_t AliasPrefixMax = AliasBaseLength - 2;
// Beyond seven decimal digits the number is written in base 36.
constexpr std::uint32_t DecimalNumberMax = 9'999'999;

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

// What every alias of one host name shares: the longest prefix it may have and the
// extension with its dot ("" when there is none).
struct AliasForm {
  std::string prefix;     // at most AliasPrefixMax characters
  std::string extension;  // "" or "." and 1 to 3 characters
};

AliasForm FormOf(std::string_view hostName) {
  std::string_view name = hostName;
  while (!name.empty() && name[0] == '.') name.remove_prefix(1);
  std::size_t dot = name.rfind('.');
  AliasForm form;
  form.prefix = LegalCharacters(name.substr(0, dot), AliasPrefixMax);
  if (dot != std::string_view::npos) {
    form.extension = LegalCharacters(name.substr(dot + 1), 3);
    if (!form.extension.empty()) form.extension.insert(0, 1, '.');
  }
  return form;
}

std::string AliasWithNumber(const AliasForm& form, std::uint32_t number) {
  std::string tail = "~";
  if (number <= DecimalNumberMax) {
    tail += std::to_string(number);
  } else {
    char digits[AliasBaseLength - 1];
    for (std::size_t i = sizeof digits; i-- > 0; number /= 36) {
      digits[i] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[number % 36];
    }
    tail.append(digits, sizeof digits);
  }
  std::string alias = form.prefix.substr(0, AliasBaseLength - tail.size());
  alias += tail;
  alias += form.extension;
  return alias;
}

std::uint64_t HashName(std::string_view hostName) {
  std::uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a over the name
  for (unsigned char c : hostName) {
    h = (h ^ c) * 0x100000001b3ull;
  }
  h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;  // then a finaliser
  h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
  return h ^ (h >> 31);
}

DosNameText TextOf(std::string_view name) {
  DosNameText text{};
  text.length = static_cast<std::uint8_t>(std::min(name.size(), ShortNameMax));
  std::memcpy(text.text, name.data(), text.length);
  return text;
}

std::size_t HashText(std::string_view text) {
  std::size_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ull;
  return h ^ (h >> 29);
}

// The entries given a DOS name so far, found by that name: open addressing over
// entry numbers (+ 1; 0 is a free slot), the names themselves being the result's.
// Four bytes a slot, where a map would take a node of fifty per entry.
struct Holders {
  std::vector<std::uint32_t> slots;
};

// One directory's names while they are being given out.
// The keys are ordered where they stand, through their entries: `keys` does not
// grow while the names are given, and an entry's name is given once.
struct Assignment {
  const std::vector<std::string_view>* hostNames;   // the entries, host name order
  std::vector<DosNameText> keys;                    // upper-cased CP437 name; empty if
                                                    // none or longer than a DOS name
  // The entries that have a key, in the order of their keys: how many have each
  // is the length of its run. Four bytes an entry, where a map would take a node
  // of fifty for each distinct key.
  std::vector<std::uint32_t> byKey;
  Holders holder;                                   // DOS name -> entry given it
  std::vector<DosNameText>* names;                  // the result, empty while not given
  std::vector<std::uint32_t> numbers;               // the alias number of each entry; 0 none
  // Per form (prefix and extension), the lowest number that may still be free: the
  // numbers are handed out in rising order, so none below it is.
  std::unordered_map<std::string, std::uint32_t> nextNumber;
};

// Orders entries by their keys, and a key among them.
struct KeyOrder {
  const std::vector<DosNameText>* keys;
  bool operator()(std::uint32_t x, std::uint32_t y) const { return (*keys)[x].View() < (*keys)[y].View(); }
  bool operator()(std::uint32_t x, std::string_view key) const { return (*keys)[x].View() < key; }
  bool operator()(std::string_view key, std::uint32_t y) const { return key < (*keys)[y].View(); }
};

void ReserveHolders(Assignment& a, std::size_t entries) {
  std::size_t size = 16;
  while (size < 2 * entries) size *= 2;
  a.holder.slots.assign(size, 0);
}

bool IsHeld(const Assignment& a, std::string_view name) {
  std::size_t mask = a.holder.slots.size() - 1;
  for (std::size_t at = HashText(name) & mask; a.holder.slots[at] != 0; at = (at + 1) & mask) {
    if ((*a.names)[a.holder.slots[at] - 1].View() == name) return true;
  }
  return false;
}

// How many entries have the key `key`.
std::size_t KeyCount(const Assignment& a, std::string_view key) {
  auto range = std::equal_range(a.byKey.begin(), a.byKey.end(), key, KeyOrder{&a.keys});
  return static_cast<std::size_t>(range.second - range.first);
}

// `candidate` equals the upper-cased name of an entry other than `self`.
bool IsOthersKey(const Assignment& a, const std::string& candidate, std::size_t self) {
  return KeyCount(a, candidate) - (a.keys[self].View() == candidate ? 1 : 0) > 0;
}

bool IsFree(const Assignment& a, const std::string& candidate, std::size_t self) {
  return !IsOthersKey(a, candidate, self) && !IsHeld(a, candidate);
}

void Give(Assignment& a, std::size_t entry, std::string_view name) {
  (*a.names)[entry] = TextOf(name);
  std::size_t mask = a.holder.slots.size() - 1;
  std::size_t at = HashText(name) & mask;
  while (a.holder.slots[at] != 0) at = (at + 1) & mask;
  a.holder.slots[at] = static_cast<std::uint32_t>(entry + 1);
}

bool HasOwnName(const Assignment& a, std::size_t entry) {
  std::string_view host = (*a.hostNames)[entry];
  std::string key(a.keys[entry].View());
  return host[0] != '.' && IsValidShortName(key) && KeyCount(a, key) == 1;
}

// Gives `entry` the alias with the number remembered for it, when no other entry
// has taken that name meanwhile.
bool GiveRememberedAlias(Assignment& a, std::size_t entry, std::uint32_t number) {
  std::string candidate = AliasOf((*a.hostNames)[entry], number);
  if (!IsFree(a, candidate, entry)) return false;
  Give(a, entry, candidate);
  a.numbers[entry] = number;
  return true;
}

// Gives `entry` the lowest number of its form that no other entry's name or alias
// takes.
void GiveNextAlias(Assignment& a, std::size_t entry) {
  AliasForm form = FormOf((*a.hostNames)[entry]);
  std::uint32_t& next = a.nextNumber[form.prefix + form.extension];
  for (std::uint32_t number = std::max(next, 1u);; ++number) {
    std::string candidate = AliasWithNumber(form, number);
    if (!IsFree(a, candidate, entry)) continue;
    Give(a, entry, candidate);
    a.numbers[entry] = number;
    next = number + 1;
    return;
  }
}

// Puts the entries of `aliases` in the order `order` (entry k becomes the one at
// order[k]), in place, following each cycle of the order; `order` is used up.
void ApplyOrder(DirectoryAliases& aliases, std::vector<std::uint32_t>& order) {
  for (std::uint32_t start = 0; start < order.size(); ++start) {
    if (order[start] == start) continue;
    std::uint64_t hash = aliases.nameHashes[start];
    std::uint32_t number = aliases.numbers[start];
    for (std::uint32_t k = start;;) {
      std::uint32_t from = order[k];
      order[k] = k;
      if (from == start) {
        aliases.nameHashes[k] = hash;
        aliases.numbers[k] = number;
        break;
      }
      aliases.nameHashes[k] = aliases.nameHashes[from];
      aliases.numbers[k] = aliases.numbers[from];
      k = from;
    }
  }
}

// The aliases of this listing, for the next one. Made in their own two arrays and
// sorted there: a folder of a hundred thousand aliased names would otherwise hold
// a second copy of them, as pairs, beside them.
DirectoryAliases AliasesGiven(const Assignment& a) {
  DirectoryAliases aliases;
  std::size_t count = static_cast<std::size_t>(
      a.numbers.size() - static_cast<std::size_t>(std::count(a.numbers.begin(), a.numbers.end(), 0u)));
  aliases.nameHashes.reserve(count);
  aliases.numbers.reserve(count);
  for (std::size_t i = 0; i < a.numbers.size(); ++i) {
    if (a.numbers[i] == 0) continue;
    aliases.nameHashes.push_back(HashName((*a.hostNames)[i]));
    aliases.numbers.push_back(a.numbers[i]);
  }
  std::vector<std::uint32_t> order(count);
  for (std::uint32_t k = 0; k < order.size(); ++k) order[k] = k;
  const std::vector<std::uint64_t>& hashes = aliases.nameHashes;
  const std::vector<std::uint32_t>& numbers = aliases.numbers;
  std::sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) {
    return hashes[x] != hashes[y] ? hashes[x] < hashes[y] : numbers[x] < numbers[y];
  });
  ApplyOrder(aliases, order);
  // Two names of one hash (never seen, but possible) cannot both be remembered.
  std::size_t kept = 0;
  for (std::size_t k = 0; k < count; ++k) {
    if (kept > 0 && aliases.nameHashes[k] == aliases.nameHashes[kept - 1]) continue;
    aliases.nameHashes[kept] = aliases.nameHashes[k];
    aliases.numbers[kept] = aliases.numbers[k];
    ++kept;
  }
  aliases.nameHashes.resize(kept);
  aliases.numbers.resize(kept);
  return aliases;
}

}  // namespace

std::string AliasOf(std::string_view hostName, std::uint32_t number) {
  return AliasWithNumber(FormOf(hostName), number);
}

std::string AliasFormOf(std::string_view hostName) {
  AliasForm form = FormOf(hostName);
  return form.prefix + form.extension;
}

std::uint64_t AliasMemoryHash(std::string_view hostName) { return HashName(hostName); }

std::string ComparisonKey(std::string_view hostName) {
  // Only keys of up to 12 characters can be an own name or equal an alias, so longer
  // ones are not kept; a name of more bytes than 12 characters can take in UTF-8
  // is not even converted.
  std::string key;
  // A name of ASCII alone has as many characters as bytes: one longer than a DOS
  // name needs no conversion to tell.
  bool ascii = std::all_of(hostName.begin(), hostName.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (hostName.size() > 4 * ShortNameMax || (ascii && hostName.size() > ShortNameMax) ||
      !UpperCp437Name(hostName, key) || key.size() > ShortNameMax) {
    key.clear();
  }
  return key;
}

bool UpperCp437Name(std::string_view hostName, std::string& out) {
  std::string cp437;
  if (!Utf8ToCp437(hostName, cp437)) return false;
  out = UpperCaseText(cp437);
  return true;
}

void AssignDosNames(DirectoryId directory, const std::vector<std::string_view>& hostNames,
                    std::vector<std::string>& dosNames) {
  std::vector<DosNameText> texts;
  AssignDosNameTexts(directory, hostNames, texts);
  dosNames.resize(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) dosNames[i] = std::string(texts[i].View());
}

void AssignDosNameTexts(DirectoryId directory, const std::vector<std::string_view>& hostNames,
                        std::vector<DosNameText>& dosNames) {
  dosNames.assign(hostNames.size(), DosNameText{});
  Assignment a{&hostNames, {}, {}, {}, &dosNames, {}, {}};
  a.keys.resize(hostNames.size());
  a.numbers.assign(hostNames.size(), 0);
  ReserveHolders(a, hostNames.size());
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    a.keys[i] = TextOf(ComparisonKey(hostNames[i]));
    if (a.keys[i].length != 0) a.byKey.push_back(static_cast<std::uint32_t>(i));
  }
  std::sort(a.byKey.begin(), a.byKey.end(), KeyOrder{&a.keys});
  const DirectoryKey key{directory.device, directory.inode};
  auto found = RememberedAliases.find(key);
  const DirectoryAliases none;
  const DirectoryAliases& memory = found != RememberedAliases.end() ? found->second : none;
  // Empty when nothing is remembered of the directory (its first listing).
  std::vector<std::uint32_t> remembered;
  if (!memory.nameHashes.empty()) {
    remembered.resize(hostNames.size());
    for (std::size_t i = 0; i < hostNames.size(); ++i) {
      remembered[i] = RememberedNumber(memory, HashName(hostNames[i]));
    }
  }
  auto rememberedOf = [&](std::size_t i) { return remembered.empty() ? 0u : remembered[i]; };
  // Own names first, except for an entry shown under an alias before (a case twin
  // whose twin has gone): it keeps the alias it was seen under.
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    if (HasOwnName(a, i) && rememberedOf(i) == 0) Give(a, i, a.keys[i].View());
  }
  // Remembered aliases next, so no newcomer can take them. One that a new entry has
  // taken as its own name (or a case twin of it) has to move.
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    if (rememberedOf(i) == 0 || GiveRememberedAlias(a, i, rememberedOf(i))) continue;
    if (HasOwnName(a, i)) Give(a, i, a.keys[i].View());
  }
  // The newcomers, in host name order.
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    if (dosNames[i].length == 0) GiveNextAlias(a, i);
  }
  // What only the giving needed goes back before the memory of the aliases is
  // made: in a folder of a hundred thousand names it is megabytes.
  std::vector<DosNameText>().swap(a.keys);
  std::vector<std::uint32_t>().swap(a.byKey);
  std::vector<std::uint32_t>().swap(a.holder.slots);
  std::vector<std::uint32_t>().swap(remembered);
  DirectoryAliases given = AliasesGiven(a);
  if (given.nameHashes.empty()) {
    RememberedAliases.erase(key);
  } else {
    RememberedAliases[key] = std::move(given);
  }
}

std::size_t RememberedAliasCount() {
  std::size_t count = 0;
  for (const auto& [directory, aliases] : RememberedAliases) count += aliases.nameHashes.size();
  return count;
}

void ForgetRememberedAliases() {
  RememberedAliases.clear();
  ResetListingCache();  // kept listings carry the names the memory gave
}

}  // namespace dos
