// A menu table and its enable masks, as the bar, the pull-downs and their readers
// take them.
#pragma once

#include <string_view>

#include "console/short_text.h"

// 20 slots of at most 80 characters; items from slot 1 (index 0) on, ended by the
// item MenuTerminator, which is not shown. At most 19 items.
inline constexpr int MenuSlots = 20;
inline constexpr std::string_view MenuTerminator = "$$ STOP $$";
struct MenuTable {
  ShortText<80> items[MenuSlots];
};

// Character i of a mask belongs to item i: "1" enabled, anything else disabled.
inline constexpr std::string_view AllEnabledMask = "11111111111111111111";
inline constexpr std::string_view AllDisabledMask = "00000000000000000000";
