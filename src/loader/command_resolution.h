// What the loader runs for the command the kernel left in the mailbox.
//
//  - the command field is COMSPEC and the tail is empty: that shell, interactively;
//  - COMSPEC with a tail "/C ...": the shell with -c and the rest, where a first word
//    naming a file of the current directory by its DOS name becomes that file's host
//    path, quoted for the shell (after the shell's own path for a batch file that
//    may not run by itself, so that the shell reads it);
//  - anything else is a DOS path: that host file, run directly with the tail's words
//    as its arguments (no shell sees them).
// A COMSPEC without a slash is looked up in the absolute entries of PATH.
// Texts of the mailbox are code page 437; the host gets them in UTF-8. COMSPEC is a
// host text and is compared and used byte for byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct HostCommand {
  bool runnable = false;           // false: `error` says why, nothing is run
  std::string program;             // host path given to exec
  std::vector<std::string> arguments;  // argv[1..]; argv[0] is `program`
  std::string error;               // one line, without its end
};

HostCommand ResolveCommand(std::string_view command, std::string_view tail,
                           std::string_view comspec);

// The tail's words, split at blanks, in UTF-8.
std::vector<std::string> TailWords(std::string_view tail);

// The host path of a file of the current directory named by its DOS name (no
// directory part, no wildcard), or an empty text when the word names none.
std::string HostFileOfCurrentDirectory(std::string_view dosName);

// The host directory of the current drive's current directory; false when it cannot
// be had (the error is then in `error`).
bool CurrentHostDirectory(std::string& directory, std::string& error);
