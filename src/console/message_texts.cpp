/*
 * Turns a result code into display text by a linear search through a fixed table, and builds the
 * credit from two byte tables. Both functions return their text by value and keep no state between
 * calls.
 */
#include "console/message_texts.h"

#include <string>

namespace {

struct CodeText {
  std::int16_t code;
  const char* text;
};

// Searched from the top and the first match wins, so a code belongs here once; the order does not
// affect the result. Codes left out, such as 7 or 9, get the fallback in ErrorText.
constexpr CodeText ErrorTexts[] = {
    {0, "Everything Went Ok!"},
    {1, "Invalid function number"},
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "File access denied"},
    {6, "Invalid file handle"},
    {8, "Insufficient Memory"},
    {10, "Invalid environment"},
    {11, "Invalid format"},
    {12, "Invalid file access code"},
    {15, "Invalid drive number"},
    {16, "Cannot remove current directory"},
    {17, "Cannot rename across drives"},
    {18, "No more files"},
    {100, "Disk read error"},
    {101, "Disk write error"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid numeric format"},
    {150, "Disk is Write Protected"},
    {151, "Unknown unit"},
    {152, "Drive not ready"},
    {153, "Unknown Command"},
    {154, "CRC error in data - Check Your Disk"},
    {155, "Bad drive request struct length"},
    {156, "Disk seek error"},
    {157, "Unknown media type"},
    {158, "Sector Not Found"},
    {159, "Printer out of paper"},
    {160, "Device write fault"},
    {161, "Device read fault"},
    {162, "Hardware failure"},
    {200, "Division by zero"},
    {201, "Range check error"},
    {202, "Stack overflow error"},
    {203, "Heap overflow error"},
    {204, "Invalid pointer operation"},
    {205, "Floating point overflow"},
    {206, "Floating point underflow"},
    {207, "Invalid floating point operation"},
    {208, "Overlay manager not installed"},
    {209, "Overlay file read error"},
    {210, "Object not initialized"},
    {211, "Call to abstract method"},
    {212, "Stream registration error"},
    {213, "Collection index out of range"},
    {214, "Collection overflow error"},
    {255, "CTRL+BREAK Detected"},
};

// The credit text, scrambled: character i is First[i] + CreditOffset - Second[i]
// (modulo 256), so the text itself never stands in the program's data.
constexpr unsigned char CreditOffset = 0x11;
// Entry i here pairs with entry i of the second table, and the loop in AuthorMark runs to the same
// length of 10, so all three change together.
constexpr unsigned char CreditFirst[10] = {0x67, 0x5F, 0x5E, 0x60, 0x77, 0x75, 0x86, 0x80, 0x66, 0x79};
constexpr unsigned char CreditSecond[10] = {0x2D, 0x18, 0x4F, 0x30, 0x13, 0x12, 0x2F, 0x22, 0x05, 0x17};

}  // namespace

ShortText<79> ErrorText(std::int16_t code) {
  for (const CodeText& entry : ErrorTexts) {
    if (entry.code == code) return entry.text;
  }
  // The prefix has 15 characters and the number at most 6 (-32768), so the 79-character limit
  // never cuts it. Code 7 gives "Unknown Error #7".
  return "Unknown Error #" + std::to_string(code);
}

ShortText<10> AuthorMark() {
  std::string mark;
  for (int i = 0; i < 10; ++i) {
    // The sum is worked out as an int; the cast to unsigned char does the modulo 256, turning -1
    // into 255, for instance.
    mark += static_cast<char>(static_cast<unsigned char>(CreditFirst[i] + CreditOffset - CreditSecond[i]));
  }
  return mark;
}
