// The check at start-up that the loader started the kernel, and the number
// conversion of its command line.
#pragma once

#include <string_view>

#include "shell/command_line.h"

// Converts a whole parameter to a number: optional leading blanks, an optional sign,
// then decimal digits or "$" and hexadecimal digits, and nothing after them. False
// when the text is not such a number. A number too large for `value` converts to a
// value above 65535 (it is out of range all the same).
bool ConvertNumber(std::string_view text, long& value);

// A number that fits the 16-bit fields the command line's numbers stand for.
bool IsWordNumber(long value);

// True when the command line has the loader's form: two numbers that fit its
// fields, and at most one parameter more; they are set then. Whether they name a
// mailbox is FindLoaderMailbox's question.
bool HasLoaderNumbers(const CommandLine& line, long& descriptor, long& offset);

// True when the command line names a link whose mailbox holds one of the tokens;
// Mailbox is set then. Nothing is shown, nothing in the mailbox changes.
bool FindLoaderMailbox(const CommandLine& line);

// Returns when the kernel may run under the loader: Mailbox is set, the DOS state is
// taken over, the return prompt has been shown after a command, and both mailbox
// fields are empty. Otherwise shows the illegal-execution text and ends the program.
void CheckLoaderHandshake(const CommandLine& line);
