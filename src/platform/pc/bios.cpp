#include "platform/pc/bios.h"

#include <vector>


namespace {

constexpr std::uint16_t TextModeCursor = 0x0607;
constexpr std::uint8_t Acknowledge = 0xFA;

// The BIOS data word at 0040h:0060h and the emulated keyboard controller.
struct BiosState {
  std::uint16_t cursorShape = TextModeCursor;
  bool acknowledges = false;          // tests: the keyboard answers every byte
  bool outputFull = false;            // a reply waits in the data port
  std::uint8_t output = 0;            // the reply
  std::vector<std::uint8_t> written;  // bytes sent to the keyboard, for tests
  int statusReads = 0;                // reads of the status port, for tests
};
BiosState bios;

}  // namespace

std::uint16_t BiosCursorShape() { return bios.cursorShape; }

void SetCursorType(std::uint16_t shape) { bios.cursorShape = shape; }

std::uint8_t PortIn(std::uint16_t port) {
  if (port == 0x64) {
    ++bios.statusReads;
    return bios.outputFull ? 0x01 : 0x00;
  }
  if (port == 0x60) {
    bios.outputFull = false;
    return bios.output;
  }
  return 0xFF;
}

void PortOut(std::uint16_t port, std::uint8_t value) {
  if (port != 0x60) return;
  bios.written.push_back(value);
  if (bios.acknowledges) {
    bios.output = Acknowledge;
    bios.outputFull = true;
  }
}

// Nothing runs beside the program that the keyboard's programming could race with.
void DisableInterrupts() {}
void EnableInterrupts() {}

void ResetBios() { bios = BiosState{}; }

void HeadlessKeyboardAcknowledges(bool acknowledges) { bios.acknowledges = acknowledges; }

const std::vector<std::uint8_t>& HeadlessKeyboardBytes() { return bios.written; }

int HeadlessKeyboardStatusReads() { return bios.statusReads; }
