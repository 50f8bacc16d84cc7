#include "platform/pc/halt.h"

#include <exception>
#include <new>

int ExitCode = 0;
ExitProcedure ExitProc = nullptr;

namespace {

// Set once the chain has started; it never runs a second time in one program run.
bool halting = false;

// Runs the chain. Each procedure is taken off before it is called, so one that does
// not hand over ends the chain, and one that fails cannot be entered again.
void RunExitProcedures(int code) {
  if (halting) return;
  halting = true;
  ExitCode = code;
  while (ExitProc != nullptr) {
    ExitProcedure next = ExitProc;
    ExitProc = nullptr;
    try {
      next();
    } catch (const ProgramHalted&) {
      // A failure inside an exit procedure ends the chain, with the first code kept.
      return;
    }
  }
}

[[noreturn]] void HaltWithNumber(int code) {
  RunExitProcedures(code);
  throw ProgramHalted{code};
}

}  // namespace

void Halt(RunCode code) { HaltWithNumber(static_cast<int>(code)); }

void Halt(dos::Error code) { HaltWithNumber(code.Number()); }

int RunProgram(const std::function<void()>& body) {
  ExitCode = 0;
  ExitProc = nullptr;
  halting = false;
  try {
    try {
      body();
      RunExitProcedures(0);
    } catch (const std::bad_alloc&) {
      Halt(RunCode::HeapOverflow);
    } catch (const ProgramHalted&) {
      throw;
    } catch (const std::exception&) {
      Halt(RunCode::UnhandledException);
    }
  } catch (const ProgramHalted&) {
  }
  return ExitCode;
}
