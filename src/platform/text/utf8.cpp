#include "platform/text/utf8.h"

#include <cstdint>

namespace {

// The length of a sequence by its lead byte (0: no lead byte), and the range its
// second byte must lie in, which is what rules out the overlong forms (E0 80..9F,
// F0 80..8F), the surrogates (ED A0..BF) and what lies above U+10FFFF (F4 90..BF);
// later bytes are any continuation byte 80..BF.
struct LeadRule {
  std::size_t length;
  std::uint8_t secondLow;
  std::uint8_t secondHigh;
};

LeadRule RuleOf(std::uint8_t lead) {
  if (lead < 0x80) return {1, 0, 0};
  if (lead < 0xC2) return {0, 0, 0};  // a continuation byte, or C0/C1 (always overlong)
  if (lead < 0xE0) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead < 0xF0) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead < 0xF4) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};  // F5..FF
}

}  // namespace

Utf8Char DecodeUtf8(std::string_view text, std::size_t at) {
  auto lead = static_cast<std::uint8_t>(text[at]);
  LeadRule rule = RuleOf(lead);
  if (rule.length == 0) return {Utf8Char::Invalid, 0, 1};
  if (rule.length == 1) return {Utf8Char::Valid, lead, 1};
  char32_t value = lead & (0x7F >> rule.length);
  for (std::size_t i = 1; i < rule.length; ++i) {
    if (at + i >= text.size()) return {Utf8Char::Truncated, 0, i};
    auto next = static_cast<std::uint8_t>(text[at + i]);
    std::uint8_t low = i == 1 ? rule.secondLow : 0x80;
    std::uint8_t high = i == 1 ? rule.secondHigh : 0xBF;
    if (next < low || next > high) return {Utf8Char::Invalid, 0, 1};
    value = (value << 6) | (next & 0x3F);
  }
  return {Utf8Char::Valid, value, rule.length};
}
