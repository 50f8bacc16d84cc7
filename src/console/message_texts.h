// The texts of the codes a run can end with, and the author credit.
#pragma once

#include <cstdint>

#include "console/short_text.h"

// The text of an MS-DOS, input/output, critical or run-time error code, or of the
// normal end (0); "Unknown Error #" and the code for any other.
ShortText<79> ErrorText(std::int16_t code);

// The release date, as the credits line and the About box show it (dd/mm/yy).
inline constexpr const char* ReleaseDate = "22/12/26";

// The ten characters of the author credit, built at run time from two scrambled tables.
ShortText<10> AuthorMark();
