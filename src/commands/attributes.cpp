#include "commands/attributes.h"

#include "common/drive_tests.h"
#include "common/prompts.h"
#include "common/refusal_box.h"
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

// Sets `mask` on `name` and gives the editable bits that the file did not take (0
// when it has them all now). A half-made change - the write bit changed and the
// stored bits refused - is taken back, so the file keeps the attributes it had. A
// drive that cannot store hidden, system or archive (no extended attributes, as
// on many network drives) takes the change without a word: only the file's
// attributes read back tell.
std::uint8_t ApplyMask(std::string_view name, std::uint8_t mask) {
  std::uint8_t before = 0;
  if (dos::GetAttributes(name, before)) return 0;
  // Taking back is all that can be done; the file's attributes read back tell.
  if (dos::SetAttributes(name, mask)) (void)dos::SetAttributes(name, before);
  std::uint8_t after = before;
  if (dos::GetAttributes(name, after)) return 0;
  return static_cast<std::uint8_t>((after ^ mask) & EditableBits);
}

// The letters of `bits` in the editor's order, separated by blanks ("H S").
ShortText<8> RefusedLetters(std::uint8_t bits) {
  static constexpr char Letters[4] = {'A', 'R', 'H', 'S'};
  char text[8];
  std::size_t length = 0;
  for (int k = 0; k < 4; ++k) {
    if ((bits & PositionBits[k]) == 0) continue;
    if (length > 0) text[length++] = ' ';
    text[length++] = Letters[k];
  }
  return std::string_view(text, length);
}

// Tells that `name` did not take the attributes `bits`, so that nothing looks set
// that is not: the panel, read again at the end, shows what the file has.
void ShowNotKept(std::string_view name, std::uint8_t bits) {
  OpenAlertBox(24, 10, 57, 16, " Sys-Info ", "");
  MoveTo(2, 1);
  Write(name);
  MoveTo(2, 2);
  Write("This drive cannot keep");
  MoveTo(2, 3);
  Write("the attributes : ");
  Write(RefusedLetters(bits).View());
  MoveTo(2, 5);
  Write("Press any Key");
  ReadKey();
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

namespace {

// Edits the attributes of `entry` (unless `answer` Y keeps one `mask` for all) and
// sets them, telling which bits the file did not keep; `told` is the refused bits
// told of last.
void ChangeEntryAttributes(const FileEntry& entry, std::uint8_t answer, std::uint8_t& mask,
                           std::uint8_t& told) {
  // One that another program erased meanwhile is named in a box and passed over.
  if (!IsStillThere(entry.name.View())) return;
  if (answer != 'Y') mask = EditAttributes(entry.attributes, entry.name.View());
  std::uint8_t refused = ApplyMask(entry.name.View(), mask & EditableBits);
  // One mask for many files on one drive is refused alike: told once.
  if (refused != 0 && (answer != 'Y' || refused != told)) {
    ShowNotKept(entry.name.View(), refused);
    told = refused;
  }
}

}  // namespace

void ChangeAttributes() {
  WindowState saved;
  SaveWindowState(saved);
  if (IsWriteProtected(CurrentDriveLetter())) {
    ShowWriteProtected();
  } else {
    TargetWalk walk = FirstTarget();
    std::uint8_t answer = ' ';
    std::uint8_t mask = 0;
    std::uint8_t told = 0;  // the refused bits last told of
    if (!walk.cursorOnly) mask = AskCommonMask(answer);
    while (walk.current != 0 && answer != 'S') {
      FileEntry& entry = FileTable[walk.current];
      entry.selected = false;
      ChangeEntryAttributes(entry, answer, mask, told);
      NextTarget(walk, walk.current);
    }
  }
  RestoreWindowState(saved);
  RefreshPanel();
}
