// Moving the panel's cursor, scrolling by rows and pages, and the refusal tone.
// Used only while the table is not empty; they keep the panel invariant.
#pragma once

#include "core/command_row.h"
#include "platform/pc/keys.h"

void MoveUp();
void MoveDown();
void MoveRight();
void MoveLeft();
void PageUp();
void PageDown();

// The arrows and the page keys, each on the move of its name.
inline constexpr CommandRow MoveUpRow = {
    .key = ExtendedKey(Scan::Up), .enabled = EnabledWhen::HasFiles, .run = MoveUp};
inline constexpr CommandRow MoveDownRow = {
    .key = ExtendedKey(Scan::Down), .enabled = EnabledWhen::HasFiles, .run = MoveDown};
inline constexpr CommandRow MoveRightRow = {
    .key = ExtendedKey(Scan::Right), .enabled = EnabledWhen::HasFiles, .run = MoveRight};
inline constexpr CommandRow MoveLeftRow = {
    .key = ExtendedKey(Scan::Left), .enabled = EnabledWhen::HasFiles, .run = MoveLeft};
inline constexpr CommandRow PageUpRow = {
    .key = ExtendedKey(Scan::PageUp), .enabled = EnabledWhen::HasFiles, .run = PageUp};
inline constexpr CommandRow PageDownRow = {
    .key = ExtendedKey(Scan::PageDown), .enabled = EnabledWhen::HasFiles, .run = PageDown};

// 1396 Hz for 50 ms, then the keys typed ahead are thrown away.
void Beep();
