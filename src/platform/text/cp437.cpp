#include "platform/text/cp437.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "platform/text/utf8.h"

namespace {

// The glyph of every byte. 00h shows as a blank (U+0020, so it is the one byte whose
// glyph another byte shares); FFh, the non-breaking space of the code page, shows as
// U+00A0, which renders blank too and keeps its own reverse lookup.
constexpr std::array<char32_t, 256> Glyphs = {
    // 00h-0Fh
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    // 10h-1Fh
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    // 20h-7Fh: ASCII, and the house for 7Fh
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    // 80h-BFh
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    // C0h-FFh
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

struct ReverseEntry {
  char32_t codePoint;
  std::uint8_t byte;
};

// Every glyph with its byte, sorted by code point for a binary search. 00h is left
// out: its blank belongs to 20h.
constexpr std::array<ReverseEntry, 255> BuildReverse() {
  std::array<ReverseEntry, 255> entries{};
  for (std::size_t byte = 1; byte < 256; ++byte) {
    entries[byte - 1] = {Glyphs[byte], static_cast<std::uint8_t>(byte)};
  }
  std::sort(entries.begin(), entries.end(),
            [](const ReverseEntry& a, const ReverseEntry& b) { return a.codePoint < b.codePoint; });
  return entries;
}

constexpr std::array<ReverseEntry, 255> Reverse = BuildReverse();

constexpr bool IsPictureByte(std::uint8_t byte) { return byte < 0x20 || byte == 0x7F; }

void AppendUtf8(char32_t codePoint, std::string& out) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    // The table holds nothing beyond the Basic Multilingual Plane.
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

}  // namespace

char32_t Cp437Glyph(std::uint8_t byte) { return Glyphs[byte]; }

int Cp437FromUnicode(char32_t codePoint) {
  auto found = std::lower_bound(
      Reverse.begin(), Reverse.end(), codePoint,
      [](const ReverseEntry& entry, char32_t wanted) { return entry.codePoint < wanted; });
  if (found == Reverse.end() || found->codePoint != codePoint) return -1;
  return found->byte;
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    auto byte = static_cast<std::uint8_t>(c);
    AppendUtf8(IsPictureByte(byte) ? char32_t{byte} : Glyphs[byte], out);
  }
  return out;
}

// The inverse of Cp437ToUtf8: ASCII (controls included) stays itself, and the
// pictures of 01h-1Fh and 7Fh have no byte here, since Cp437ToUtf8 never produces
// them - so a text that converts comes back unchanged the other way.
bool Utf8ToCp437(std::string_view text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    Utf8Char decoded = DecodeUtf8(text, at);
    if (decoded.status != Utf8Char::Valid) return false;
    at += decoded.length;
    char32_t codePoint = decoded.codePoint;
    if (codePoint < 0x80) {
      out += static_cast<char>(codePoint);
      continue;
    }
    int byte = Cp437FromUnicode(codePoint);
    if (byte < 0 || IsPictureByte(static_cast<std::uint8_t>(byte))) return false;
    out += static_cast<char>(byte);
  }
  return true;
}
