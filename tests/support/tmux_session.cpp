#include "tmux_session.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "loader/shell_quote.h"
#include "support/eventually.h"

namespace {

std::atomic<int> sessionCount{0};

std::string RunCapture(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  pclose(pipe);
  return output;
}

}  // namespace

TmuxSession::TmuxSession(const std::string& command, const std::string& folder,
                         const std::vector<std::string>& environment, int width,
                         int height) {
  server_ = "kxtest-" + std::to_string(getpid()) + "-" + std::to_string(++sessionCount);
  // The options come from a configuration of the session's own, read before the
  // command starts. After the command, its status goes to a file and the pane's
  // shell sleeps: the pane stays with the command's last output on it (a pane
  // that dies at once may lose its last output) until the server is killed.
  char folderTemplate[] = "/tmp/kxtmux-XXXXXX";
  if (mkdtemp(folderTemplate) == nullptr) return;
  folder_ = folderTemplate;
  std::string config = folder_ + "/tmux.conf";
  if (FILE* file = std::fopen(config.c_str(), "w")) {
    std::fputs("set-option -g remain-on-exit on\nset-option -g status off\n"
               "set-option -g escape-time 0\nset-option -g default-terminal tmux-256color\n",
               file);
    std::fclose(file);
  }
  std::string env = "env";
  for (const auto& entry : environment) env += " " + QuoteForShell(entry);
  std::string start = TmuxCommand() + " -f " + QuoteForShell(config) + " new-session -d -x " +
                      std::to_string(width) + " -y " + std::to_string(height) + " -c " +
                      QuoteForShell(folder) + " " +
                      QuoteForShell(env + " sh -c " + QuoteForShell(command) + "; echo $? > " +
                                 QuoteForShell(folder_ + "/status") + "; exec sleep 86400") +
                      " 2>/dev/null";
  started_ = std::system(start.c_str()) == 0;
}

TmuxSession::~TmuxSession() {
  if (started_) Tmux("kill-server");
  // The server's socket stays behind a killed server; it is in the folder too.
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::string TmuxSession::TmuxCommand() const {
  // The socket goes into the session's own folder rather than the shared
  // /tmp/tmux-UID, so that nothing of the session outlives it.
  return "TMUX_TMPDIR=" + QuoteForShell(folder_) + " tmux -L " + server_;
}

std::string TmuxSession::Tmux(const std::string& arguments) {
  return RunCapture(TmuxCommand() + " " + arguments + " 2>/dev/null");
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  std::string arguments = "send-keys";
  for (const auto& key : keys) arguments += " " + key;
  Tmux(arguments);
}

void TmuxSession::Type(const std::string& text) { Tmux("send-keys -l " + QuoteForShell(text)); }

void TmuxSession::SendBytes(const std::string& bytes) {
  std::string hex;
  for (unsigned char c : bytes) {
    char part[8];
    std::snprintf(part, sizeof part, " 0x%02x", c);
    hex += part;
  }
  Tmux("send-keys -H" + hex);
}

std::string TmuxSession::Screen() { return Tmux("capture-pane -p"); }

std::string TmuxSession::ScreenWithAttributes() { return Tmux("capture-pane -p -e"); }

std::string TmuxSession::Row(int row) {
  std::string screen = Screen();
  std::size_t start = 0;
  for (int r = 1; r < row; ++r) {
    start = screen.find('\n', start);
    if (start == std::string::npos) return {};
    ++start;
  }
  std::size_t end = screen.find('\n', start);
  return screen.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool TmuxSession::WaitFor(const std::string& text) {
  return Eventually([&] { return Screen().find(text) != std::string::npos; });
}

bool TmuxSession::WaitForGone(const std::string& text) {
  return Eventually([&] { return Screen().find(text) == std::string::npos; });
}

bool TmuxSession::WaitForRow(int row, const std::string& text) {
  return Eventually([&] { return Row(row).find(text) != std::string::npos; });
}

int TmuxSession::WrittenStatus() const {
  // The command's shell writes its status to a file of the session: tmux's own
  // pane_dead_status is not always filled in.
  int status = -1;
  if (FILE* file = std::fopen((folder_ + "/status").c_str(), "r")) {
    if (std::fscanf(file, "%d", &status) != 1) status = -1;
    std::fclose(file);
  }
  return status;
}

int TmuxSession::WaitForExit() {
  Eventually([&] { return WrittenStatus() != -1; });
  return WrittenStatus();
}

bool TmuxSession::Exited() { return WrittenStatus() != -1; }

std::string TmuxSession::PaneTerminal() {
  if (paneTerminal_.empty()) {
    paneTerminal_ = Tmux("display-message -p '#{pane_tty}'");
    while (!paneTerminal_.empty() && paneTerminal_.back() == '\n') paneTerminal_.pop_back();
  }
  return paneTerminal_;
}

int TmuxSession::UnreadInput() {
  // Opened for each look and closed at once: a descriptor of the test's kept on
  // the terminal would count as one more process that may write there.
  int terminal = open(PaneTerminal().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (terminal < 0) return -1;
  int waiting = 0;
  bool known = ioctl(terminal, FIONREAD, &waiting) == 0;
  close(terminal);
  return known ? waiting : -1;
}
