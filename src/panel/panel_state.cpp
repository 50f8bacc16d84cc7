#include "panel/panel_state.h"

#include <algorithm>
#include <cstring>

#include "panel/sorting.h"
#include "platform/pc/heap.h"

namespace {
// Slot 0 alone, before the table has a block of its own.
FileEntry NoSlots[1] = {};

// The heap's resets when the block was taken: tests reset the heap under it.
unsigned TableHeapResets = 0;
}  // namespace

FileEntry* FileTable = NoSlots;
std::uint16_t FileTableCapacity = 0;
std::uint16_t FileCount = 0;
std::uint32_t FilesLeftOut = 0;

bool ReserveFileTable(std::uint32_t entries) {
  if (entries <= FileTableCapacity) return true;
  if (entries > static_cast<std::uint32_t>(FileTableSize)) return false;
  std::size_t bytes = (static_cast<std::size_t>(entries) + 1) * sizeof(FileEntry);
  bool owned = FileTable != NoSlots && TableHeapResets == HeapResets();
  std::size_t held = owned ? (static_cast<std::size_t>(FileTableCapacity) + 1) * sizeof(FileEntry) : 0;
  if (MaxAvail() < bytes - held + HeapLeftBesideTable) return false;
  if (!owned) {
    // No block yet, or one the heap no longer counts (reset under it): a new one
    // that the heap counts, with what the old one held.
    auto* fresh = static_cast<FileEntry*>(GetMem(bytes));
    std::memcpy(static_cast<void*>(fresh), FileTable,
                (static_cast<std::size_t>(FileTableCapacity) + 1) * sizeof(FileEntry));
    ReleaseFileTable();
    FileTable = fresh;
    TableHeapResets = HeapResets();
  } else {
    FileTable = static_cast<FileEntry*>(GrowMem(FileTable, held, bytes));
  }
  FileTableCapacity = static_cast<std::uint16_t>(entries);
  return true;
}

std::uint16_t CursorIndex = 0;
std::uint16_t FirstShown = 0;
std::int64_t TotalBytes = 0;
std::int64_t SelectedBytes = 0;

// The start-up sets these again; holding the same defaults here means a panel drawn
// before it (a test, a tool) shows the same thing.
ShortText<12> FileFilter = "*.*";
ShortText<8> DateOrSize = "size";
ShortText<10> SortName = "Name      ";
CompareOperation CompareEntries = CompareByName;

std::uint16_t LastDosError = 0;

void SetPanelDisplayDefaults() {
  CompareEntries = CompareByName;
  SortName = "Name      ";
  DateOrSize = "size";
  FileFilter = "*.*";
}

void ReleaseFileTable() {
  if (FileTable != NoSlots && TableHeapResets == HeapResets()) {
    FreeMem(FileTable, (static_cast<std::size_t>(FileTableCapacity) + 1) * sizeof(FileEntry));
  } else if (FileTable != NoSlots) {
    FreeUncountedMem(FileTable);
  }
  FileTable = NoSlots;
  FileTableCapacity = 0;
}

void ResetPanelState() {
  FileCount = 0;
  FilesLeftOut = 0;
  // A first block of a size most folders fit; a scan grows it as it needs.
  (void)ReserveFileTable(FirstTableSlots);
  CursorIndex = 0;
  FirstShown = 0;
  TotalBytes = 0;
  SelectedBytes = 0;
  SetPanelDisplayDefaults();
  LastDosError = 0;
}
