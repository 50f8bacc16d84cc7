/*
 * Walks the text one decoded character at a time, copying or masking it, so the result is never
 * longer than the input.
 */
#include "platform/text/printable_text.h"

#include "platform/text/utf8.h"

namespace {

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

std::string PrintableText(std::string_view hostText) {
  std::string shown;
  shown.reserve(hostText.size());
  for (std::size_t at = 0; at < hostText.size();) {
    Utf8Char decoded = DecodeUtf8(hostText, at);
    if (decoded.status != Utf8Char::Valid) {
      // A sequence cut off by the end, such as E2 82, gives two marks.
      shown.append(decoded.length, '?');  // one for each byte that is no character
    } else if (IsControl(decoded.codePoint)) {
      shown += '?';
    } else {
      shown.append(hostText.substr(at, decoded.length));
    }
    at += decoded.length;
  }
  return shown;
}
