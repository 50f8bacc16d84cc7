#include "common/subdir_list.h"

#include <algorithm>
#include <string>

#include "platform/dos/dos.h"

namespace {

// The search finds hidden and system directories too (read-only, hidden, system,
// volume label, directory, archive).
constexpr std::uint8_t SearchMask = dos::AnyFile;

bool NameBefore(const SubdirName& a, const SubdirName& b) { return a.View() < b.View(); }

bool IsDotEntry(std::string_view name) { return name == "." || name == ".."; }

// The names kept so far, slots[2..count], and what to do with one more. Once the
// slots are full they form a heap with the greatest name on top, so that a
// smaller newcomer replaces it: the list keeps the smallest names whatever order
// the search gives them in.
struct KeptNames {
  SubdirName* first;  // slot 2
  std::uint16_t capacity;
  std::uint16_t& count;
  bool full;
};

void KeepName(KeptNames& kept, std::string_view name) {
  SubdirName candidate = name;
  if (kept.count < kept.capacity) {
    kept.first[kept.count - 1] = candidate;
    ++kept.count;
    return;
  }
  SubdirName* end = kept.first + (kept.capacity - 1);
  if (!kept.full) {
    std::make_heap(kept.first, end, NameBefore);
    kept.full = true;
  }
  if (!NameBefore(candidate, *kept.first)) return;
  std::pop_heap(kept.first, end, NameBefore);
  *(end - 1) = candidate;
  std::push_heap(kept.first, end, NameBefore);
}

}  // namespace

bool ReadSubdirectorySlots(std::string_view path, SubdirName* slots, std::uint16_t capacity,
                           std::uint16_t& count) {
  count = 1;
  slots[1] = RootEntry;
  KeptNames kept{slots + 2, capacity, count, false};
  bool cut = false;
  std::string pattern = std::string(path) + "\\*.*";
  dos::SearchRec found;
  for (dos::Error error = dos::FindFirstDirectory(pattern, SearchMask, found); !error;
       error = dos::FindNext(found)) {
    if ((found.attr & dos::Directory) == 0 || IsDotEntry(found.name)) continue;
    cut = cut || kept.count == capacity;
    KeepName(kept, found.name);
  }
  std::sort(slots + 2, slots + count + 1, NameBefore);
  return cut;
}
