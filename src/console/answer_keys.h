// The keys of the dialogs that are answered with a letter (Y, N, S, A, C).
#pragma once

#include <cstdint>

// The next key, upper-cased as a letter answer (a..z only). An extended key gives 0,
// its scan code read with it: a scan code is no typed letter, and taken as one,
// F7 (41h) would answer "A" and Shift+F6 (59h) "Y".
std::uint8_t ReadAnswerKey();

// Reads one key, an extended key with its scan code, for a box that any key closes
// in the middle of letter questions: the scan code is not left to answer the next.
void ReadWholeKey();
