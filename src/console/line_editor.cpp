#include "console/line_editor.h"

#include "console/cursor.h"
#include "console/field_cells.h"
#include "platform/console/console.h"
#include "platform/pc/keys.h"

namespace {

constexpr int MaxText = static_cast<int>(Text::Capacity());

// One edit. Invariant: 0 <= position <= length <= MaxText.
struct LineEdit {
  char chars[MaxText];
  int length;
  int position;  // characters before the cursor
  bool insertMode;
};

void StartEdit(LineEdit& edit, std::string_view initial) {
  Text start = initial;  // a longer initial text is cut, as any stored text
  start.View().copy(edit.chars, start.Length());
  edit.length = static_cast<int>(start.Length());
  edit.position = edit.length;
  edit.insertMode = true;
}

void RemoveAt(LineEdit& edit, int index) {
  for (int i = index; i + 1 < edit.length; ++i) edit.chars[i] = edit.chars[i + 1];
  --edit.length;
}

// Typing is bounded by width, and width by MaxText, so the text never outgrows its
// array.
void Type(LineEdit& edit, char character, int width) {
  if (edit.insertMode) {
    if (edit.length >= width) return;
    for (int i = edit.length; i > edit.position; --i) edit.chars[i] = edit.chars[i - 1];
    ++edit.length;
  } else {
    if (edit.position >= width) return;
    if (edit.position == edit.length) ++edit.length;
  }
  edit.chars[edit.position] = character;
  ++edit.position;
}

void ToggleInsertMode(LineEdit& edit) {
  if (edit.insertMode) {
    BlockCursor();
  } else {
    LineCursor();
  }
  edit.insertMode = !edit.insertMode;
}

// An extended key; true when it ends the edit (F1..F10), with key set.
bool ApplyExtendedKey(LineEdit& edit, std::uint8_t scan, std::uint8_t& key) {
  switch (scan) {
    case Scan::Left:
      if (edit.position > 0) --edit.position;
      return false;
    case Scan::Right:
      if (edit.position < edit.length) ++edit.position;
      return false;
    case Scan::Home:
      edit.position = 0;
      return false;
    case Scan::End:
      edit.position = edit.length;
      return false;
    case Scan::Delete:
      if (edit.position < edit.length) RemoveAt(edit, edit.position);
      return false;
    case Scan::Insert:
      ToggleInsertMode(edit);
      return false;
    default:
      if (scan < Scan::F1 || scan > Scan::F10) return false;
      key = scan;
      return true;
  }
}

// One key read and acted on; true when it ends the edit, with key set.
bool ApplyKey(LineEdit& edit, int width, std::uint8_t& key) {
  std::uint8_t code = ReadKey();
  switch (code) {
    case Key::Extended:
      return ApplyExtendedKey(edit, ReadKey(), key);
    case Key::Enter:
    case Key::Esc:
      key = code;
      return true;
    case Key::Backspace:
      if (edit.position > 0) {
        RemoveAt(edit, edit.position - 1);
        --edit.position;
      }
      return false;
    default:
      Type(edit, static_cast<char>(code), width);
      return false;
  }
}

// The text, then underscores up to the field's width, so that the characters a
// shortened text leaves behind are covered; a longer text shows whole.
void DrawEdit(const LineEdit& edit, int column, int row, int width) {
  int cells = edit.length > width ? edit.length : width;
  for (int i = 0; i < cells; ++i) {
    PutFieldCell(column + i, row, i < edit.length ? static_cast<std::uint8_t>(edit.chars[i]) : '_');
  }
  MoveTo(column + edit.position, row);
}

}  // namespace

void EditLine(Text& result, std::uint8_t& key, std::string_view initial, int column, int row,
              int width) {
  if (width < 0) width = 0;
  if (width > MaxText) width = MaxText;
  LineEdit edit;
  StartEdit(edit, initial);
  std::uint16_t savedShape = 0;
  HideCursor(savedShape);
  LineCursor();
  do {
    DrawEdit(edit, column, row, width);
  } while (!ApplyKey(edit, width, key));
  result = std::string_view(edit.chars, static_cast<std::size_t>(edit.length));
  SetCursorShape(savedShape);
}
