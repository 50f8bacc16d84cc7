// The exit procedure of the kernel: it gives the user's screen back and writes the
// report (stand-alone) or the farewell (under the loader, when no command is left).
#pragma once

// Puts ExitReport at the head of the exit chain; the procedure it displaces runs
// after it.
void InstallExitReport();

// The exit procedure itself; runs once, whatever the way out, with ExitCode set.
void ExitReport();

// "KX HALTED" when the exit code is not 0, then the text of the exit code, each in
// bright on a line of its own, at the cursor.
void WriteHaltedAndCode();
