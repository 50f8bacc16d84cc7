// The headless world of the tests: the headless backend (headless_backend.h: the
// key script, the recorded events, the clock) made active as a fresh program finds
// it, and the screen memory read and filled as text. The keyboard controller's
// acknowledgement for tests is the BIOS's (bios.h).
#pragma once

#include <cstdint>
#include <string>

#include "platform/console/headless_backend.h"

// Makes the headless backend active as a fresh program finds it: empty script,
// events and stream text; the clock at Monday 2026-01-05 12:00:00.00; the screen
// memory blank in 07h; the console reset (cursor at column 1 of row 25) and the BIOS
// reset (cursor word 0607h, a silent keyboard controller).
void UseHeadlessBackend();

// The text of one screen row (80 characters, code page 437) and of a part of it.
std::string ScreenRowText(int row);
std::string ScreenText(int column, int row, int length);
// Fills the screen memory with `character` in `attr`, as a user's screen to be saved.
void FillScreen(std::uint8_t character, std::uint8_t attr);
