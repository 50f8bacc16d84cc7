// Reading a menu table: how many items it holds, their hot letters, the enable mask,
// and writing an item's hot text within a number of columns.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/menu_table.h"

// The items before the terminator, scanning the 20 slots; 19 when no slot holds it,
// so that a table is never read past its slots.
int MenuItemCount(const MenuTable& items);

// The character after the first "(", upper-cased (a..z only). An item without "(",
// or whose "(" is its last character, has its first character instead; an empty
// item has none (0), and 0 never matches a key.
std::uint8_t MenuHotLetter(std::string_view item);

// True when character `item` (1-based) of the mask is "1"; items past the end of the
// mask, or past its 20 characters, are disabled.
bool IsItemEnabled(std::string_view mask, int item);

// True when `scanCode` is one of the first 20 characters of `exitKeys`.
bool IsExitKey(std::string_view exitKeys, std::uint8_t scanCode);

// WriteHotText that shows at most `maxShown` characters; the parentheses after the
// cut still set their colours, so TextAttr's foreground ends as the whole text would
// leave it.
void WriteHotTextWithin(std::string_view text, bool bright, int openColour, int closeColour,
                        int maxShown);
