#include "console/keyboard_rate.h"

#include "platform/bios.h"

namespace {

constexpr std::uint16_t DataPort = 0x60;
constexpr std::uint16_t StatusPort = 0x64;
constexpr std::uint8_t InputBufferFull = 0x02;
constexpr std::uint8_t OutputBufferFull = 0x01;
constexpr std::uint8_t Acknowledge = 0xFA;
constexpr std::uint8_t SetTypematicCommand = 0xF3;
constexpr int Attempts = 3;
constexpr int PollLimit = 65536;  // reads of the status port per wait

// Waits while the status port shows (`whileSet`) or lacks the bit; a wait whose
// counter runs out simply ends, so a silent keyboard costs a bounded time.
void WaitOnStatus(std::uint8_t bit, bool whileSet) {
  for (int polls = 0; polls < PollLimit; ++polls) {
    bool set = (PortIn(StatusPort) & bit) != 0;
    if (set != whileSet) return;
  }
}

bool SendKeyboardByte(std::uint8_t value) {
  for (int attempt = 0; attempt < Attempts; ++attempt) {
    WaitOnStatus(InputBufferFull, true);
    PortOut(DataPort, value);
    WaitOnStatus(OutputBufferFull, false);
    if (PortIn(DataPort) == Acknowledge) return true;
  }
  return false;
}

}  // namespace

bool SetKeyboardRate(int delay, int rate) {
  return SendTypematic(static_cast<std::uint8_t>(delay * 32 + rate));
}

bool SendTypematic(std::uint8_t value) {
  bool result = false;
  DisableInterrupts();
  if (SendKeyboardByte(SetTypematicCommand) && SendKeyboardByte(value)) result = true;
  EnableInterrupts();
  return result;
}
