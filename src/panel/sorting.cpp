#include "panel/sorting.h"

#include <string>
#include <utility>

namespace {

// Byte-wise: the first differing character code decides (as unsigned bytes); a text
// that is the beginning of the other is the smaller.
bool IsGreaterText(std::string_view a, std::string_view b) {
  std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t k = 0; k < common; ++k) {
    auto ca = static_cast<unsigned char>(a[k]);
    auto cb = static_cast<unsigned char>(b[k]);
    if (ca != cb) return ca > cb;
  }
  return a.size() > b.size();
}

}  // namespace

const ShortText<10> SortNames[5] = {"", "Name      ", "Date      ", "Size      ", "Extension "};
const CompareOperation SortOperations[5] = {nullptr, CompareByName, CompareByDate, CompareBySize,
                                            CompareByExtension};

bool CompareByName(const FileEntry& a, const FileEntry& b) { return IsGreaterText(a.name, b.name); }

bool CompareByDate(const FileEntry& a, const FileEntry& b) {
  // Taken as signed: a date from 2044 on has bit 31 set and counts as negative.
  return static_cast<std::int32_t>(a.time) > static_cast<std::int32_t>(b.time);
}

bool CompareBySize(const FileEntry& a, const FileEntry& b) { return a.size > b.size; }

bool CompareByExtension(const FileEntry& a, const FileEntry& b) {
  return IsGreaterText(ExtensionKey(a.name), ExtensionKey(b.name));
}

Text ExtensionKey(std::string_view name) {
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  std::string key(extension);
  key += "    ";
  key.resize(3);
  key += base;
  return key;
}

void SortTable(FileEntry* table, int count, CompareOperation compare) {
  if (count >= 2) QuickSortRange(table, 1, count, compare);
}

void QuickSortRange(FileEntry* table, std::int32_t lo, std::int32_t hi, CompareOperation compare) {
  std::int32_t i = lo;
  std::int32_t j = hi;
  // A copy: the comparisons keep using it when the entry it came from moves.
  const FileEntry pivot = table[(lo + hi) / 2];
  do {
    while (compare(pivot, table[i])) ++i;
    while (compare(table[j], pivot)) --j;
    if (i <= j) {
      std::swap(table[i], table[j]);
      ++i;
      --j;
    }
  } while (i <= j);
  if (lo < j) QuickSortRange(table, lo, j, compare);
  if (i < hi) QuickSortRange(table, i, hi, compare);
}
