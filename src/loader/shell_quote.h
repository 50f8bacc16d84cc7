// Quoting a host text so that a POSIX shell reads it back as one word, unchanged.
#pragma once

#include <string>
#include <string_view>

// The text between single quotes, each single quote inside written as '\'' : no
// character keeps a meaning to the shell (blanks, $, `, \, *, newlines included).
std::string QuoteForShell(std::string_view text);
