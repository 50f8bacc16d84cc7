// The texts of an entry line and of the totals line: padded name parts, attributes,
// date and time, size, and the current directory.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/short_text.h"
#include "core/path_texts.h"  // CurrentDirectoryText, with the entry texts it heads

// The base name of a file name or path, padded with blanks to 8 characters.
ShortText<8> PaddedBaseName(std::string_view name);
// The extension without its dot, padded with blanks to 3 characters.
ShortText<3> PaddedExtension(std::string_view name);
// "ARHS" with a dot for each clear bit (archive, read-only, hidden, system); "DIR "
// for exactly 10h.
ShortText<4> AttributeText(std::uint8_t attributes);
// "hh:mm dd/mm/yyyy".
ShortText<16> DateTimeText(std::uint32_t packed);
// The size right-aligned in 10 characters and " bytes" (a longer number widens it).
ShortText<24> SizeText(std::int64_t size);
// SizeText when it has at most `width` characters; otherwise the size in the
// first of Ko, Mo, Go, To whose text fits (rounded down), so that a sparse file of
// 10^18 bytes still shows its number and its unit in the half of a row.
ShortText<24> SizeTextWithin(std::int64_t size, int width);

// `sum + size` for sizes (never negative), held at the largest 64-bit number
// instead of wrapping: a table of huge sparse files totals "very much", not less.
std::int64_t AddBytes(std::int64_t sum, std::int64_t size);

// The colour class of a file name by its extension: 1 EXE, 2 COM, 3 BAT, 0 others -
// taken from the extension's place in "EXECOMBAT", so XEC, ECO, OMB and MBA count too.
int ColourClass(std::string_view name);
