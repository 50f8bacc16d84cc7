#include "platform/dos/dos_alias_memory.h"

#include <algorithm>
#include <cstring>

#include "platform/dos/dos_listing_cache.h"

namespace dos {

namespace {

// The first bytes of the copy. The copy of an older program began with a record kind
// (1 or 2), never with this, so it reads as empty rather than as wrong numbers.
constexpr char FormMark[8] = {'K', 'X', 'A', 'L', 'I', 'A', 'S', '2'};

// Appends to a byte area of fixed capacity; a record that does not fit whole is
// taken back by WriteRecord.
struct Writer {
  char* out;
  std::size_t capacity;
  std::size_t used;
  bool full;

  void Bytes(const void* data, std::size_t size) {
    if (size == 0) return;  // an empty vector's data may be null
    if (full || size > capacity - used) {
      full = true;
      return;
    }
    std::memcpy(out + used, data, size);
    used += size;
  }
  template <typename T>
  void Number(T value) { Bytes(&value, sizeof value); }
};

struct Reader {
  const char* in;
  std::size_t size;
  std::size_t at;

  bool Bytes(void* data, std::size_t count) {
    if (count > size - at) return false;
    if (count == 0) return true;
    std::memcpy(data, in + at, count);
    at += count;
    return true;
  }
  template <typename T>
  bool Number(T& value) { return Bytes(&value, sizeof value); }
};

// Writes one record whole, or nothing of it.
template <typename Body>
void WriteRecord(Writer& w, Body body) {
  std::size_t start = w.used;
  body();
  if (w.full) {
    w.used = start;
    w.full = false;
  }
}

// One directory: its key, the count, the hashes, the numbers. A record whose hashes
// are not strictly ascending or that holds a number 0 is bad.
bool ReadRecord(Reader& r) {
  DirectoryKey key;
  std::uint32_t count = 0;
  if (!r.Number(key.first) || !r.Number(key.second) || !r.Number(count)) return false;
  if (count == 0 || count > (r.size - r.at) / (sizeof(std::uint64_t) + sizeof(std::uint32_t))) return false;
  DirectoryAliases aliases;
  aliases.nameHashes.resize(count);
  aliases.numbers.resize(count);
  if (!r.Bytes(aliases.nameHashes.data(), count * sizeof(std::uint64_t)) ||
      !r.Bytes(aliases.numbers.data(), count * sizeof(std::uint32_t))) {
    return false;
  }
  if (std::adjacent_find(aliases.nameHashes.begin(), aliases.nameHashes.end(),
                         [](std::uint64_t a, std::uint64_t b) { return a >= b; }) != aliases.nameHashes.end() ||
      std::find(aliases.numbers.begin(), aliases.numbers.end(), 0u) != aliases.numbers.end()) {
    return false;
  }
  RememberedAliases[key] = std::move(aliases);
  return true;
}

}  // namespace

std::uint32_t RememberedNumber(const DirectoryAliases& aliases, std::uint64_t nameHash) {
  auto it = std::lower_bound(aliases.nameHashes.begin(), aliases.nameHashes.end(), nameHash);
  if (it == aliases.nameHashes.end() || *it != nameHash) return 0;
  return aliases.numbers[static_cast<std::size_t>(it - aliases.nameHashes.begin())];
}

std::size_t SaveAliasMemory(char* out, std::size_t capacity) {
  Writer w{out, capacity, 0, false};
  w.Bytes(FormMark, sizeof FormMark);
  if (w.full) return 0;
  // Plain references, not structured bindings: clang before 16 cannot capture
  // those in a lambda.
  for (const auto& remembered : RememberedAliases) {
    const DirectoryKey& key = remembered.first;
    const DirectoryAliases& aliases = remembered.second;
    WriteRecord(w, [&] {
      w.Number(key.first);
      w.Number(key.second);
      w.Number(static_cast<std::uint32_t>(aliases.nameHashes.size()));
      w.Bytes(aliases.nameHashes.data(), aliases.nameHashes.size() * sizeof(std::uint64_t));
      w.Bytes(aliases.numbers.data(), aliases.numbers.size() * sizeof(std::uint32_t));
    });
  }
  // A mark alone carries nothing: an empty copy is no copy.
  return w.used == sizeof FormMark ? 0 : w.used;
}

void LoadAliasMemory(const char* in, std::size_t size) {
  RememberedAliases.clear();
  ResetListingCache();  // kept listings carry the names the old memory gave
  Reader r{in, size, 0};
  char mark[sizeof FormMark];
  if (!r.Bytes(mark, sizeof mark) || std::memcmp(mark, FormMark, sizeof mark) != 0) return;
  while (r.at < r.size && ReadRecord(r)) {
  }
}

}  // namespace dos
