// The kernel's program entry: the terminal around the whole program, and the DOS
// state handed back to the loader after every run.
#include <cstdio>
#include <string>

#include "panel/panel_state.h"
#include "core/mailbox.h"
#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "platform/dos/dos_drives.h"
#include "platform/pc/halt.h"
#include "platform/pc/heap.h"
#include "platform/terminal/terminal.h"
#include "platform/text/cp437.h"
#include "shell/illegal_execution.h"
#include "shell/loader_handshake.h"
#include "shell/startup.h"

namespace {

CommandLine ReadCommandLine(int argc, char** argv) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) AddParameter(line, argv[i]);
  return line;
}

// The rows the console wrote on the headless screen, from the first that is not
// blank to the one above the cursor, without trailing blanks, as UTF-8.
std::string WrittenRows() {
  int first = 1;
  while (first < CursorY() && ScreenRowText(first).find_first_not_of(' ') == std::string::npos) {
    ++first;
  }
  std::string text;
  for (int row = first; row < CursorY(); ++row) {
    std::string cells = ScreenRowText(row);
    cells.erase(cells.find_last_not_of(' ') + 1);
    text += Cp437ToUtf8(cells) + "\n";
  }
  return text;
}

// The name the messages go under: the user who ran kx knows the program as kx,
// and the kernel under it has the loader's numbers on its command line.
const char* ProgramName(const CommandLine& line) {
  long descriptor = 0;
  long offset = 0;
  return HasLoaderNumbers(line, descriptor, offset) ? "kx" : "vedudeva";
}

// Without a terminal the kernel cannot show its screen. A start by hand still gets
// the illegal-execution text, printed plainly: the console writes it on the headless
// backend's screen (nothing reads keys on that way), from where it is copied to
// standard output. A start that would be accepted gets one line of error instead,
// and nothing of the mailbox is changed, so the loader sees the start was refused.
int RunWithoutTerminal(const CommandLine& line) {
  UseHeadlessBackend();
  bool refused = false;
  // The way out is told by whether the start was refused, not by the run's code.
  (void)RunProgram([&] {
    if (!IsStandAloneSwitch(line) && !FindLoaderMailbox(line)) {
      refused = true;
      ShowIllegalExecution();
    }
  });
  if (refused) {
    std::string text = WrittenRows();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  std::fprintf(stderr, "%s: standard input and output must be a terminal whose type (TERM) "
               "is known and can place the cursor\n", ProgramName(line));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine line = ReadCommandLine(argc, argv);
  const char* name = ProgramName(line);
  if (dos::RefuseMalformedDrives(name) || RefuseMalformedHeap(name)) return 2;
  // Under the loader, kx says it once for the whole session.
  std::string note = IsStandAloneSwitch(line) ? dos::StartingPlaceNote() : std::string();
  if (!note.empty()) std::fprintf(stderr, "%s: %s\n", name, note.c_str());
  if (!StartTerminal()) return RunWithoutTerminal(line);
  int code = RunProgram([&] { Main(line); });
  ReleaseFileTable();
  HandBackDosState();
  StopTerminal();
  return code;
}
