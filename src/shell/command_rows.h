// When a command's row is enabled, and the one command whose row is the shell's
// own: Quit. The key dispatch and the pull-downs ask the same test, so a key and
// its menu item are never enabled apart.
#pragma once

#include "core/command_row.h"
#include "platform/pc/keys.h"

// Whether `when` holds at this moment; the drive is read afresh on each call.
bool IsEnabled(EnabledWhen when);

// Esc and the Files menu's Quit: the main loop ends after this pass.
void RequestQuit();

inline constexpr CommandRow QuitRow = {
    .item = "(Q)uit                ESC", .key = CharacterKey(Key::Esc), .run = RequestQuit};
