// The terminal backend: the screen memory on a real terminal through the ncurses
// wide-character library, and the terminal's keys.
//
// Lifetime of the terminal in one run of a program:
//   StartTerminal      - the terminal's modes are saved and set for raw key input;
//                        handlers are installed so that every way out (normal end,
//                        fatal error, SIGTERM, SIGHUP, SIGINT, SIGQUIT, crashes)
//                        restores the terminal. Output goes to the user's screen as
//                        a stream, at the terminal's cursor.
//   SetTextMode        - the alternate screen; the screen memory is shown, changed
//                        cells only, whenever the program waits.
//   LeaveTextMode      - the user's screen again, the cursor where it was.
//   StopTerminal       - modes, cursor, colours and screen as they were at start.
#pragma once

// Makes the terminal backend active on standard input and output. Returns false
// (and changes nothing) when they are not a terminal, or a terminal whose type
// (TERM) is unknown or cannot place its cursor.
bool StartTerminal();

// Gives the terminal back as it was at StartTerminal; safe to call more than once,
// and does nothing when the terminal backend was never started.
void StopTerminal();
