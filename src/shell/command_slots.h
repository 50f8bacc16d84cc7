// The commands the main screen starts directly whose code lives in other parts of
// the kernel. Each function is the one place where its key reaches its command: the
// key dispatch calls it once the key's condition holds. A slot whose command does
// not exist yet accepts the key and does nothing.
#pragma once

void StartDeleteFiles();      // Del: delete the target files
void StartCopyFiles();        // Alt+C: copy the target files
void StartChangeDirectory();  // Tab: the directory selector
void StartGoToParent();       // Backspace: the parent directory (nothing in a root)
void StartExecuteProgram();   // Enter: run the cursor file through the loader
void StartMenuBar();          // the six Alt letters: the bar, opened at the title of LastKey
