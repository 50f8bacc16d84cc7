/*
 * Gives the terminal back when a signal ends the process, and turns resize signals into something
 * a poll() can see. One static record holds the descriptors, modes and reset strings;
 * InstallTerminalGuards fills it, and the handlers and RestoreTerminalNow work from it. A fatal
 * signal restores the terminal and is raised again, while SIGWINCH sets a flag and writes a byte
 * to a pipe that TakeResize later drains. RestoreTerminalNow does nothing before installation or
 * after RemoveTerminalGuards.
 */
#include "platform/terminal/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int FatalSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                SIGBUS,  SIGFPE, SIGILL, SIGABRT};
constexpr int FatalCount = sizeof FatalSignals / sizeof FatalSignals[0];

// Everything a handler touches is prepared before the handlers are installed.
struct GuardState {
  int inputFd = -1;
  int outputFd = -1;
  termios modes{};
  // Fixed buffers with their lengths kept beside them, so that a handler needs neither the heap
  // nor a search for the end.
  char leave[64] = {};
  char reset[128] = {};  // sgr0 and cnorm
  int leaveLength = 0;
  int resetLength = 0;
  char shapeReset[32] = {};
  int shapeResetLength = 0;
  volatile sig_atomic_t alternate = 0;
  volatile sig_atomic_t shaped = 0;  // shapeReset is to be sent
  volatile sig_atomic_t resized = 0;
  int pipeRead = -1;
  int pipeWrite = -1;
  struct sigaction previous[FatalCount] = {};
  struct sigaction previousWinch = {};
  struct sigaction previousStop = {};
  stack_t previousStack = {};
  bool installed = false;
};
GuardState guard;

// The stack the fatal handlers run on: when the program's own stack overflowed,
// nothing can run on that one.
alignas(16) char handlerStack[64 * 1024];

// Appends at `at` and returns the new end. Text that does not fit is left out whole, as half an
// escape sequence would confuse the terminal. One byte stays free: 63 bytes go into a buffer of
// 64, but 64 do not.
int CopyInto(char* to, int at, int capacity, const char* text) {
  if (text == nullptr) return at;
  int length = static_cast<int>(std::strlen(text));
  if (at + length >= capacity) return at;
  std::memcpy(to + at, text, static_cast<std::size_t>(length));
  return at + length;
}

// write() may take only part of the text, so the rest is sent again; any error but an interruption
// gives up.
void WriteAll(int fd, const char* text, int length) {
  while (length > 0) {
    ssize_t written = write(fd, text, static_cast<std::size_t>(length));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text += written;
    length -= static_cast<int>(written);
  }
}

void OnFatalSignal(int signal) {
  int saved = errno;
  RestoreTerminalNow();
  errno = saved;
  // SA_RESETHAND put the default action back; SA_NODEFER lets it act at once.
  raise(signal);
}

void OnResize(int) {
  // The handler may interrupt code that has yet to look at errno after a failed call.
  int saved = errno;
  guard.resized = 1;
  char byte = 'w';
  // The flag alone could be set just before a poll() that then sleeps; the waiting byte makes that
  // poll() return. If the pipe is full, losing this byte does no harm, since others already wake
  // the reader.
  if (guard.pipeWrite >= 0) {
    ssize_t ignored = write(guard.pipeWrite, &byte, 1);
    (void)ignored;
  }
  errno = saved;
}

bool OpenPipe() {
  int fds[2];
  if (pipe(fds) != 0) return false;
  for (int fd : fds) {
    // Non-blocking at both ends: TakeResize reads until nothing is left, and OnResize must not
    // hang on a full pipe.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  guard.pipeRead = fds[0];
  guard.pipeWrite = fds[1];
  return true;
}

}  // namespace

bool InstallTerminalGuards(int inputFd, int outputFd, const termios& modes,
                           const RestoreStrings& strings) {
  // A second call keeps the first call's descriptors, modes and strings.
  if (guard.installed) return true;
  if (!OpenPipe()) return false;
  guard.inputFd = inputFd;
  guard.outputFd = outputFd;
  guard.modes = modes;
  guard.leaveLength = CopyInto(guard.leave, 0, sizeof guard.leave, strings.leaveAlternate);
  // Both strings share one buffer: 4 bytes of sgr0 and 6 of cnorm give a resetLength of 10.
  int at = CopyInto(guard.reset, 0, sizeof guard.reset, strings.resetRendition);
  guard.resetLength = CopyInto(guard.reset, at, sizeof guard.reset, strings.showCursor);
  guard.alternate = 0;
  guard.resized = 0;

  stack_t stack{};
  stack.ss_sp = handlerStack;
  stack.ss_size = sizeof handlerStack;
  // Registered before the handlers, whose SA_ONSTACK relies on it.
  sigaltstack(&stack, &guard.previousStack);

  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnFatalSignal;
  action.sa_flags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
  for (int i = 0; i < FatalCount; ++i) sigaction(FatalSignals[i], &action, &guard.previous[i]);

  struct sigaction winch {};
  sigemptyset(&winch.sa_mask);
  winch.sa_handler = OnResize;
  winch.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &winch, &guard.previousWinch);

  // Keys are read raw, so the terminal's suspend key never raises SIGTSTP. Ignoring
  // it also keeps ncurses from installing a suspend handler of its own, which it
  // would switch off and on again around every update: two system calls each time
  // the idle clock changes.
  struct sigaction ignore {};
  sigemptyset(&ignore.sa_mask);
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGTSTP, &ignore, &guard.previousStop);
  guard.installed = true;
  return true;
}

void RemoveTerminalGuards() {
  if (!guard.installed) return;
  // The handlers go back before the pipe is closed, or OnResize could write to a closed
  // descriptor.
  for (int i = 0; i < FatalCount; ++i) sigaction(FatalSignals[i], &guard.previous[i], nullptr);
  sigaction(SIGWINCH, &guard.previousWinch, nullptr);
  sigaction(SIGTSTP, &guard.previousStop, nullptr);
  sigaltstack(&guard.previousStack, nullptr);
  close(guard.pipeRead);
  close(guard.pipeWrite);
  guard.pipeRead = guard.pipeWrite = -1;
  guard.inputFd = guard.outputFd = -1;
  guard.installed = false;
}

void SetGuardAlternateScreen(bool on) { guard.alternate = on ? 1 : 0; }

void SetGuardCursorShapeReset(const char* reset) {
  // The flag is lowered before the buffer is rewritten and raised only once a string is in it. A
  // reset of 32 bytes or more is not copied, so the flag stays down.
  guard.shaped = 0;
  if (reset == nullptr) return;
  guard.shapeResetLength = CopyInto(guard.shapeReset, 0, sizeof guard.shapeReset, reset);
  guard.shaped = guard.shapeResetLength > 0 ? 1 : 0;
}

void RestoreTerminalNow() {
  if (guard.outputFd < 0) return;
  WriteAll(guard.outputFd, guard.reset, guard.resetLength);
  if (guard.shaped) WriteAll(guard.outputFd, guard.shapeReset, guard.shapeResetLength);
  if (guard.alternate) WriteAll(guard.outputFd, guard.leave, guard.leaveLength);
  // A second call does not leave the alternate screen again; the rendition reset and the modes are
  // simply repeated.
  guard.alternate = 0;
  guard.shaped = 0;
  tcsetattr(guard.inputFd, TCSADRAIN, &guard.modes);
}

int WakeFd() { return guard.pipeRead; }

bool TakeResize() {
  char bytes[64];
  // Emptied before the flag is read: a signal between the two costs one extra wake-up. Several
  // signals before a call give a single true.
  while (guard.pipeRead >= 0 && read(guard.pipeRead, bytes, sizeof bytes) > 0) {
  }
  bool resized = guard.resized != 0;
  guard.resized = 0;
  return resized;
}
