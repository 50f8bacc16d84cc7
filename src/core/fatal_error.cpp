#include "core/fatal_error.h"

#include "platform/pc/halt.h"

std::int16_t PendingIoResult = 0;

void FatalDosError(int code) {
  PendingIoResult = static_cast<std::int16_t>(code);
  Halt(code);
}

void RequireDosSuccess(int code) {
  if (code != 0) FatalDosError(code);
}

std::int16_t CollectIoResult() {
  std::int16_t result = PendingIoResult;
  PendingIoResult = 0;
  return result;
}
