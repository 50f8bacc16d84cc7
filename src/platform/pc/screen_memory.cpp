/*
 * Holds the screen array, zero at start: character 0, attribute 0.
 */
#include "platform/pc/screen_memory.h"

std::uint8_t ScreenMemory[ScreenBytes] = {};
