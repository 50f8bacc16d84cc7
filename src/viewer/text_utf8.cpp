#include "viewer/text_utf8.h"

#include <cstring>
#include <string_view>

#include "platform/text/cp437.h"
#include "platform/text/utf8.h"

namespace {

constexpr char32_t ByteOrderMark = 0xFEFF;
constexpr std::uint64_t HighBits = 0x8080808080808080ull;

// The first byte from `at` that is 80h or above; `size` when there is none. Eight
// bytes at a time: most text of such a file is ASCII all the same.
std::uint32_t NextHighByte(const char* bytes, std::uint32_t size, std::uint32_t at) {
  while (size - at >= 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + at, sizeof word);
    if ((word & HighBits) != 0) break;
    at += 8;
  }
  while (at < size && static_cast<unsigned char>(bytes[at]) < 0x80) ++at;
  return at;
}

// Completes the sequence the last part ended in with the first bytes of this one;
// returns how many of them it took.
std::uint32_t FinishPending(Utf8Watch& watch, const char* bytes, std::uint32_t size) {
  char joined[4];
  std::uint32_t have = watch.pendingLength;
  std::memcpy(joined, watch.pending, have);
  std::uint32_t taken = 0;
  while (have < sizeof joined && taken < size) joined[have++] = bytes[taken++];
  Utf8Char c = DecodeUtf8(std::string_view(joined, have), 0);
  if (c.status == Utf8Char::Truncated) {
    std::memcpy(watch.pending, joined, have);  // a part of a byte or two: still going on
    watch.pendingLength = static_cast<std::uint8_t>(have);
    return taken;
  }
  std::uint32_t before = watch.pendingLength;
  watch.pendingLength = 0;
  if (c.status == Utf8Char::Invalid) {
    watch.invalid = true;
    return 0;
  }
  watch.beyondAscii = true;
  return static_cast<std::uint32_t>(c.length) - before;
}

}  // namespace

Utf8Watch StartUtf8Watch() { return Utf8Watch{false, false, {}, 0}; }

void WatchUtf8(Utf8Watch& watch, const char* bytes, std::uint32_t size, bool beyondAscii) {
  if (watch.invalid || size == 0) return;
  std::uint32_t at = 0;
  if (watch.pendingLength > 0) {
    at = FinishPending(watch, bytes, size);
    if (watch.invalid || watch.pendingLength > 0) return;
  }
  if (!beyondAscii) return;
  std::string_view text(bytes, size);
  for (at = NextHighByte(bytes, size, at); at < size; at = NextHighByte(bytes, size, at)) {
    Utf8Char c = DecodeUtf8(text, at);
    if (c.status == Utf8Char::Invalid) {
      watch.invalid = true;
      return;
    }
    if (c.status == Utf8Char::Truncated) {
      std::memcpy(watch.pending, bytes + at, c.length);
      watch.pendingLength = static_cast<std::uint8_t>(c.length);
      return;
    }
    watch.beyondAscii = true;
    at += static_cast<std::uint32_t>(c.length);
  }
}

void WatchZeros(Utf8Watch& watch) {
  if (watch.pendingLength > 0) watch.invalid = true;
  watch.pendingLength = 0;
}

bool IsUtf8Text(const Utf8Watch& watch) {
  return watch.beyondAscii && !watch.invalid && watch.pendingLength == 0;
}

std::uint32_t DecodeUtf8Line(const char* bytes, std::uint32_t length, char* out, std::uint32_t capacity) {
  std::string_view text(bytes, length);
  std::uint32_t kept = 0;
  for (std::size_t at = 0; at < text.size() && kept < capacity;) {
    auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      out[kept++] = static_cast<char>(byte);
      ++at;
      continue;
    }
    Utf8Char c = DecodeUtf8(text, at);
    at += c.length;
    if (c.status == Utf8Char::Valid && c.codePoint == ByteOrderMark) continue;
    int shown = c.status == Utf8Char::Valid ? Cp437FromUnicode(c.codePoint) : -1;
    out[kept++] = shown >= 0 ? static_cast<char>(shown) : Placeholder;
  }
  return kept;
}
