// Changing the archive, read-only, hidden and system attributes of the target
// entries, one mask for all of them or one per file, through the attribute editor.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/command_row.h"

// The command: after the write test of the current drive, asks (when entries are
// selected) whether one mask serves all, edits the mask or each file's own, sets
// it on each target and ends with RefreshPanel.
void ChangeAttributes();

inline constexpr CommandRow ChangeAttributesRow = {
    .item = "Modify (A)ttributes", .enabled = EnabledWhen::HasFiles, .run = ChangeAttributes};

// The editor box over the panel: the four attributes of `attribute` under their
// labels, Left and Right to choose, Space to flip, Enter to end; other keys, Esc
// included, are ignored. Only the four attribute bits change; the other bits of
// `attribute` come back as they went in. `name` is cut to 12 characters. The box
// stays on the screen with its window and colours current.
std::uint8_t EditAttributes(std::uint8_t attribute, std::string_view name);
