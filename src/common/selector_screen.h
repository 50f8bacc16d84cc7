// What the directory selector draws: the frame of its screen (title, help line,
// scroll bar), the header, the left list with its highlighted entry, the thumb and
// the preview. Each procedure sets its own window and colours.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/subdir_list.h"

// The left list shows 21 entries at a time.
inline constexpr std::uint16_t SelectorRows = 21;

// The whole screen cleared on black, the title and help lines, the scroll bar.
void DrawSelectorFrame();

// "Current Directory : " and the browsed directory ("D:" for a root) with a closing
// backslash, on the top rows.
void DrawSelectorHeader(std::string_view browsedDirectory);

// The left list's window and colours (black on white) made current.
void UseLeftListWindow();

// Clears the left list and writes entries firstShown .. firstShown + 20 of it.
void DrawLeftList(const BrowsedList& list, std::uint16_t firstShown);

// Writes entry `index` again at its row, white on black when `highlight`, else black
// on white.
void DrawLeftEntry(const BrowsedList& list, std::uint16_t index, std::uint16_t firstShown,
                   bool highlight);

// The thumb's track row (1..19) for entry `index` of `count`.
int ThumbRow(std::uint16_t index, std::uint16_t count);

// Puts the thumb on its row, or the track back there when `shown` is false.
void DrawThumb(std::uint16_t index, std::uint16_t count, bool shown);

// Clears the preview pane and makes its writing window current.
void ClearPreview();

// Writes the preview: the root entry and up to 19 names, or, with 20 names and
// more, the first 19 and "etc..." (the pane scrolls the root entry away).
void DrawPreview(PreviewList& preview);
