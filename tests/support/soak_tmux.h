// The soak's slower mode: the real `kx` and `vedudeva` in tmux, on the same drives
// and oracle as the headless mode, with the kernel killed (SIGKILL) at random
// moments while it works through the keys it was sent.
//
// The real binaries have no faults to arm: the stream's faults are left out, and
// each of its kills becomes a `kill -9` of the kernel at that point of the keys,
// wherever the kernel is then. After every run the terminal must be given back
// (the screen, the cursor, the line discipline), and kx must say how the kernel
// ended when it was killed.
#pragma once

#include <cstdint>
#include <string>

#include "support/soak_runner.h"
#include "support/soak_stream.h"

class TmuxSession;

// The mix of the tmux mode: a kill in most runs, the Shell and program items too.
SoakMix LoaderSoakMix();

// Sends Ctrl+C for the program `pid` of the pane to read as a key (the kernel's
// Ctrl+Break), and only so: never as the line discipline's interrupt, which would
// end the pane's shells and kx with the program. The modes are looked at and the
// byte comes into the terminal's input queue while the program is stopped, so that
// it cannot give the terminal back in between (as the kernel does when the Ctrl+C
// before ended it). False when it was not sent: the program has ended, or does
// not have the terminal in its own mode.
bool SendCtrlCAsKey(TmuxSession& session, int pid);

// Runs `c` through kx in tmux. `failure` is empty when everything held; when tmux or
// the binaries are missing, `missing` says so and nothing ran.
SoakResult RunLoaderSoakCase(const SoakCase& c, std::string& missing);
