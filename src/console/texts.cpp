#include "console/texts.h"

#include "platform/console/console.h"
#include "platform/text/letter_case.h"

// a..z only: the kernel's typed texts and parameters compare as MS-DOS upper-cases
// command letters; the code page's accented letters stay as they are.
Text UpperText(std::string_view text) {
  std::string upper = Text(text).Str();
  for (char& c : upper) c = static_cast<char>(UpperAsciiLetter(static_cast<std::uint8_t>(c)));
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
