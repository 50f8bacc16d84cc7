#include "panel/panel.h"

#include "panel/sorting.h"
#include <algorithm>

#include "platform/dos/dos.h"
#include "platform/pc/heap.h"

namespace {

// What RefreshPanel lists: read-only, hidden, system and archive files; never
// directories or volume labels.
constexpr std::uint8_t PanelAttributeMask = 0x27;

void FillEntry(FileEntry& entry, const dos::SearchRec& found) {
  entry.name = std::string_view(found.name);
  entry.size = found.size;
  entry.allocatedBlocks = AllocatedBlocksOf(found.allocated, found.size);
  entry.time = found.time;
  entry.attributes = found.attr;
  entry.selected = false;
  entry.colour = ColourTable[ColourClass(entry.name)];
}

// Room for one more entry after `count`: the table grows by half again (at least
// 256 slots) or, where the heap has less, by what it has beside what it leaves.
bool RoomAfter(std::uint16_t count) {
  if (count < FileTableCapacity) return true;
  if (count >= FileTableSize) return false;
  std::uint32_t wanted = std::min<std::uint32_t>(FileTableSize, std::max<std::uint32_t>(256, count + count / 2u));
  if (ReserveFileTable(wanted)) return true;
  std::size_t spare = MaxAvail();
  std::size_t more = spare > HeapLeftBesideTable ? (spare - HeapLeftBesideTable) / sizeof(FileEntry) : 0;
  std::size_t slots = std::min<std::size_t>(FileTableCapacity + more, wanted);
  // A first block needs its slot 0 too.
  if (FileTableCapacity == 0 && slots > 0) --slots;
  return slots > count && ReserveFileTable(static_cast<std::uint32_t>(slots));
}

}  // namespace

void ScanDirectory(std::uint16_t& count, std::uint8_t attributeMask, std::string_view pattern) {
  count = 0;
  FilesLeftOut = 0;
  dos::SearchRec found;
  dos::Error error = dos::FindFirst(pattern, attributeMask, found);
  for (; !error; error = dos::FindNext(found)) {
    if (!RoomAfter(count)) {
      // The rest is only counted, so the screen can say how many are not shown.
      std::uint32_t rest = 0;
      error = dos::CountRemainingMatches(found, rest);
      FilesLeftOut = 1 + rest;
      break;
    }
    ++count;
    FillEntry(FileTable[count], found);
  }
  LastDosError = static_cast<std::uint16_t>(error.Number());
}

void RefreshPanel() {
  SelectedBytes = 0;
  TotalBytes = 0;
  ScanDirectory(FileCount, PanelAttributeMask, FileFilter);
  for (int k = 1; k <= FileCount; ++k) TotalBytes = AddBytes(TotalBytes, FileTable[k].size);
  SortTable(FileTable, FileCount, CompareEntries);
  CursorIndex = FileCount > 0 ? 1 : 0;
  FirstShown = CursorIndex;
  DrawPanel();
  DrawStatusLines();
}

void RemoveEntry(std::uint16_t index) {
  if (index < 1 || index > FileCount) return;
  // The old last slot keeps its contents, but lies beyond FileCount afterwards.
  for (int k = index; k < FileCount; ++k) FileTable[k] = FileTable[k + 1];
  --FileCount;
}
