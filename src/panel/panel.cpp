#include "panel/panel.h"

#include "panel/sorting.h"
#include "platform/dos/dos.h"

namespace {

// What RefreshPanel lists: read-only, hidden, system and archive files; never
// directories or volume labels.
constexpr std::uint8_t PanelAttributeMask = 0x27;

void FillEntry(FileEntry& entry, const dos::SearchRec& found) {
  entry.name = std::string_view(found.name);
  entry.size = found.size;
  entry.allocated = found.allocated;
  entry.time = found.time;
  entry.attributes = found.attr;
  entry.selected = false;
  entry.colour = ColourTable[ColourClass(entry.name)];
}

}  // namespace

void ScanDirectory(FileEntry* table, std::uint16_t& count, std::uint8_t attributeMask,
                   std::string_view pattern) {
  count = 0;
  dos::SearchRec found;
  dos::Error error = dos::FindFirst(pattern, attributeMask, found);
  while (!error) {
    // Matches beyond a full table are neither stored nor counted.
    if (count >= FileTableSize) break;
    ++count;
    FillEntry(table[count], found);
    error = dos::FindNext(found);
  }
  LastDosError = static_cast<std::uint16_t>(error.Number());
}

void RefreshPanel() {
  SelectedBytes = 0;
  TotalBytes = 0;
  ScanDirectory(FileTable, FileCount, PanelAttributeMask, FileFilter);
  for (int k = 1; k <= FileCount; ++k) TotalBytes = AddBytes(TotalBytes, FileTable[k].size);
  SortTable(FileTable, FileCount, CompareEntries);
  CursorIndex = FileCount > 0 ? 1 : 0;
  FirstShown = CursorIndex;
  DrawPanel();
  DrawStatusLines();
}

void RemoveEntry(std::uint16_t index) {
  if (index < 1 || index > FileCount) return;
  for (int k = index; k < FileCount; ++k) FileTable[k] = FileTable[k + 1];
  --FileCount;
}
