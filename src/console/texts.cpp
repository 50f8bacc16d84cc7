#include "console/texts.h"

#include "platform/console.h"

Text UpperText(std::string_view text) {
  Text result = text;
  std::string upper = result.Str();
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

void WriteBright(std::string_view text) {
  Bright();
  Write(text);
  Dim();
}

void WriteDim(std::string_view text) {
  Dim();
  Write(text);
}
