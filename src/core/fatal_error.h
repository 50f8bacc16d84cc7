// The fatal-error exit. Every refusal by MS-DOS that a command does not foresee,
// and every heap that cannot give a block, ends the program at once with its code;
// the exit procedure then gives the user's screen back and names the code.
#pragma once

#include <cstdint>

#include "platform/dos/dos_error_codes.h"

// The code of the last failed file operation whose result was not collected yet; 0
// when there is none.
extern std::int16_t PendingIoResult;

// Ends the program with the MS-DOS code of a refused operation (it is also left as
// the pending result, for the exit report). Never returns.
[[noreturn]] void FatalDosError(dos::Error code);

// Ends the program with `code` when it is a failure; returns otherwise. For the
// calls whose every failure is fatal.
void RequireDosSuccess(dos::Error code);

// The pending result, which is reset to 0 by collecting it.
std::int16_t CollectIoResult();
