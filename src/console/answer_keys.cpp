/*
 * Both readers call ReadKey a second time after Key::Extended, so each key press is consumed
 * whole.
 */
#include "console/answer_keys.h"

#include "platform/console/console.h"
#include "platform/pc/keys.h"
#include "platform/text/letter_case.h"

std::uint8_t ReadAnswerKey() {
  std::uint8_t key = ReadKey();
  if (key == Key::Extended) {
    ReadKey();
    return Key::Extended;
  }
  return UpperAsciiLetter(key);
}

void ReadWholeKey() {
  if (ReadKey() == Key::Extended) ReadKey();
}
