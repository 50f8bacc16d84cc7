/*
 * Keeps the terminal's modes and reset strings in one shared record, and writes them back after a
 * signal ended the kernel. SaveUserTerminal must run before the first kernel start; without it
 * RescueUserTerminal does nothing.
 */
#include "loader/terminal_rescue.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/terminal/terminal_terminfo.h"

namespace {

struct SavedTerminal {
  bool saved = false;
  termios modes{};
  std::string reset;  // rendition, cursor, alternate screen
};
SavedTerminal user;

void WriteAll(const std::string& text) {
  const char* at = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t written = write(STDOUT_FILENO, at, left);
    if (written <= 0) return;
    at += written;
    left -= static_cast<std::size_t>(written);
  }
}

}  // namespace

void SaveUserTerminal() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return;
  if (tcgetattr(STDIN_FILENO, &user.modes) != 0) return;
  TerminalStrings strings;
  // A terminal type without a description still gets its modes back.
  if (LoadTerminalStrings(STDOUT_FILENO, strings)) {
    user.reset = strings.resetRendition + strings.showCursor + strings.leaveAlternate;
  }
  // Set last, so that modes that could not be read are never written back.
  user.saved = true;
}

void RescueUserTerminal() {
  if (!user.saved) return;
  WriteAll(user.reset);
  // TCSADRAIN lets the reset strings go out before the modes change.
  tcsetattr(STDIN_FILENO, TCSADRAIN, &user.modes);
}

void ReportKernelSignal(int code) {
  // A code of 137 gives 9, SIGKILL.
  int number = code - 128;
  const char* name = strsignal(number);
  std::fprintf(stderr, "kx: the file manager was ended by signal %d (%s)\n", number,
               name == nullptr ? "unknown" : name);
}
