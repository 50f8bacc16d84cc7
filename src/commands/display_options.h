// The three settings of the panel's display that the Display menu changes: the file
// pattern, the sort order, and whether the entries show dates or sizes. The
// settings themselves live in panel/panel_state.h.
#pragma once

#include "console/short_text.h"
#include "core/command_row.h"

// The longest pattern the filter prompt takes.
inline constexpr int FilterWidth = 12;

// Asks for a new pattern, upper-cased. Esc, or an emptied field, gives "*.*" (Esc
// does not keep the old pattern). The caller stores it and refreshes the panel.
ShortText<12> AskFilter();

// The Display menu's filter: AskFilter's answer becomes FileFilter and the panel is
// read afresh with it.
void ChangeFilter();

inline constexpr CommandRow ChangeFilterRow = {.item = "(F)ilter", .run = ChangeFilter};

// The choice box of the four orders, left with Enter only; sets SortName and
// CompareEntries, then re-reads the panel (also when the order stays the same, which
// clears the selection).
void ChooseSortType();

inline constexpr CommandRow ChooseSortTypeRow = {.item = "(S)ort", .run = ChooseSortType};

// The choice box of dates or sizes, left with Enter only. DateOrSize changes with
// each arrow that moves the choice; the panel is redrawn at the end, not re-read.
void ChooseDateOrSize();

inline constexpr CommandRow ChooseDateOrSizeRow = {.item = "(D)ate/Size     ",
                                                   .run = ChooseDateOrSize};
