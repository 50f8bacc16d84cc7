#include "platform/dos/dos_alias_memory.h"

#include <cstring>

#include "platform/dos/dos_listing_cache.h"

namespace dos {

namespace {

// Record kinds: a directory's remembered aliases, a directory's history.
constexpr std::uint8_t MemoryRecord = 1;
constexpr std::uint8_t HistoryRecord = 2;

// Appends to a byte area of fixed capacity; a record that does not fit whole is
// taken back with Rewind.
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
  void Text(const std::string& text) {
    Number(static_cast<std::uint32_t>(text.size()));
    Bytes(text.data(), text.size());
  }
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
  bool Text(std::string& text) {
    std::uint32_t length = 0;
    if (!Number(length) || length > size - at) return false;
    text.assign(in + at, length);
    at += length;
    return true;
  }
};

void StartRecord(Writer& w, std::uint8_t kind, const DirectoryKey& key, std::size_t count) {
  w.Number(kind);
  w.Number(key.first);
  w.Number(key.second);
  w.Number(static_cast<std::uint32_t>(count));
}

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

bool ReadMemory(Reader& r, const DirectoryKey& key, std::uint32_t count) {
  auto& aliases = RememberedAliases[key];
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string host, alias;
    if (!r.Text(host) || !r.Text(alias)) return false;
    aliases[host] = alias;
  }
  return true;
}

bool ReadHistory(Reader& r, const DirectoryKey& key, std::uint32_t count) {
  if (count > (r.size - r.at) / sizeof(std::uint64_t)) return false;
  auto& hashes = AliasedBefore[key];
  hashes.resize(count);
  return count == 0 || r.Bytes(hashes.data(), count * sizeof(std::uint64_t));
}

}  // namespace

std::size_t SaveAliasMemory(char* out, std::size_t capacity) {
  Writer w{out, capacity, 0, false};
  // Plain references, not structured bindings: clang before 16 cannot capture
  // those in a lambda.
  for (const auto& remembered : RememberedAliases) {
    const auto& key = remembered.first;
    const auto& aliases = remembered.second;
    WriteRecord(w, [&] {
      StartRecord(w, MemoryRecord, key, aliases.size());
      for (const auto& [host, alias] : aliases) {
        w.Text(host);
        w.Text(alias);
      }
    });
  }
  for (const auto& before : AliasedBefore) {
    const auto& key = before.first;
    const auto& hashes = before.second;
    WriteRecord(w, [&] {
      StartRecord(w, HistoryRecord, key, hashes.size());
      w.Bytes(hashes.data(), hashes.size() * sizeof(std::uint64_t));
    });
  }
  return w.used;
}

void LoadAliasMemory(const char* in, std::size_t size) {
  RememberedAliases.clear();
  AliasedBefore.clear();
  ResetListingCache();  // kept listings carry the names the old memory gave
  Reader r{in, size, 0};
  for (;;) {
    std::uint8_t kind = 0;
    DirectoryKey key;
    std::uint32_t count = 0;
    if (!r.Number(kind) || !r.Number(key.first) || !r.Number(key.second) || !r.Number(count)) return;
    bool read = kind == MemoryRecord    ? ReadMemory(r, key, count)
                : kind == HistoryRecord ? ReadHistory(r, key, count)
                                        : false;
    if (!read) return;
  }
}

}  // namespace dos
