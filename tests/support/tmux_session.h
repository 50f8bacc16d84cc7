// A program of the project run in a tmux server of the test's own, 80 x 25, for the
// end-to-end journeys: keys go in with send-keys, the screen comes back with
// capture-pane, as the user would see it.
//
// Each session has a server of its own (tmux -L with a name unique to the process
// and the session), so tests can run side by side and never touch the user's tmux.
// The destructor kills the server and with it every process the session started,
// and removes the session's folder (configuration, exit status, socket).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

// How a journey ends when what it needs (tmux, a built binary) is missing: skipped
// on a developer's machine, failed under CI (CI=true), where a green run must mean
// that the journeys ran.
::testing::TestPartResult::Type MissingNeedResult();

// Use as GTEST_SKIP(): `E2E_SKIP() << "tmux cannot start here";`
#define E2E_SKIP() return GTEST_MESSAGE_("A journey cannot run: ", MissingNeedResult())

class TmuxSession {
 public:
  // Starts `command` (run by /bin/sh -c) in `folder`, with `environment` entries
  // ("NAME=value") added. The pane stays after the command ends, so its exit status
  // and its last screen can still be read; the terminal is tmux-256color.
  TmuxSession(const std::string& command, const std::string& folder,
              const std::vector<std::string>& environment = {}, int width = 80,
              int height = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // False when tmux could not start (tests then end with E2E_SKIP).
  bool Started() const { return started_; }

  // send-keys with tmux key names ("Down", "F1", "M-f", "Escape", "C-c", "Enter").
  void SendKeys(const std::vector<std::string>& keys);
  // send-keys -l: the text typed literally.
  void Type(const std::string& text);

  // The pane's text, rows joined by '\n', trailing blanks of each row kept as tmux
  // gives them (capture-pane -p).
  std::string Screen();
  // The same with the colours and attributes as escape sequences (capture-pane -e).
  std::string ScreenWithAttributes();
  // Row `row` (1-based) of Screen().
  std::string Row(int row);

  // Polls the screen until it holds `text`, for at most `timeoutMs`; true when found.
  bool WaitFor(const std::string& text, int timeoutMs = 5000);
  // Polls until the command has ended; its exit status, or -1 when it still runs
  // after `timeoutMs`.
  int WaitForExit(int timeoutMs = 5000);

  // Runs a tmux command against this session's server and returns its output.
  std::string Tmux(const std::string& arguments);

 private:
  // "tmux -L <server>" with the session's socket folder.
  std::string TmuxCommand() const;

  std::string server_;  // the -L socket name, unique to this session
  std::string folder_;  // a temporary folder for the session's configuration
  bool started_ = false;
};

