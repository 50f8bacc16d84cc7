// Checks of the user's terminal in a tmux session after a program has ended, and
// the processes below the session's pane.
#pragma once

#include <string>
#include <vector>

class TmuxSession;

// The pid of the process named `name` below the pane's shell, or -1.
int FindProcess(TmuxSession& session, const std::string& name);

// The processes that could still write on the pane's terminal: those that have it
// open or as their controlling terminal, other than the pane's own first process
// and this test (a zombie, which waits only to be reaped, writes nothing). Empty
// once everything the pane's command started has ended.
std::vector<int> ProcessesOnTheTerminal(TmuxSession& session);

// After the program has ended and `stty -a` ran: the user's screen is back with
// `shellText` on it, the cursor shows, and the line discipline edits, echoes and
// signals again.
void ExpectTerminalGivenBack(TmuxSession& session, const std::string& shellText);
