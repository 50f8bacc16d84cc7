// Entries of the file table whose files another program took away meanwhile.
#pragma once

#include <string_view>

// Takes out of the table the entries whose files are no longer in `directory` (a
// directory text, where the names of the table are): another program erased or
// moved them since the panel was read. The other entries keep their marks; the
// totals are counted again, the cursor goes to the first entry, and the page and
// the totals are drawn. For the commands that keep their marks as a result, where
// reading the panel again would lose them.
void RemoveVanishedEntries(std::string_view directory);
