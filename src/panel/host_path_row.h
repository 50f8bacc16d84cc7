// The row below the screen where the terminal is taller than 25 rows: the host path
// of what the user looks at (the entry under the cursor bar, the file in the
// viewer), its real name, which the 8.3 name may not tell.
#pragma once

#include <string_view>

// Shows the host path of the existing entry `dosPath` names below the screen, or
// nothing when there is none. Looks nothing up where there is no such row, and
// then answers false: a wait for a key asks again, as the terminal may grow taller.
bool ShowHostPathBelowScreen(std::string_view dosPath);

// The same for the cursor entry of the panel; nothing for an empty table.
bool ShowCursorHostPath();
