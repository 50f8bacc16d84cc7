/*
 * The check is a chain in which each step needs the one before: the parameter count, both numbers,
 * the attached mailbox, and the token in it. A failure anywhere leads to ShowIllegalExecution,
 * which does not return.
 */
#include "shell/loader_handshake.h"

#include "core/mailbox.h"
#include "shell/illegal_execution.h"
#include "shell/return_prompt.h"

namespace {

// Anything above this is out of range already; accumulating stops growing there, so
// a long run of digits can never overflow.
constexpr long Saturation = 0x10000;

int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  // The base limits the letters: 'A' gives 10 in base 16 but -1 in base 10.
  return value < base ? value : -1;
}

}  // namespace

bool ConvertNumber(std::string_view text, long& value) {
  value = 0;
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  int base = 10;
  if (at < text.size() && text[at] == '$') {
    base = 16;
    ++at;
  }
  if (at == text.size()) return false;  // no digit at all
  long magnitude = 0;
  for (; at < text.size(); ++at) {
    int digit = DigitValue(text[at], base);
    if (digit < 0) return false;
    // Later digits are still checked but no longer added: 700001 stops at 70000, which
    // IsWordNumber rejects just the same.
    if (magnitude < Saturation) magnitude = magnitude * base + digit;
  }
  value = negative ? -magnitude : magnitude;
  return true;
}

bool IsWordNumber(long value) { return value >= 0 && value <= 65535; }

bool HasLoaderNumbers(const CommandLine& line, long& descriptor, long& offset) {
  descriptor = 0;
  offset = 0;
  if (line.count < 1 || line.count > 3) return false;
  // Both are converted before either is judged.
  bool descriptorConverts = ConvertNumber(ParamStr(line, 1), descriptor);
  bool offsetConverts = ConvertNumber(ParamStr(line, 2), offset);
  // With a single parameter the second text is empty and does not convert, so two are needed in
  // practice.
  if (!descriptorConverts || !offsetConverts) return false;
  return IsWordNumber(descriptor) && IsWordNumber(offset);
}

bool FindLoaderMailbox(const CommandLine& line) {
  long descriptor = 0;
  long offset = 0;
  if (!HasLoaderNumbers(line, descriptor, offset)) return false;
  if (!AttachMailbox(descriptor, offset)) return false;
  std::string_view command = FieldText(Mailbox->command);
  if (command == ReloadToken || command == StartToken) return true;
  // A mailbox without a token is let go again, so that false never leaves Mailbox set.
  DetachMailbox();
  return false;
}

void CheckLoaderHandshake(const CommandLine& line) {
  if (!FindLoaderMailbox(line)) ShowIllegalExecution();
  TakeOverDosState();
  // The token must be read before the fields are emptied below, since it alone tells a return from
  // a first start.
  if (FieldText(Mailbox->command) == ReloadToken) ShowReturnPrompt();
  SetMailboxCommand({});
  SetMailboxParameters({});
}
