#include "common/select_directory.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "common/nearest_directory.h"
#include "common/selector_screen.h"
#include "common/subdir_list.h"
#include "core/path_texts.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/pc/heap.h"
#include "platform/pc/keys.h"

namespace {

using DirectoryText = ShortText<67>;

// The state of one call.
struct Selector {
  DirectoryText entryDirectory;   // current on entry, full form
  DirectoryText browsedDirectory; // whose subdirectories the left list shows; "D:" a root
  BrowsedList* left;              // from the heap for the length of the call
  PreviewList preview;
  std::uint16_t highlighted;
  std::uint16_t firstShown;
  std::uint8_t key;
  bool done;
};

// The left list's slots, from the heap for the length of one call: for every
// subdirectory a 16-bit count can number, or for as many as the heap can give, so
// that a small heap shows a cut list (ending with "etc...") rather than ending the
// program. They go back however the call ends: Ctrl+Break at a key read and a
// fatal error unwind through here.
class LeftListBlock {
 public:
  LeftListBlock()
      : slots_(std::clamp<std::size_t>(MaxAvail() / HeapGranule * HeapGranule / sizeof(SubdirName),
                                       MinimumSlots, BrowsedListSlots + 1)) {
    list_.slot = slots_.Data();
    list_.capacity = static_cast<std::uint16_t>(slots_.Count() - 1);
  }

  BrowsedList* List() { return &list_; }

 private:
  // Slot 0, the root entry and "etc...": less than that is no list.
  static constexpr std::size_t MinimumSlots = 3;

  HeapArray<SubdirName> slots_;
  BrowsedList list_{};
};

// The folder the selector started in stays held while it browses (going back to
// it reaches that folder, whatever its name leads to by then), however the call ends.
struct EntryHold {
  EntryHold() { dos::HoldEntryDirectory(); }
  ~EntryHold() { dos::ReleaseEntryDirectory(); }
  EntryHold(const EntryHold&) = delete;
  EntryHold& operator=(const EntryHold&) = delete;
};

bool IsRootText(std::string_view directory) { return directory.size() == 3; }

// The browsed form of a full directory text: a root loses its backslash.
DirectoryText BrowsedForm(const DirectoryText& full) {
  return IsRootText(full) ? DirectoryText(full.View().substr(0, 2)) : full;
}

// The directory entry `index` of the left list stands for.
std::string EntryTarget(const Selector& s, std::uint16_t index) {
  if (index == 1) return std::string(RootEntry);
  return s.browsedDirectory.Str() + "\\" + s.left->slot[index].Str();
}

// The full form of the browsed directory: a root gets its backslash back.
std::string FullForm(const DirectoryText& browsed) {
  return browsed.Length() == 2 ? browsed.Str() + "\\" : browsed.Str();
}

// The browsed directory is gone: browse the nearest one that is still there.
void BrowseNearest(Selector& s) {
  s.browsedDirectory = BrowsedForm(ChangeToNearestDirectory(FullForm(s.browsedDirectory)));
}

// Changes to `target` and browses it; a target gone since it was listed leaves the
// browsing at the nearest directory that exists, shown afresh.
bool BrowseTo(Selector& s, std::string_view target) {
  if (!TryChangeDirectory(target)) {
    BrowseNearest(s);
    return false;
  }
  s.browsedDirectory = BrowsedForm(CurrentDirectoryText());
  return true;
}

// The marker of a cut list names no directory.
bool OnMoreEntry(const Selector& s) {
  return s.left->cut && s.highlighted == s.left->count;
}

void MoveBarUp(Selector& s) {
  std::uint16_t n = s.left->count;
  if (s.highlighted > SelectorRows) {
    --s.highlighted;
    --s.firstShown;
  } else if (s.highlighted > 1) {
    --s.highlighted;
  } else {
    s.highlighted = n;
    if (n > SelectorRows) s.firstShown = static_cast<std::uint16_t>(n - SelectorRows + 1);
  }
}

void MoveBarDown(Selector& s) {
  std::uint16_t n = s.left->count;
  if (s.highlighted < SelectorRows && s.highlighted < n) {
    ++s.highlighted;
  } else if (s.highlighted < n) {
    ++s.firstShown;
    ++s.highlighted;
  } else {
    s.highlighted = 1;
    s.firstShown = 1;
  }
}

void ActOnKey(Selector& s) {
  switch (s.key) {
    case Key::Enter:
      if (OnMoreEntry(s)) break;
      s.done = BrowseTo(s, EntryTarget(s, s.highlighted));
      break;
    case Key::Esc:
      // The directory shown may have gone while the user looked at it.
      s.done = BrowseTo(s, FullForm(s.browsedDirectory));
      break;
    case Scan::Left:
      if (s.browsedDirectory.Length() != 2) BrowseTo(s, "..");
      break;
    case Key::Space:
    case Scan::Right:
      if (!OnMoreEntry(s)) BrowseTo(s, EntryTarget(s, s.highlighted));
      break;
    case Scan::Up:
      MoveBarUp(s);
      break;
    case Scan::Down:
      MoveBarDown(s);
      break;
    default:
      break;
  }
}

bool EndsListing(std::uint8_t key) {
  return key == Key::Enter || key == Key::Esc || key == Key::Space || key == Scan::Left ||
         key == Scan::Right;
}

// The preview of the root entry while the root itself is browsed: the first
// entries of the list, read once when the root was browsed. Both keep the
// smallest names in order, so the list's first PreviewListSlots entries are what
// reading the root again for the preview would give; a root of thousands of files
// is not read again at every key.
void PreviewBrowsedRoot(const BrowsedList& list, PreviewList& preview) {
  preview.count = std::min<std::uint16_t>(list.count, PreviewListSlots);
  for (std::uint16_t k = 1; k <= preview.count; ++k) preview.slot[k] = list.slot[k];
  preview.cut = list.count > PreviewListSlots || list.cut;
  if (preview.cut) preview.slot[PreviewListSlots] = MoreEntry;
}

void ShowPreview(Selector& s) {
  ClearPreview();
  if (s.highlighted == 1 && s.browsedDirectory.View().size() == 2) {
    PreviewBrowsedRoot(*s.left, s.preview);  // "C:": the root is browsed
  } else {
    ReadSubdirectories(s.highlighted == 1 ? std::string() : EntryTarget(s, s.highlighted), s.preview);
  }
  DrawPreview(s.preview);
}

// One key: the bar, the thumb and the preview drawn, the key read and acted on.
void HandleOneKey(Selector& s) {
  const BrowsedList& list = *s.left;
  if (s.highlighted == 1 || s.highlighted == s.firstShown + SelectorRows - 1) {
    DrawLeftList(list, s.firstShown);
  }
  DrawLeftEntry(list, s.highlighted, s.firstShown, true);
  DrawThumb(s.highlighted, list.count, true);
  ShowPreview(s);
  s.key = ReadKey();
  DrawThumb(s.highlighted, list.count, false);
  DrawLeftEntry(list, s.highlighted, s.firstShown, false);
  if (s.key == Key::Extended) s.key = ReadKey();
  ActOnKey(s);
}

void ShowBrowsedDirectory(Selector& s) {
  DrawSelectorHeader(s.browsedDirectory);
  UseLeftListWindow();
  s.firstShown = 1;
  s.highlighted = 1;
  ReadSubdirectories(s.browsedDirectory, *s.left);
  do {
    HandleOneKey(s);
  } while (!EndsListing(s.key));
}

}  // namespace

ShortText<67> SelectDirectory() {
  dos::ReleaseChosenDirectory();
  EntryHold hold;
  Selector s{};
  s.entryDirectory = CurrentDirectoryText();
  LeftListBlock block;
  s.left = block.List();
  DrawSelectorFrame();
  // The current directory itself may be gone (removed under the panel).
  s.browsedDirectory = BrowsedForm(ChangeToNearestDirectory(s.entryDirectory));
  s.done = false;
  do {
    ShowBrowsedDirectory(s);
  } while (!s.done);
  DirectoryText chosen = CurrentDirectoryText();
  dos::HoldChosenDirectory();
  ChangeToNearestDirectory(s.entryDirectory);
  return chosen;
}
