#include "panel/panel_state.h"

#include "panel/sorting.h"

FileEntry FileTable[FileTableSize + 1] = {};
std::uint16_t FileCount = 0;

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

void ResetPanelState() {
  FileCount = 0;
  CursorIndex = 0;
  FirstShown = 0;
  TotalBytes = 0;
  SelectedBytes = 0;
  SetPanelDisplayDefaults();
  LastDosError = 0;
}
