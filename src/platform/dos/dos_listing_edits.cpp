#include "platform/dos/dos_listing_edits.h"

#include <dirent.h>
#include <sys/inotify.h>

#include <string>

#include "platform/dos/dos_listing_cache.h"
#include "platform/dos/dos_paths.h"

namespace dos {

namespace {

bool SameDirectory(const Listing& a, const Listing& b) {
  return a.id.device == b.id.device && a.id.inode == b.id.inode;
}

// Forgets the entry and takes it out of the kept listing.
void Erase(Listing& seen, std::string_view hostName, std::uint32_t event) {
  std::optional<ListedEntry> entry = FindHostName(seen, hostName);
  if (!entry) {
    // Not what the directory held when the path was resolved: its names are
    // not known.
    seen.contents.reset();
    DropKeptListing(seen.id);
    return;
  }
  ForgetErasedEntry(seen.id, hostName);
  ForgetResolvedThrough(seen.id, hostName);
  std::string name(hostName);
  DirectoryId id = seen.id;
  seen.contents.reset();
  if (ListedDirectory* kept = EditableListing(id, event, name)) RemoveListedEntry(*kept, name);
}

void Make(Listing& seen, std::string_view hostName, std::uint8_t type, std::uint32_t event) {
  std::string dosName;
  bool named = seen.contents && !FindHostName(seen, hostName) &&
               NameNewEntry(seen.id, *seen.contents, hostName, dosName);
  DirectoryId id = seen.id;
  seen.contents.reset();
  if (!named) {
    DropKeptListing(id);
    return;
  }
  if (ListedDirectory* kept = EditableListing(id, event, hostName)) {
    if (FindHostRecord(*kept, hostName) >= 0 || FindDosRecord(*kept, dosName) >= 0) {
      DropKeptListing(id);  // not the listing the name was given from
      return;
    }
    AddListedEntry(*kept, hostName, dosName, type);
  }
}

}  // namespace

void NoteEntryErased(Listing& seen, std::string_view hostName) { Erase(seen, hostName, IN_DELETE); }

void NoteEntryMade(Listing& seen, std::string_view hostName, std::uint8_t type) {
  Make(seen, hostName, type, IN_CREATE);
}

void NoteEntryPlaced(Listing& seen, std::string_view hostName, bool replaced) {
  if (!replaced) {
    Make(seen, hostName, DT_REG, IN_CREATE | IN_MOVED_TO);
    return;
  }
  DirectoryId id = seen.id;
  seen.contents.reset();
  (void)EditableListing(id, IN_MOVED_TO, hostName);
}

void NoteEntryMoved(Listing& from, std::string_view fromName, Listing& to, std::string_view toName,
                    bool replaced) {
  std::optional<ListedEntry> source = FindHostName(from, fromName);
  std::uint8_t type = source ? source->type : 0;
  // Both names are taken from `to` before `from` lets go of a listing they share.
  Listing target = to;
  to.contents.reset();
  if (SameDirectory(from, target)) from.contents.reset();
  Listing origin = SameDirectory(from, target) ? target : from;
  from.contents.reset();
  Erase(origin, fromName, IN_MOVED_FROM);
  if (replaced) {
    // The entry that was there keeps its name: only the event is to be expected.
    DirectoryId id = target.id;
    target.contents.reset();
    (void)EditableListing(id, IN_MOVED_TO, toName);
    return;
  }
  Make(target, toName, type, IN_MOVED_TO);
}

}  // namespace dos
