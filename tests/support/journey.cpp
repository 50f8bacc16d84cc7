/*
 * Starts the built programs in tmux panes and drives them the way a user at a terminal would.
 * SetUp first makes sure that tmux and the programs are there; StartLoader and StartKernel then
 * put together an environment and go through Start, which fills `session`. Quit and
 * SendBytesReadAsOne work on that session, so one of the starts has to come before them.
 */
#include "support/journey.h"

#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>

#include "loader/shell_quote.h"
#include "support/terminal_checks.h"

std::string LoaderPath() { return std::string(KX_BUILD_DIR) + "/kx"; }
std::string KernelPath() { return std::string(KX_BUILD_DIR) + "/vedudeva"; }
std::string DemoPath() { return std::string(KX_BUILD_DIR) + "/kxdemo"; }

bool ShellSucceeds(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

bool TmuxCanStart() {
  // A static local: the probe session runs at the first call, and its answer serves the rest of
  // the process.
  static const bool starts = [] {
    if (!ShellSucceeds("command -v tmux")) return false;
    TmuxSession probe("true", "/");
    return probe.Started();
  }();
  return starts;
}

bool IsExecutable(const std::string& path) {
  struct stat st;
  // stat follows symbolic links, so a link to a program passes; a folder does not, though its x
  // bits may be set.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0;
}

void Journey::SetUp() {
  TEST_NEEDS(TmuxCanStart()) << "tmux, able to start a server here";
  for (const std::string& program : {LoaderPath(), KernelPath(), DemoPath()}) {
    TEST_NEEDS(IsExecutable(program)) << "the built program " << program;
  }
}

void Journey::Start(const std::string& command, const std::string& where,
                    const std::vector<std::string>& environment, const std::string& shown,
                    int width, int height) {
  session = std::make_unique<TmuxSession>(command, where, environment, width, height);
  ASSERT_TRUE(session->Started()) << command;
  // An empty `shown` means no wait: the call returns as soon as the session has started.
  if (!shown.empty()) {
    ASSERT_TRUE(session->WaitFor(shown)) << session->Screen();
  }
}

void Journey::StartLoader(const std::string& drives, const std::string& where,
                          const std::string& shown, const std::vector<std::string>& extra) {
  std::vector<std::string> environment = {"KX_DRIVES=" + drives, "COMSPEC=/bin/sh",
                                          "SHELL=/bin/sh", "HOME=" + folder.Path()};
  environment.insert(environment.end(), extra.begin(), extra.end());
  Start(QuoteForShell(LoaderPath()), where, environment, shown);
}

void Journey::StartKernel(const std::vector<std::string>& extra) {
  std::vector<std::string> environment = {"KX_DRIVES=C=" + folder.Path(), "HOME=" + folder.Path()};
  environment.insert(environment.end(), extra.begin(), extra.end());
  Start(QuoteForShell(KernelPath()) + " -DIRU", folder.Path(), environment, "SORT:Name");
}

void Journey::Quit() {
  session->SendKeys({"Escape"});
  EXPECT_EQ(session->WaitForExit(), 0) << session->Screen();
}

bool Journey::SendBytesReadAsOne(const std::string& program, const std::string& bytes,
                                 Afterwards afterwards) {
  int pid = FindProcess(*session, program);
  // Bytes left in the queue would be read together with the new ones and upset the count below.
  if (pid <= 0 || session->UnreadInput() != 0) return false;
  // Stopped, the program cannot take in part of the bytes before the rest has
  // come; let go, it finds all of them waiting. An input queue found empty means
  // read only once the bytes were seen in it: on their way they are not counted.
  if (kill(pid, SIGSTOP) != 0) return false;
  session->SendBytes(bytes);
  bool arrived = Eventually([&] { return session->UnreadInput() == static_cast<int>(bytes.size()); });
  // Sent whether or not the bytes all arrived, so a failed wait does not leave the program stopped
  // under `ThenRun`.
  kill(pid, SIGCONT);
  bool read = arrived && Eventually([&] { return session->UnreadInput() == 0; });
  if (afterwards == ThenStop) kill(pid, SIGSTOP);
  return read;
}
