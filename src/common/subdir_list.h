// The subdirectories of one directory as the directory selector lists them.
//
// Slot 1 always holds the root entry "\" (the root of the current drive); slots 2
// to count hold the names of the subdirectories in ascending order (byte by byte, a
// text that begins a longer one first). Hidden and system directories are listed;
// files and the volume label never are.
//
// The count is 16 bits wide, so a directory of up to 65534 subdirectories is listed
// whole. A list with fewer slots than the directory has subdirectories keeps the
// smallest names, and its last slot says "etc..." instead of a name: a cut list is
// never mistaken for a whole one.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/short_text.h"

// An MS-DOS name with its extension.
using SubdirName = ShortText<12>;

inline constexpr std::string_view RootEntry = "\\";
inline constexpr std::string_view MoreEntry = "etc...";

template <std::uint16_t Slots>
struct SubdirList {
  static_assert(Slots >= 2, "the root entry and at least one name");
  SubdirName slot[Slots + 1];  // slots 1..count; slot 0 is never used
  std::uint16_t count;         // 1..Slots
  bool cut;                    // more subdirectories than slots: slot Slots is "etc..."
};

// The selector's list of the directory being browsed: slots for every
// subdirectory a 16-bit count can number, or for as many as the heap can give
// (the selector's storage says which).
inline constexpr std::uint16_t BrowsedListSlots = 65535;
struct BrowsedList {
  SubdirName* slot;        // slots 1..capacity; slot 0 is never used
  std::uint16_t capacity;  // 2..BrowsedListSlots
  std::uint16_t count;     // 1..capacity
  bool cut;                // more subdirectories than slots: slot capacity is "etc..."
};

// The preview shows the root entry, 19 names and "etc..." at most, so it needs no
// more than the 20 smallest names.
inline constexpr std::uint16_t PreviewListSlots = 21;
using PreviewList = SubdirList<PreviewListSlots>;

// Fills slots[1..capacity] and count with the subdirectories of `path` (at most
// 67 characters; "" is the root of the current drive); true when the directory
// holds more subdirectories than fit, the smallest ones being kept. A directory
// that cannot be searched gives the root entry alone.
bool ReadSubdirectorySlots(std::string_view path, SubdirName* slots, std::uint16_t capacity,
                           std::uint16_t& count);

template <std::uint16_t Slots>
void ReadSubdirectories(std::string_view path, SubdirList<Slots>& list) {
  list.cut = ReadSubdirectorySlots(path, list.slot, Slots, list.count);
  if (list.cut) list.slot[Slots] = MoreEntry;
}

inline void ReadSubdirectories(std::string_view path, BrowsedList& list) {
  list.cut = ReadSubdirectorySlots(path, list.slot, list.capacity, list.count);
  if (list.cut) list.slot[list.capacity] = MoreEntry;
}
