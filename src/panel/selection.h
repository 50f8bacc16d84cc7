// Marking entries of the panel, and SelectedBytes, the sum of the marked sizes.
#pragma once

#include "core/command_row.h"
#include "platform/pc/keys.h"

// Adjusts SelectedBytes by the one entry's size, recounting the whole table only when unmarking
// while the sum stands at INT64_MAX; an empty table just gets its totals lines redrawn.
void ToggleSelection();
// Flips each mark, then sums afresh: with sizes 10 and 20 and only the first marked, SelectedBytes
// goes from 10 to 20.
void ReverseSelection();
void SelectAll();
void UnselectAll();
// Changes no marks; call it after altering the table or marks elsewhere, with CursorIndex and
// FirstShown already valid, since it redraws the page.
void RecountSelection();

inline constexpr CommandRow ToggleSelectionRow = {.key = CharacterKey(Key::Space),
                                                  .enabled = EnabledWhen::HasFiles,
                                                  .run = ToggleSelection};
inline constexpr CommandRow ReverseSelectionRow = {.item = "Re(v)erse selection     -",
                                                   .key = CharacterKey('-'),
                                                   .enabled = EnabledWhen::HasFiles,
                                                   .run = ReverseSelection};
inline constexpr CommandRow SelectAllRow = {
    .item = "(S)elect all", .enabled = EnabledWhen::HasFiles, .run = SelectAll};
inline constexpr CommandRow UnselectAllRow = {
    .item = "(U)nselect all", .enabled = EnabledWhen::HasFiles, .run = UnselectAll};
