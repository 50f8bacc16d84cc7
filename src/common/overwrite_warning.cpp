#include "common/overwrite_warning.h"

#include <cstdint>
#include <string>

#include "common/compare_report.h"
#include "console/answer_keys.h"
#include "console/boxes.h"
#include "console/screen_cover.h"
#include "console/short_text.h"
#include "core/path_texts.h"
#include "panel/entry_texts.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_replace.h"

OverwriteComparisonProc OverwriteComparison = CompareWithReport;

namespace {

constexpr int InsideWidth = 78;
constexpr int FactsColumn = 48;
constexpr std::uint8_t EveryFile = dos::ReadOnly | dos::Hidden | dos::SysFile | dos::Archive;

// Date, time and size of the file, from a search that sees hidden and system files
// too; empty when the file cannot be found.
std::string FileFacts(std::string_view path) {
  dos::SearchRec rec;
  if (dos::FindFirst(path, EveryFile, rec) != dos::NoError) return {};
  return DateTimeText(rec.time).Str() + "  " + std::to_string(rec.size) + " bytes";
}

// The facts stand at column 48; a size too long for the rest of the row moves them
// left so that they end at the box's edge instead of wrapping into the next row.
void WriteFileLine(int row, std::string_view path) {
  MoveTo(1, row);
  Write(path);
  std::string facts = FileFacts(path);
  int column = FactsColumn;
  int room = InsideWidth - FactsColumn + 1;
  if (static_cast<int>(facts.size()) > room) column = InsideWidth + 1 - static_cast<int>(facts.size());
  MoveTo(column, row);
  Write(facts);
}

// What a copy there would replace: the file, or the link itself where it leads to
// a file outside the drives, which stays as it is.
std::string_view ReplacedKind(std::string_view destination) {
  bool outside = false;
  if (dos::IsLinkOutsideDrives(destination, outside) != dos::NoError) return "The file : ";
  return outside ? "The link : " : "The file : ";
}

void DrawWarning(std::string_view source, std::string_view destination) {
  OpenAlertBox(1, 10, 80, 20, " WARNING ", "");
  MoveTo(1, 2);
  Write(ReplacedKind(destination));
  WriteLine(destination);
  Write("already exists. Do you want to OVERWRITE it ?");
  WriteFileLine(5, source);
  MoveTo(1, 6);
  Write("to :" + std::string(InsideWidth - 4, '\xC4'));
  WriteFileLine(7, destination);
  MoveTo(21, 9);
  Write("(Y)es          (N)o           (C)ompare");
}

char ReadAnswer() {
  for (;;) {
    std::uint8_t key = ReadAnswerKey();
    if (key == 'Y' || key == 'N' || key == 'C') return static_cast<char>(key);
  }
}

}  // namespace

char AskOverwrite(std::string_view sourcePath, std::string_view destinationPath) {
  FilePath source = sourcePath;
  FilePath destination = destinationPath;
  for (;;) {
    ScreenCover cover;
    DrawWarning(source, destination);
    Sound(1396);
    Delay(150);
    NoSound();
    char answer = ReadAnswer();
    UncoverScreen(cover);
    if (answer != 'C') return answer;
    OverwriteComparison(source, destination, false);
  }
}
