// What one listing of a host directory found: its entries with their DOS names,
// as a listing gives them and the kept listings keep them.
//
// A listing is compact, since a folder may hold a hundred thousand entries: the
// host names stand back to back in one buffer, each entry is a record of fixed
// size with its DOS name inline, and two arrays of record numbers give the host
// name order and the DOS name order. Nothing is allocated per entry.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/dos_names.h"

namespace dos {

// One entry of a listing, as views into it: valid while the listing is held.
struct ListedEntry {
  std::string_view hostName;  // never "." or "..", no '/'
  std::string_view dosName;   // its 8.3 name, unique in the directory
  std::uint8_t type = 0;      // the directory's DT_ type of the entry; DT_UNKNOWN when not told
};

// What one listing found. Shared by the listings given out; the cache edits it
// only while it alone holds it (dos_listing_cache.h).
// Record numbers in an order. A command that moves or erases a folder's files one
// after the other takes them from the front of its orders: a deque lets them go
// there without moving all the others each time.
using RecordOrder = std::deque<std::uint32_t>;

struct ListedDirectory {
  struct Record {
    std::uint32_t nameAt;      // where the host name starts in `names`
    std::uint8_t nameLength;   // host names have at most 255 bytes; 0 for an erased record
    std::uint8_t dosLength;
    std::uint8_t type;
    std::uint8_t aliasedOwnKey;  // 1: shown under an alias though its upper-cased
                                 // name is a DOS name (a case twin, or one since)
    char dos[ShortNameMax];
  };
  std::vector<char> names;
  std::vector<Record> records;
  RecordOrder byHost;  // records of the entries, in ascending host name order
  // The same in DOS name order, made at its first use (DosOrder): a listing that
  // is only searched, as the panel's scan of a folder is, never needs it.
  mutable RecordOrder byDos;
  mutable bool dosOrdered = false;
  std::size_t erasedBytes = 0;        // bytes of `names` that erased records left
  std::vector<std::string> aliasedOwnKeys;  // the upper-cased names of those entries, sorted
  // For the naming of new entries (dos_newcomers.cpp): per alias form, a number
  // below which every alias of the form is taken. Forgotten when an alias goes.
  mutable std::vector<std::pair<std::string, std::uint32_t>> takenBelow;
};

// The records of `listed` in DOS name order, made now if they were not yet.
const RecordOrder& DosOrder(const ListedDirectory& listed);

// How many entries a listing holds.
std::size_t EntryCount(const ListedDirectory& listed);

// The `k`th entry (0-based) in host name order.
ListedEntry EntryAt(const ListedDirectory& listed, std::size_t k);

// The entry of record `record`.
ListedEntry RecordEntry(const ListedDirectory& listed, std::uint32_t record);

// The record of the entry called `hostName`, or -1.
std::int64_t FindHostRecord(const ListedDirectory& listed, std::string_view hostName);

// The record of the entry whose DOS name is `dosName` (upper case), or -1.
std::int64_t FindDosRecord(const ListedDirectory& listed, std::string_view dosName);

// Builds a listing from host names in ascending order with their DOS names.
void FillListing(ListedDirectory& listed, const std::vector<std::string_view>& hostNames,
                 const std::vector<DosNameText>& dosNames, const std::vector<std::uint8_t>& types);

// Adds the entry `hostName` under `dosName`; neither may be in the listing.
void AddListedEntry(ListedDirectory& listed, std::string_view hostName, std::string_view dosName,
                    std::uint8_t type);

// Takes the entry `hostName` out; false when it is not there.
bool RemoveListedEntry(ListedDirectory& listed, std::string_view hostName);

}  // namespace dos
