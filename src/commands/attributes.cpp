#include "commands/attributes.h"

#include "common/drive_tests.h"
#include "common/prompts.h"
#include "common/targets.h"
#include "console/answer_keys.h"
#include "console/boxes.h"
#include "console/colours.h"
#include "console/screen.h"
#include "console/short_text.h"
#include "panel/panel.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/pc/keys.h"

namespace {

// The bit each editor position flips, left to right as the labels stand.
constexpr std::uint8_t PositionBits[4] = {dos::Archive, dos::ReadOnly, dos::Hidden,
                                          dos::SysFile};
constexpr std::uint8_t EditableBits = dos::Archive | dos::ReadOnly | dos::Hidden | dos::SysFile;

void DrawEditorBox(std::string_view name) {
  SetForeground(Colour::Yellow);
  SetBackground(Colour::Blue);
  SetWindow(13, 10, 67, 19);
  ClearWindow();
  DrawFrame();
  MoveTo(18, 1);
  Write(" Select attributes ");
  SetWindow(14, 11, 66, 18);
  MoveTo(8, 8);
  Write("\x1A\x1B:choose  SPACE:select  ENTER:valid");
  MoveTo(8, 4);
  Write("Archive   ReadOnly  Hidden    System");
  MoveTo(4, 2);
  Write("File : ");
  Write(name);
  Write(" :");
}

// The four letters, each under the fourth letter of its label; the chosen one
// blue on brown.
void DrawMarks(std::uint8_t value, int position) {
  ShortText<4> letters = AttributeText(value);
  for (int k = 1; k <= 4; ++k) {
    MoveTo(10 * k + 1, 6);
    SetForeground(k == position ? Colour::Blue : Colour::Yellow);
    SetBackground(k == position ? Colour::Yellow : Colour::Blue);
    WriteChar(letters[static_cast<std::size_t>(k - 1)]);
    WriteChar(' ');
  }
}

// The next key the editor acts on: Enter, Space, or an extended key's scan code.
// A scan code counts as the character of the same value, the editor comparing one
// byte: Alt+D (scan code 32) flips a bit as Space does. That only changes the marks
// shown, which Enter then confirms, unlike a letter answer that acts at once.
std::uint8_t ReadEditorKey() {
  std::uint8_t key = ReadKey();
  while (key != Key::Enter && key != Key::Space && key != Key::Extended) key = ReadKey();
  return key == Key::Extended ? ReadKey() : key;
}

// The mask every file gets when the user answers Y, or 0 with the answer left in
// `answer` (Y, N or S).
std::uint8_t AskCommonMask(std::uint8_t& answer) {
  OpenDialogBox(30, 10, 54, 16, "", "");
  WriteLine("Use the same mask for");
  WriteLine("all selected files ?");
  WriteLine();
  WriteLine();
  Write("  (Y)es (N)o (S)top");
  do {
    answer = ReadAnswerKey();
  } while (answer != 'Y' && answer != 'N' && answer != 'S');
  return answer == 'Y' ? EditAttributes(0, "selected one") : 0;
}

// Sets `mask` on `name`. A refusal is not reported (the re-read panel shows what
// the file has), but a half-made change - the write bit changed and the stored bits
// refused - is taken back, so the file keeps the attributes it had.
void ApplyMask(std::string_view name, std::uint8_t mask) {
  std::uint8_t before = 0;
  if (dos::GetAttributes(name, before)) return;
  // Taking back is all that can be done; a refusal there is no more reported.
  if (dos::SetAttributes(name, mask)) (void)dos::SetAttributes(name, before);
}

}  // namespace

std::uint8_t EditAttributes(std::uint8_t attribute, std::string_view name) {
  std::uint8_t value = attribute;
  DrawEditorBox(name.substr(0, 12));
  int position = 1;
  for (std::uint8_t key = ' '; key != Key::Enter;) {
    DrawMarks(value, position);
    key = ReadEditorKey();
    if (key == Scan::Left && position > 1) --position;
    if (key == Scan::Right && position < 4) ++position;
    if (key == Key::Space) value ^= PositionBits[position - 1];
  }
  return value;
}

void ChangeAttributes() {
  WindowState saved;
  SaveWindowState(saved);
  if (IsWriteProtected(CurrentDriveLetter())) {
    ShowWriteProtected();
  } else {
    TargetWalk walk = FirstTarget();
    std::uint8_t answer = ' ';
    std::uint8_t mask = 0;
    if (!walk.cursorOnly) mask = AskCommonMask(answer);
    while (walk.current != 0 && answer != 'S') {
      FileEntry& entry = FileTable[walk.current];
      if (answer != 'Y') mask = EditAttributes(entry.attributes, entry.name.View());
      entry.selected = false;
      ApplyMask(entry.name.View(), mask & EditableBits);
      NextTarget(walk, walk.current);
    }
  }
  RestoreWindowState(saved);
  RefreshPanel();
}
