#include "support/soak_tmux.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "loader/shell_quote.h"
#include "platform/pc/keys.h"
#include "support/eventually.h"
#include "support/soak_world.h"
#include "support/terminal_checks.h"
#include "support/tmux_session.h"

namespace {

// Whether the screen shows `text` within `ms` milliseconds: only to tell whether
// the program still waits for keys and the user must press more of them; the
// waits for what must come are the session's own.
bool Shows(TmuxSession& session, const std::string& text, int ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    if (session.Screen().find(text) != std::string::npos) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string TmuxKeyOf(std::uint8_t code, bool extended) {
  if (!extended) {
    switch (code) {
      case Key::Enter: return "Enter";
      case Key::Esc: return "Escape";
      case Key::Tab: return "Tab";
      case Key::Backspace: return "BSpace";
      case Key::Space: return "Space";
      default: return "";
    }
  }
  switch (code) {
    case Scan::Up: return "Up";
    case Scan::Down: return "Down";
    case Scan::Left: return "Left";
    case Scan::Right: return "Right";
    case Scan::PageUp: return "PPage";
    case Scan::PageDown: return "NPage";
    case Scan::Home: return "Home";
    case Scan::End: return "End";
    case Scan::Insert: return "IC";
    case Scan::Delete: return "DC";
    default: break;
  }
  if (code >= Scan::F1 && code <= Scan::F10) return "F" + std::to_string(code - Scan::F1 + 1);
  return std::string("M-") + static_cast<char>(AltLetter(code) - 'A' + 'a');
}

// The line discipline's modes of the pane's terminal, asked of the terminal
// itself; false when it cannot be asked.
bool PaneModes(TmuxSession& session, termios& modes) {
  std::string tty = session.Tmux("display-message -p '#{pane_tty}'");
  tty.erase(tty.find_last_not_of('\n') + 1);
  int fd = open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  bool asked = tcgetattr(fd, &modes) == 0;
  close(fd);
  return asked;
}

// Whether a program has the terminal in its own mode, where Ctrl+C is a key: in
// the line discipline's own mode it is a signal to the pane's whole process group,
// its shells and kx included, which a user's Ctrl+C in that instant would not be
// meant for.
bool CtrlCIsAKey(TmuxSession& session) {
  termios modes{};
  return PaneModes(session, modes) && (modes.c_lflag & (ISIG | ICANON)) == 0;
}

// The state letter of /proc/PID/stat ('S', 'T', 'Z', ...), or 0 once it is gone.
char ProcessState(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  std::size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() ? 0 : line[close + 2];
}

// Ctrl+C for the kernel that runs, if one does: its Ctrl+Break.
void SendBreak(TmuxSession& session) { SendCtrlCAsKey(session, FindProcess(session, "vedudeva")); }

// Sends the keys of one step; plain printable text literally.
void SendStep(TmuxSession& session, const SoakStep& step) {
  if (step.kind == SoakStep::Break) return SendBreak(session);
  if (step.kind == SoakStep::Extended) return session.SendKeys({TmuxKeyOf(step.code, true)});
  std::string literal;
  for (char c : step.text) {
    std::string name = TmuxKeyOf(static_cast<std::uint8_t>(c), false);
    if (name.empty()) {
      literal += c;
      continue;
    }
    if (!literal.empty()) session.Type(literal);
    literal.clear();
    session.SendKeys({name});
  }
  if (!literal.empty()) session.Type(literal);
}

// What is wrong with the terminal after kx ended (and `stty -a` ran), or "". The
// modes are asked of the terminal, not read from stty's words, which the echo of
// a key sent as kx ended can break.
std::string TerminalProblem(TmuxSession& session) {
  if (!session.WaitFor("speed")) return "terminal: stty printed nothing\n" + session.Screen();
  std::string screen = session.Screen();
  if (session.Tmux("display-message -p '#{alternate_on}'") != "0\n") return "terminal: still on the alternate screen\n" + screen;
  if (session.Tmux("display-message -p '#{cursor_flag}'") != "1\n") return "terminal: the cursor stays hidden\n" + screen;
  termios modes{};
  if (!PaneModes(session, modes)) return "terminal: its modes cannot be asked";
  struct Mode {
    const char* name;
    bool on;
  } wanted[] = {{"icanon", (modes.c_lflag & ICANON) != 0},
                {"echo", (modes.c_lflag & ECHO) != 0},
                {"isig", (modes.c_lflag & ISIG) != 0},
                {"icrnl", (modes.c_iflag & ICRNL) != 0}};
  for (const Mode& mode : wanted) {
    if (!mode.on) return std::string("terminal: ") + mode.name + " is not given back\n" + screen;
  }
  return "";
}

// Where kx is: the build's own, or KX_SOAK_BIN, a copy that a long soak keeps
// apart from the builds going on meanwhile.
std::string LoaderPath() {
  const char* folder = std::getenv("KX_SOAK_BIN");
  return std::string(folder != nullptr && *folder != '\0' ? folder : KX_BUILD_DIR) + "/kx";
}

// Which of the two programs still runs, and where it waits; and whether the pane's
// own shell has ended, when kx's status can no longer show.
std::string Stuck(TmuxSession& session) {
  std::string text;
  std::string dead = session.Tmux("display-message -p '#{?pane_dead,dead:#{pane_dead_signal},}'");
  if (dead.rfind("dead:", 0) == 0) {
    std::string signal = dead.substr(5, dead.find('\n') - 5);
    text += ", the pane's shell has ended" + (signal.empty() ? "" : " by signal " + signal);
  }
  for (const char* name : {"kx", "vedudeva"}) {
    int pid = FindProcess(session, name);
    if (pid <= 0) continue;
    std::ifstream wchan("/proc/" + std::to_string(pid) + "/wchan");
    std::string where;
    std::getline(wchan, where);
    text += std::string(", ") + name + " waits in " + where;
  }
  return text;
}

// Whether kx has ended: the pane's shell has become the sleep that follows it
// (kx runs in the shell's own process group, under the shell's name).
bool HasEnded(TmuxSession& session) {
  return session.Tmux("display-message -p '#{pane_current_command}'") == "sleep\n";
}

// Sends the steps of `run` to the kernel under kx, with the kills and the other
// program's changes among them, until the program ends or is killed.
void SendRun(TmuxSession& session, SoakWorld& world, const SoakRun& run, SoakFigures& figures, SoakRunEnd& end) {
  for (const SoakStep& step : run.steps) {
    // The user stops typing once the program has ended (Esc, Quit, Ctrl+C).
    if (step.kind == SoakStep::Pause && HasEnded(session)) return;
    switch (step.kind) {
      case SoakStep::Keys:
      case SoakStep::Extended:
      case SoakStep::Break:
        SendStep(session, step);
        figures.keys += step.kind == SoakStep::Keys ? static_cast<std::int64_t>(step.text.size()) : 1;
        break;
      case SoakStep::Kill: {
        int pid = FindProcess(session, "vedudeva");
        if (pid > 0 && kill(pid, SIGKILL) == 0) {
          end.killed = end.killedAnywhere = true;
          ++figures.kills;
          return;
        }
        break;
      }
      case SoakStep::Erase:
      case SoakStep::Rename:
      case SoakStep::Grow:
      case SoakStep::RemoveFolder:
      case SoakStep::NewFile:
        if (!world.Change(step).empty()) ++figures.changes;
        break;
      default: break;  // pauses and faults: nothing to do in the real binary
    }
  }
}

// The user ends the run (Ctrl+C, then Esc and a key for a prompt) until kx ends;
// "" when it ended as it may and gave the terminal back.
std::string EndRun(TmuxSession& session, const SoakRunEnd& end) {
  for (int attempt = 0; attempt < 6 && !Shows(session, "kx-status=", attempt == 0 ? 200 : 3000); ++attempt) {
    if (attempt % 2 == 1) {
      session.SendKeys({"Escape"});
    } else {
      SendBreak(session);
    }
  }
  if (!session.WaitFor("kx-status=")) return "hang: kx did not end" + Stuck(session) + "\n" + session.Screen();
  std::string screen = session.Screen();
  if (screen.find("Sanitizer") != std::string::npos) return "sanitizer: a report on the terminal\n" + screen;
  // kx names the signal that ended the kernel: only the kill's may (the kill may
  // also have come just after the kernel ended by itself, and then none is named).
  std::size_t signal = screen.find("the file manager was ended by signal ");
  if (signal != std::string::npos && !(end.killed && screen.compare(signal + 37, 2, "9 ") == 0)) {
    return "crash: " + screen.substr(signal, screen.find('\n', signal) - signal) + "\n" + screen;
  }
  std::string problem = TerminalProblem(session);
  return problem.empty() || !end.killed ? problem : problem + "\n(after the kill of the kernel)";
}

// One run of kx; "" when everything held.
std::string RunThroughLoader(SoakWorld& world, const SoakRun& run, SoakFigures& figures, SoakRunEnd& end) {
  std::string kx = QuoteForShell(LoaderPath());
  // Rows enough below the program's 25 that kx's last words and stty's modes never
  // scroll out of sight; the pane's shell then waits deaf to Ctrl+C, so that a key
  // sent as kx ended cannot end the pane before its last screen is read.
  TmuxSession session(kx + "; echo kx-status=$?; stty -a; trap '' INT QUIT TSTP; exec sleep 86400", world.DriveC(),
                      {"HOME=" + world.DriveC(), "KX_DRIVES=" + world.DriveSpec(), "COMSPEC=/bin/true"}, 80, 60);
  if (!session.Started()) return "start: tmux did not start";
  // KX_SOAK_PANE_LOG names a file that gets every byte the pane was sent.
  if (const char* log = std::getenv("KX_SOAK_PANE_LOG")) session.Tmux(std::string("pipe-pane -o 'cat > ") + log + "'");
  if (!session.WaitFor("SORT:")) return "start: the panel never showed\n" + session.Screen();
  ++figures.runs;
  SendRun(session, world, run, figures, end);
  return EndRun(session, end);
}

}  // namespace

bool SendCtrlCAsKey(TmuxSession& session, int pid) {
  if (pid <= 0 || kill(pid, SIGSTOP) != 0) return false;
  char state = 0;
  Eventually([&] {
    state = ProcessState(pid);
    return state == 'T' || state == 't' || state == 'Z' || state == 'X' || state == 0;
  });
  bool sent = false;
  int waiting = state == 'T' || state == 't' ? session.UnreadInput() : -1;
  if (waiting >= 0 && CtrlCIsAKey(session)) {
    session.SendKeys({"C-c"});
    // In the queue it is a byte like any other, whatever the modes become after.
    sent = Eventually([&] { return session.UnreadInput() > waiting; });
  }
  kill(pid, SIGCONT);
  return sent;
}

SoakMix LoaderSoakMix() {
  SoakMix mix;
  mix.faultPerMille = 0;
  mix.killPerMille = 25;
  mix.minPhrases = 10;
  mix.maxPhrases = 80;
  mix.maxRuns = 3;
  mix.underLoader = true;
  return mix;
}

SoakResult RunLoaderSoakCase(const SoakCase& c, std::string& missing) {
  SoakResult result;
  if (access(LoaderPath().c_str(), X_OK) != 0 || std::system("tmux -V >/dev/null 2>&1") != 0) {
    missing = "tmux or the built kx is missing";
    return result;
  }
  return RunRuns(c, [&](SoakWorld& world, std::size_t r, SoakFigures& figures, SoakRunEnd& end) {
    return RunThroughLoader(world, c.runs[r], figures, end);
  });
}
