// The four orders of the file table and the sort itself.
#pragma once

#include <string_view>

#include "console/short_text.h"
#include "panel/file_entry.h"

bool CompareByName(const FileEntry& a, const FileEntry& b);
bool CompareByDate(const FileEntry& a, const FileEntry& b);
bool CompareBySize(const FileEntry& a, const FileEntry& b);
bool CompareByExtension(const FileEntry& a, const FileEntry& b);

// The names of the orders as the status line shows them, and their operations, in the
// order of the sort-type choice (1 name, 2 date, 3 size, 4 extension; index 0 unused).
extern const ShortText<10> SortNames[5];
extern const CompareOperation SortOperations[5];

// The key of the extension order: the extension padded to 3, then the base name.
Text ExtensionKey(std::string_view name);

// Sorts entries 1..count of `table` so that no entry comes after its successor; the
// partition sort with the middle entry as pivot (its order of equal keys counts).
void SortTable(FileEntry* table, int count, CompareOperation compare);
void QuickSortRange(FileEntry* table, std::int32_t lo, std::int32_t hi, CompareOperation compare);
