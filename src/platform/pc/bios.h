// The few PC BIOS and hardware services the program uses directly.
//
// Cursor: the BIOS keeps the cursor shape in the word at 0040h:0060h: low byte the
// end scan line, high byte the start scan line; bit 5 of the high byte (2000h) set
// means the cursor is invisible. INT 10h function 01h (SetCursorType) stores CX
// there and changes the cursor. At start the word is 0607h, the underline cursor of
// text mode 3. The backends show the cursor from this word when they present the
// screen: hidden with bit 5 of the high byte set, otherwise a block when the start
// line is 0 or 1 and an underline else.
//
// Keyboard controller: ports 60h (data) and 64h (status) and the interrupt flag.
// There is no keyboard controller under the terminal: status reads 0 (input buffer
// empty, no output waiting) and the data port reads 0, so a command sent to the
// keyboard is never acknowledged and bounded waits run out. Tests can make it
// acknowledge (HeadlessKeyboardAcknowledges, below).
#pragma once

#include <cstdint>
#include <vector>

// The word at 0040h:0060h.
std::uint16_t BiosCursorShape();
// INT 10h, function 01h with CH = high byte and CL = low byte of `shape`.
void SetCursorType(std::uint16_t shape);

// Port input and output (IN and OUT instructions).
std::uint8_t PortIn(std::uint16_t port);
void PortOut(std::uint16_t port, std::uint8_t value);

// CLI and STI.
void DisableInterrupts();
void EnableInterrupts();

// Tests and start-up: the word back to 0607h, the controller silent.
void ResetBios();

// Tests: the keyboard controller by default never answers, as on the terminal. When
// acknowledging, every byte written to port 60h is answered with FAh.
void HeadlessKeyboardAcknowledges(bool acknowledges);
// Bytes written to the keyboard's data port 60h, in order.
const std::vector<std::uint8_t>& HeadlessKeyboardBytes();
// Reads of the keyboard controller's status port 64h.
int HeadlessKeyboardStatusReads();
