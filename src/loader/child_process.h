// Running one program from the loader on the terminal, and waiting for it.
//
// While it runs, the loader ignores the terminal's interrupt and quit signals, as a
// shell does, so that Ctrl+C reaches the program alone; the program gets the
// default actions back. Afterwards the loader takes the terminal's foreground back
// if the program (an interactive shell, say) left it to another process group.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct LoaderLink;

struct ChildProgram {
  std::string program;                 // host path given to exec
  std::vector<std::string> arguments;  // argv[1..]
  std::string directory;               // where it runs; empty: the loader's own
  std::uint64_t directoryDevice = 0;   // the folder `directory` must be when entered
  std::uint64_t directoryInode = 0;    // (both 0: whatever it names)
  const LoaderLink* link = nullptr;    // the link it inherits (the kernel only)
  bool endsWithLoader = false;         // gets SIGHUP when the loader dies (the kernel only)
};

// A program that ends with the loader is sent SIGHUP when the loader dies, also of
// a signal it cannot catch (SIGKILL): the kernel then gives the terminal back and
// ends, instead of holding the screen behind the user's shell.
//
// The program's exit code, 128 + the signal's number when a signal ended it, and
// 127 when it could not be started at all (one line of error is then on standard
// error, written by the child).
int RunChild(const ChildProgram& child);

// True when the last RunChild ended by a signal.
bool LastChildSignalled();

// SIGTERM and SIGHUP to the loader are passed on to the program that runs (or the
// next one started, which then ends at once) and remembered; the loader itself goes
// on until the program has ended.
void InstallSignalRelay();
// The first signal passed on, or 0.
int RelayedSignal();
// Ends the loader by `number` with its default action, as if it had not been caught.
[[noreturn]] void EndBySignal(int number);
