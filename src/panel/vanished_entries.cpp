/*
 * Asks DOS for each entry's attributes, drops those reported missing, then rebuilds totals and
 * cursor before one redraw.
 */
#include "panel/vanished_entries.h"

#include "core/path_texts.h"
#include "panel/panel.h"
#include "panel/selection.h"
#include "platform/dos/dos.h"

void RemoveVanishedEntries(std::string_view directory) {
  for (std::uint16_t k = FileCount; k >= 1; --k) {
    std::uint8_t attr = 0;
    dos::Error error = dos::GetAttributes(PathInDirectory(directory, FileTable[k].name.View()), attr);
    // Any other error keeps the entry, as it doesn't show that the file is gone.
    if (error == dos::FileNotFound || error == dos::PathNotFound) RemoveEntry(k);
  }
  TotalBytes = 0;
  // An int counter, because a 16-bit one could never pass a FileCount of 65535.
  for (int k = 1; k <= FileCount; ++k) TotalBytes = AddBytes(TotalBytes, FileTable[k].size);
  CursorIndex = FileCount > 0 ? 1 : 0;
  FirstShown = CursorIndex;
  // Comes last because it draws from the values set above.
  RecountSelection();
}
