/*
 * Before halting, the code is left in PendingIoResult, which CollectIoResult hands out once and
 * resets to 0.
 */
#include "core/fatal_error.h"

#include "platform/pc/halt.h"

std::int16_t PendingIoResult = 0;

void FatalDosError(dos::Error code) {
  PendingIoResult = code.Number();
  Halt(code);
}

void RequireDosSuccess(dos::Error code) {
  if (code) FatalDosError(code);
}

std::int16_t CollectIoResult() {
  std::int16_t result = PendingIoResult;
  PendingIoResult = 0;
  return result;
}
