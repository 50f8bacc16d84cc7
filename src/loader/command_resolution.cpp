#include "loader/command_resolution.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "loader/shell_quote.h"
#include "platform/dos/dos.h"
#include "platform/link/loader_mailbox.h"
#include "platform/text/cp437.h"
#include "platform/text/letter_case.h"

namespace {

constexpr std::uint8_t AnyFileButDirectory =
    dos::ReadOnly | dos::Hidden | dos::SysFile | dos::Archive;

std::string_view SkipBlanks(std::string_view text) {
  std::size_t at = text.find_first_not_of(' ');
  return at == std::string_view::npos ? std::string_view() : text.substr(at);
}

// The text after a leading "/C" switch (any case, followed by a blank or nothing),
// or false when the tail does not start with it.
bool AfterShellSwitch(std::string_view tail, std::string_view& rest) {
  tail = SkipBlanks(tail);
  if (tail.size() < 2 || tail[0] != '/' || (tail[1] != 'C' && tail[1] != 'c')) return false;
  if (tail.size() > 2 && tail[2] != ' ') return false;
  rest = SkipBlanks(tail.substr(2));
  return true;
}

HostCommand Unrunnable(std::string error) {
  HostCommand command;
  command.error = std::move(error);
  return command;
}

bool IsExecutableFile(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

bool IsBatchName(std::string_view dosName) {
  std::size_t dot = dosName.rfind('.');
  return dot != std::string_view::npos && UpperCaseText(dosName.substr(dot)) == ".BAT";
}

// The command for the shell's -c: the first word replaced by the quoted host path
// of the file it names, if it names one. A batch file that may not be run by
// itself (a text file of commands, without the permission to run) is given to
// the shell to read, as the command interpreter reads a batch file.
std::string ShellCommandText(std::string_view rest, const std::string& shellProgram) {
  std::size_t end = rest.find(' ');
  std::string_view first = rest.substr(0, end);
  std::string_view after = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  std::string host = first.empty() ? std::string() : HostFileOfCurrentDirectory(first);
  if (host.empty()) return Cp437ToUtf8(rest);
  std::string reader;
  if (IsBatchName(first) && !IsExecutableFile(host)) reader = QuoteForShell(shellProgram) + " ";
  return reader + QuoteForShell(host) + Cp437ToUtf8(after);
}

// The shell's host path. A COMSPEC without a slash ("bash") is looked up in PATH
// as a shell looks up a command name; given to exec as it is, it would name a file
// of the directory the command runs in. Empty and relative PATH entries are passed
// over for the same reason. Empty when no entry holds it.
std::string ShellProgram(std::string_view comspec) {
  if (comspec.find('/') != std::string_view::npos) return std::string(comspec);
  const char* path = std::getenv("PATH");
  std::string_view entries = path == nullptr ? "/usr/bin:/bin" : path;
  while (true) {
    std::size_t end = entries.find(':');
    std::string_view entry = entries.substr(0, end);
    if (!entry.empty() && entry.front() == '/') {
      std::string candidate = std::string(entry) + "/" + std::string(comspec);
      if (IsExecutableFile(candidate)) return candidate;
    }
    if (end == std::string_view::npos) return {};
    entries.remove_prefix(end + 1);
  }
}

HostCommand ProgramAt(std::string_view dosPath, std::string_view tail) {
  std::string host;
  if (dos::HostPath(dosPath, host) != dos::NoError) {
    return Unrunnable("kx: " + Cp437ToUtf8(dosPath) + ": no such program");
  }
  struct stat status {};
  if (stat(host.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return Unrunnable("kx: " + Cp437ToUtf8(dosPath) + ": no such program");
  }
  HostCommand command;
  command.runnable = true;
  command.program = host;
  command.arguments = TailWords(tail);
  return command;
}

}  // namespace

std::vector<std::string> TailWords(std::string_view tail) {
  std::vector<std::string> words;
  for (tail = SkipBlanks(tail); !tail.empty(); tail = SkipBlanks(tail)) {
    std::size_t end = tail.find(' ');
    words.push_back(Cp437ToUtf8(tail.substr(0, end)));
    tail = end == std::string_view::npos ? std::string_view() : tail.substr(end);
  }
  return words;
}

std::string HostFileOfCurrentDirectory(std::string_view dosName) {
  if (dosName.find_first_of("\\/:*?") != std::string_view::npos) return {};
  dos::SearchRec found;
  if (dos::FindFirst(dosName, AnyFileButDirectory, found) != dos::NoError) return {};
  // The services cut a long name to 8.3; only the exact name counts here.
  if (UpperCaseText(dosName) != found.name) return {};
  std::string host;
  if (dos::HostPath(found.name, host) != dos::NoError) return {};
  return host;
}

bool CurrentHostDirectory(std::string& directory, std::string& error) {
  std::string dosDirectory;
  int drive = dos::CurrentDisk();
  std::string text = std::string(1, static_cast<char>('A' + drive)) + ":\\";
  if (dos::GetCurrentDirectory(0, dosDirectory) == dos::NoError) text += dosDirectory;
  if (dos::HostPath(text, directory) != dos::NoError) {
    error = "kx: cannot enter " + Cp437ToUtf8(text);
    return false;
  }
  return true;
}

HostCommand ResolveCommand(std::string_view command, std::string_view tail,
                           std::string_view comspec) {
  // The kernel can leave at most a field's worth of COMSPEC: a longer one arrives
  // cut, naming another file or none, and must not be run.
  if (comspec.size() > MailboxFieldCapacity && command == comspec.substr(0, MailboxFieldCapacity)) {
    return Unrunnable("kx: COMSPEC is too long: more than " + std::to_string(MailboxFieldCapacity) +
                      " characters");
  }
  if (!comspec.empty() && command == comspec) {
    HostCommand shell;
    shell.program = ShellProgram(comspec);
    if (shell.program.empty()) return Unrunnable("kx: " + std::string(comspec) + ": no such program");
    shell.runnable = true;
    std::string_view rest;
    if (AfterShellSwitch(tail, rest)) {
      shell.arguments = {"-c", ShellCommandText(rest, shell.program)};
    } else {
      shell.arguments = TailWords(tail);
    }
    return shell;
  }
  return ProgramAt(command, tail);
}
