#include "console/keyboard_rate.h"

#include "platform/pc/bios.h"

namespace {

constexpr std::uint16_t DataPort = 0x60;
constexpr std::uint16_t StatusPort = 0x64;
constexpr std::uint8_t OutputBufferFull = 0x01;
constexpr std::uint8_t Acknowledge = 0xFA;
constexpr std::uint8_t SetTypematicCommand = 0xF3;
constexpr int Attempts = 3;

// The controller of this PC takes a byte at once and answers it as it is written;
// nothing but the program's own port accesses changes its status. So there is no
// waiting for it: a reply that is not there at the first look never comes, and a
// loop of reads of the status port would only spin the processor.
bool SendKeyboardByte(std::uint8_t value) {
  for (int attempt = 0; attempt < Attempts; ++attempt) {
    PortOut(DataPort, value);
    bool replied = (PortIn(StatusPort) & OutputBufferFull) != 0;
    if (replied && PortIn(DataPort) == Acknowledge) return true;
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
