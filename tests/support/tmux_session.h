// A program of the project run in a tmux server of the test's own, 80 x 25, for the
// end-to-end journeys: keys go in with send-keys, the screen comes back with
// capture-pane, as the user would see it.
//
// Each session has a server of its own (tmux -L with a name unique to the process
// and the session), so tests can run side by side and never touch the user's tmux.
// The destructor kills the server and with it every process the session started,
// and removes the session's folder (configuration, exit status, socket).
//
// Every wait is Eventually's (eventually.h): until what is expected shows, with one
// generous deadline.
#pragma once

#include <string>
#include <vector>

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

  // False when tmux could not start.
  bool Started() const { return started_; }

  // send-keys with tmux key names ("Down", "F1", "M-f", "Escape", "C-c", "Enter").
  void SendKeys(const std::vector<std::string>& keys);
  // send-keys -l: the text typed literally.
  void Type(const std::string& text);
  // send-keys -H: exactly these bytes, as a terminal would send them.
  void SendBytes(const std::string& bytes);

  // The pane's text, rows joined by '\n', trailing blanks of each row kept as tmux
  // gives them (capture-pane -p).
  std::string Screen();
  // The same with the colours and attributes as escape sequences (capture-pane -e).
  std::string ScreenWithAttributes();
  // Row `row` (1-based) of Screen().
  std::string Row(int row);

  // Waits until the screen holds `text`; true when it does.
  bool WaitFor(const std::string& text);
  // Waits until the screen no longer holds `text`; true when it is gone.
  bool WaitForGone(const std::string& text);
  // Waits until row `row` holds `text`; true when it does.
  bool WaitForRow(int row, const std::string& text);
  // Waits until the command has ended; its exit status, or -1 when it still runs.
  int WaitForExit();
  // Whether the command has ended, without waiting.
  bool Exited();

  // The bytes sent to the pane that its program has not read yet (the input queue
  // of the pane's terminal), or -1 when the terminal cannot be looked at.
  int UnreadInput();
  // The device of the pane's terminal ("/dev/pts/3").
  std::string PaneTerminal();

  // Runs a tmux command against this session's server and returns its output.
  std::string Tmux(const std::string& arguments);

 private:
  // "tmux -L <server>" with the session's socket folder.
  std::string TmuxCommand() const;
  // The exit status the command's shell wrote, or -1 before it has.
  int WrittenStatus() const;

  std::string server_;  // the -L socket name, unique to this session
  std::string folder_;  // a temporary folder for the session's configuration
  bool started_ = false;
  std::string paneTerminal_;  // the device of the pane's terminal, once asked
};
