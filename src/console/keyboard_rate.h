// The keyboard's repeat rate, programmed through the keyboard controller.
#pragma once

#include <cstdint>

// Sends the typematic byte delay * 32 + rate (delay 0..3: 250..1000 ms; rate 0..31:
// 30 .. 2 characters per second) and returns whether the keyboard took it.
bool SetKeyboardRate(int delay, int rate);

// Sends the Set Typematic Rate/Delay command F3h and then `value` to the keyboard,
// with interrupts disabled for the whole exchange; true when both were acknowledged.
// Without a keyboard controller that answers, each byte is tried three times and the
// result is false, at once: nothing waits for a reply that cannot come.
bool SendTypematic(std::uint8_t value);
