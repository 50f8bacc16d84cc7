// Listings of remote and FUSE directories, held for one step of the user.
//
// Such directories are never kept between steps (dos_listing_cache.h): no
// notification tells of the changes other machines make to them. But a command
// resolves the same folders again and again - the source's and the destination's
// for every file of a copy - and on a slow link each listing costs several round
// trips. So a listing of such a directory, once read, is given again to the path
// resolutions of the same step, by the host path it was read at:
//
//  - a step ends whenever the program takes a key or waits for one (KeyTurns,
//    platform/pc/activity.h): the next command, and each key of a dialogue, read
//    the folders again, and so see what other machines changed meanwhile;
//  - the program's own changes edit the held listing in place, or drop it, as they
//    do a kept one (dos_listing_edits.h calls EditableStepListing and
//    DropStepListing, which tell the listings of every change made until then); a
//    change that no listing was told of by the next look (host::DiskChanges
//    moved) drops them all;
//  - searches (the panel, the selector, the tree) always read the directories
//    anew (FreshLook) and leave their fresh listings here in place of the held ones.
//
// Only what the kept listings may hold is held: nothing while host faults are
// armed, and the callers hold nothing while keeping is off (dos_listing_cache.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/dos/dos_listed_directory.h"

namespace dos {

// Directories and entries held at most; the least recently used go first.
inline constexpr std::size_t StepDirectoriesMax = 16;
inline constexpr std::size_t StepEntriesMax = 200'000;

// The listing of `hostDirectory` held for this step, or null; `id` gets the
// directory's device and inode. No host call.
std::shared_ptr<const ListedDirectory> StepListing(const std::string& hostDirectory, DirectoryId& id);

// Holds `contents`, just read from the remote directory `id` at `hostDirectory`,
// for the rest of the step.
void HoldForStep(const std::string& hostDirectory, DirectoryId id, std::shared_ptr<ListedDirectory> contents);

// The held listing of `id`, for the program's change to its entry `name`, or null:
// a copy first when it is also held elsewhere, so nothing given out changes. What
// is held of the folders at and below that entry goes (a folder renamed or removed
// leaves no listing under its old path).
ListedDirectory* EditableStepListing(DirectoryId id, std::string_view name);

// Lets go of the listing of `id`, which the program changed in a way not told, and
// of the folders below it.
void DropStepListing(DirectoryId id);

// The host call just made changed one of the copy's own hidden names
// (dos_hidden_names.h), which listings pass over: those names come and go while
// a copy is written. Nothing else may have changed since the last telling.
void PassOverOwnHiddenChange();

// While one is in scope, StepListing gives nothing: a search shows what the drive
// holds now.
class FreshLook {
 public:
  FreshLook();
  ~FreshLook();
  FreshLook(const FreshLook&) = delete;
  FreshLook& operator=(const FreshLook&) = delete;
};

// Lets go of every held listing.
void ForgetStepListings();

}  // namespace dos
