/*
 * Runs the line editor repeatedly until EndsField accepts the key, feeding each result back in as
 * the next starting text.
 */
#include "directories/name_field.h"

#include "console/line_editor.h"
#include "platform/pc/keys.h"

namespace {

constexpr int FieldColumn = 1, FieldRow = 4, FieldWidth = 12;

bool EndsField(std::uint8_t key, std::string_view text, bool refuseBackslash) {
  if (key != Key::Enter && key != Key::Esc) return false;
  return !refuseBackslash || text.find('\\') == std::string_view::npos;
}

}  // namespace

ShortText<12> AskDirectoryName(std::string_view initial, bool refuseBackslash) {
  Text name = initial;
  std::uint8_t key = 0;
  do {
    Text edited;
    EditLine(edited, key, name, FieldColumn, FieldRow, FieldWidth);
    name = edited;
  } while (!EndsField(key, name, refuseBackslash));
  // Tested only after the loop, so Esc discards whatever was typed, the initial text included.
  if (key == Key::Esc) return {};
  return name.View();
}
