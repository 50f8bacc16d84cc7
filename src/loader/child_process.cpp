#include "loader/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/link/loader_link.h"
#include "platform/text/printable_text.h"

namespace {

constexpr int CannotRun = 127;

// Whether the child of the last RunChild was ended by a signal.
bool lastSignalled = false;

// The signals that end the loader: passed on to the program that runs, so that the
// two end together and the program gives the terminal back before the loader goes.
constexpr int RelayedSignals[] = {SIGTERM, SIGHUP};

// Shared with the handler.
volatile sig_atomic_t runningChild = 0;  // the pid of the program that runs, or 0
volatile sig_atomic_t relayedSignal = 0;  // the first relayed signal, or 0

void OnRelayedSignal(int number) {
  int saved = errno;
  if (relayedSignal == 0) relayedSignal = number;
  pid_t child = static_cast<pid_t>(runningChild);
  if (child > 0) kill(child, number);
  errno = saved;
}

void BlockRelayedSignals(int how) {
  sigset_t set;
  sigemptyset(&set);
  for (int number : RelayedSignals) sigaddset(&set, number);
  sigprocmask(how, &set, nullptr);
}

// Only async-signal-safe calls between fork and exec.
void WriteLine(const char* prefix, const char* name, const char* reason) {
  ssize_t ignored = write(STDERR_FILENO, prefix, strlen(prefix));
  ignored = write(STDERR_FILENO, name, strlen(name));
  ignored = write(STDERR_FILENO, ": ", 2);
  ignored = write(STDERR_FILENO, reason, strlen(reason));
  ignored = write(STDERR_FILENO, "\n", 1);
  (void)ignored;
}

void WriteError(const char* program, int error) { WriteLine("kx: cannot run ", program, strerror(error)); }

// The folder the child entered is the one it was meant to run in (or any, when
// that is not known).
bool EnteredTheFolderMeant(const ChildProgram& child) {
  if (child.directoryDevice == 0 && child.directoryInode == 0) return true;
  struct stat entered;
  return stat(".", &entered) == 0 && static_cast<std::uint64_t>(entered.st_dev) == child.directoryDevice &&
         static_cast<std::uint64_t>(entered.st_ino) == child.directoryInode;
}

// What the error line names, made before the fork: a host path as the terminal may
// show it (platform/text/printable_text.h).
struct ShownNames {
  std::string program;
  std::string directory;
};

[[noreturn]] void ExecChild(const ChildProgram& child, char* const* argv, pid_t loader,
                            const ShownNames& shown) {
  // The relayed signals too, before they are unblocked: one already pending must
  // end the child, not run the loader's handler in it.
  for (int number : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE, SIGTERM, SIGHUP}) {
    signal(number, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (child.endsWithLoader) {
    prctl(PR_SET_PDEATHSIG, SIGHUP);
    if (getppid() != loader) _exit(CannotRun);  // the loader died before it was asked
  }
  if (child.link != nullptr && !KeepLinkAcrossExec(*child.link)) _exit(CannotRun);
  if (!child.directory.empty() && chdir(child.directory.c_str()) != 0) {
    WriteError(shown.directory.c_str(), errno);
    _exit(CannotRun);
  }
  // Checked where it runs, after the change: a folder put under the name after the
  // loader looked at it is found too.
  if (!child.directory.empty() && !EnteredTheFolderMeant(child)) {
    WriteLine("kx: cannot enter ", shown.directory.c_str(), "another folder is there now");
    _exit(CannotRun);
  }
  execv(child.program.c_str(), argv);
  WriteError(shown.program.c_str(), errno);
  _exit(CannotRun);
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) == -1) {
    if (errno != EINTR) return CannotRun;
  }
  lastSignalled = WIFSIGNALED(status);
  if (lastSignalled) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : CannotRun;
}

// A program that ran its own jobs may leave another process group in the terminal's
// foreground; the loader, then in the background, must not be stopped for taking it.
void ReclaimForeground() {
  if (!isatty(STDIN_FILENO)) return;
  pid_t group = getpgrp();
  if (tcgetpgrp(STDIN_FILENO) == group) return;
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGTTOU, &ignore, &previous);
  tcsetpgrp(STDIN_FILENO, group);
  sigaction(SIGTTOU, &previous, nullptr);
}

}  // namespace

int RunChild(const ChildProgram& child) {
  lastSignalled = false;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(child.program.c_str()));
  for (const std::string& argument : child.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  struct sigaction ignore {}, previousInterrupt {}, previousQuit {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, &previousInterrupt);
  sigaction(SIGQUIT, &ignore, &previousQuit);
  // Blocked across the fork, so that a signal arriving meanwhile still reaches the
  // new program.
  BlockRelayedSignals(SIG_BLOCK);
  pid_t loader = getpid();
  ShownNames shown{PrintableText(child.program), PrintableText(child.directory)};
  pid_t pid = fork();
  if (pid == 0) ExecChild(child, argv.data(), loader, shown);
  if (pid == -1) WriteError(shown.program.c_str(), errno);
  if (pid > 0) {
    runningChild = pid;
    if (relayedSignal != 0) kill(pid, relayedSignal);
  }
  BlockRelayedSignals(SIG_UNBLOCK);
  int code = pid == -1 ? CannotRun : WaitFor(pid);
  runningChild = 0;
  ReclaimForeground();
  sigaction(SIGINT, &previousInterrupt, nullptr);
  sigaction(SIGQUIT, &previousQuit, nullptr);
  return code;
}

bool LastChildSignalled() { return lastSignalled; }

void InstallSignalRelay() {
  struct sigaction relay {};
  sigemptyset(&relay.sa_mask);
  relay.sa_handler = OnRelayedSignal;
  for (int number : RelayedSignals) sigaction(number, &relay, nullptr);
}

int RelayedSignal() { return relayedSignal; }

void EndBySignal(int number) {
  signal(number, SIG_DFL);
  BlockRelayedSignals(SIG_UNBLOCK);
  raise(number);
  _exit(128 + number);
}
