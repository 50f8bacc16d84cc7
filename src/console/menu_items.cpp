/*
 * Answers questions about a menu table, its mask and its exit keys without keeping any state, and
 * writes an item's text cut to a width.
 */
#include "console/menu_items.h"

#include "console/boxes.h"
#include "platform/text/letter_case.h"

namespace {

constexpr std::size_t MaskLength = 20;
constexpr std::size_t ExitKeysLength = 20;

}  // namespace

int MenuItemCount(const MenuTable& items) {
  for (int slot = 0; slot < MenuSlots; ++slot) {
    if (items.items[slot] == MenuTerminator) return slot;
  }
  return MenuSlots - 1;
}

std::uint8_t MenuHotLetter(std::string_view item) {
  std::size_t open = item.find('(');
  if (open != std::string_view::npos && open + 1 < item.size()) {
    return UpperAsciiLetter(static_cast<std::uint8_t>(item[open + 1]));
  }
  if (item.empty()) return 0;
  return UpperAsciiLetter(static_cast<std::uint8_t>(item[0]));
}

bool IsItemEnabled(std::string_view mask, int item) {
  // Testing item < 1 first keeps zero and negative numbers away from the unsigned casts and from
  // the index item - 1 below.
  if (item < 1 || static_cast<std::size_t>(item) > mask.size() ||
      static_cast<std::size_t>(item) > MaskLength) {
    return false;
  }
  return mask[static_cast<std::size_t>(item) - 1] == '1';
}

bool IsExitKey(std::string_view exitKeys, std::uint8_t scanCode) {
  std::string_view keys = exitKeys.substr(0, ExitKeysLength);
  return keys.find(static_cast<char>(scanCode)) != std::string_view::npos;
}

void WriteHotTextWithin(std::string_view text, bool bright, int openColour, int closeColour,
                        int maxShown) {
  int shown = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool parenthesis = text[i] == '(' || text[i] == ')';
    // Skips instead of stopping, so that later parentheses still get through; they take no column.
    // With maxShown 2, "(F)ile" shows "Fi".
    if (!parenthesis && shown >= maxShown) continue;
    if (!parenthesis) ++shown;
    // Single characters can be passed because the hot-text writer carries its colour from call to
    // call in TextAttr alone.
    WriteHotText(text.substr(i, 1), bright, openColour, closeColour);
  }
}
