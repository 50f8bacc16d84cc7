// The program's ways out: the exit code, the chain of exit procedures and Halt.
//
// This mirrors the run-time library of the era: the program installs exit
// procedures by saving the current `ExitProc` and putting its own in its place;
// each procedure, when it has done its work, puts the saved one back so that the
// chain goes on. Every end of the program - returning from the body, `Halt`, a heap
// that cannot give a block, Ctrl+Break at a key read - runs the chain exactly once.
//
// `Halt` does not end the process by itself: it unwinds to `RunProgram` with an
// exception of its own, so that a test can run the whole program and look at the
// screen afterwards, and so that the real binaries give the terminal back in one
// place (`StopTerminal` in the kernel's entry, after `RunProgram` returns).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/dos/dos_error_codes.h"

using ExitProcedure = void (*)();

// The code the program ends with: 0 for a normal end, otherwise the failure's code.
extern int ExitCode;

// The exit procedure that runs first when the program ends; nullptr when none.
extern ExitProcedure ExitProc;

// The codes of the run-time's own ends of the program; a refusal by MS-DOS that
// ends it gives its MS-DOS code instead.
enum class RunCode : std::uint8_t {
  NormalEnd = 0,
  HeapOverflow = 203,        // the heap cannot give a block
  InvalidPointer = 204,      // a block given back that the heap never gave
  UnhandledException = 217,  // an exception escaped the program
  CtrlBreak = 255,           // Ctrl+Break at a key read
};

// Ends the program with `code`: runs the exit procedures, then unwinds to
// `RunProgram`. Never returns. Both codes become the plain number of ExitCode here.
[[noreturn]] void Halt(RunCode code);
[[noreturn]] void Halt(dos::Error code);

// Runs `body` as the whole program and returns its exit code. A normal return from
// the body ends with code 0; `Halt` ends with its code; an exhausted host allocator
// counts as the heap failure 203 and any other escaping exception as 217. Resets
// `ExitCode`, `ExitProc` and the halting state first, so tests can run it repeatedly.
[[nodiscard]] int RunProgram(const std::function<void()>& body);

// The exception `Halt` unwinds with. Only `RunProgram` catches it; nothing else in
// the program may swallow it.
struct ProgramHalted {
  int code;
};
