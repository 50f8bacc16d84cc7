#include "directories/tree_destroy.h"

#include <cstdint>
#include <optional>

#include "common/refusal_box.h"
#include "console/message_texts.h"
#include "core/fatal_error.h"
#include "core/path_texts.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/pc/keys.h"

std::uint8_t StopKey = 0;

namespace {

// A directory of the walk and its entries' paths, never cut.
using WalkPath = FilePath;

// The progress box shows the latest paths. Writing each one to the screen as it
// goes would make the terminal the bottleneck of a big tree, so the paths wait here
// and are written when a hundredth-second reading of the clock shows that
// `ShowInterval` has passed, when the walk stops and at its end. As the box scrolls,
// the rows it shows then are exactly those that writing every path would leave.
constexpr int ProgressRows = 6;
constexpr int ShowInterval = 4;  // hundredths of a second between two showings
constexpr int HundredthsPerDay = 24 * 60 * 60 * 100;

struct ProgressLines {
  WalkPath paths[ProgressRows];  // ring of the latest paths not yet written
  int first;                     // index in `paths` of the oldest one waiting
  int waiting;                   // how many wait, 0..ProgressRows
  int shownAt;                   // hundredths of the day at the last showing; -1 none yet
};

ProgressLines Progress;

int HundredthsNow() {
  dos::Time now = dos::GetTime();
  return ((now.hour * 60 + now.minute) * 60 + now.second) * 100 + now.hundredths;
}

void ShowProgress() {
  for (int k = 0; k < Progress.waiting; ++k) {
    WriteLine();
    Write(Progress.paths[(Progress.first + k) % ProgressRows]);
  }
  Progress.first = 0;
  Progress.waiting = 0;
  Progress.shownAt = HundredthsNow();
}

// Every line is preceded by a line end, so the first path stands on the box's
// second row. An older waiting path that the newer ones would scroll away anyway
// is dropped.
void AddProgressLine(std::string_view path) {
  if (Progress.waiting == ProgressRows) {
    Progress.first = (Progress.first + 1) % ProgressRows;
    --Progress.waiting;
  }
  Progress.paths[(Progress.first + Progress.waiting) % ProgressRows] = path;
  ++Progress.waiting;
  int now = HundredthsNow();
  int elapsed = (now - Progress.shownAt + HundredthsPerDay) % HundredthsPerDay;
  if (Progress.shownAt < 0 || elapsed >= ShowInterval) ShowProgress();
}

bool IsDotEntry(std::string_view name) { return name == "." || name == ".."; }

// Any key is taken; only Esc has an effect. The box shows the latest paths then,
// as the walk is about to stop or the user watches it.
void PollStopKey() {
  if (!KeyPressed()) return;
  StopKey = ReadKey();
  ShowProgress();
}

void DestroyEntries(std::string_view path, dos::SearchRec& entry, dos::Error error);

// Names `path` with `why` in a box and stops the walk there as after Esc.
void StopWithRefusal(std::string_view path, std::string_view why) {
  ShowProgress();
  ShowRefusal(path, why);
  StopKey = Key::Esc;
}

// Whether the erase or removal of `path` went through. One the host refuses in a
// sound run (another user's file, an immutable one, a directory that still holds
// another file system or what could not be read) is named in a box and stops the
// walk there as Esc does; a disk that stops answering still ends the program.
bool IsGoneOrStopped(std::string_view path, dos::Error error) {
  if (!error) return true;
  if (!IsRefusalOfFile(error)) FatalDosError(error);
  StopWithRefusal(path, ErrorText(error.Number()).View());
  return false;
}

// The owner's write permission that a read-only directory is lent while its entries
// go, as the host would keep them otherwise. It is given back whenever the
// directory stays - after Esc, and when a refusal ends the program on the way - so
// that a directory left keeps the attributes it had.
class LentWritePermission {
 public:
  // Lends it to the directory `found` (met in its parent's search) when it is
  // read-only. A refusal there shows in the removals that follow.
  explicit LentWritePermission(const dos::SearchRec& found) {
    if ((found.attr & dos::ReadOnly) != 0 && !dos::SetFoundDirectoryWritable(found, true)) lent_ = &found;
  }
  ~LentWritePermission() {
    // Giving back is all that can be done: a directory that refuses keeps the bit.
    if (lent_ != nullptr) (void)dos::SetFoundDirectoryWritable(*lent_, false);
  }
  LentWritePermission(const LentWritePermission&) = delete;
  LentWritePermission& operator=(const LentWritePermission&) = delete;
  // The directory is gone: nothing to give back.
  void Forget() { lent_ = nullptr; }

 private:
  const dos::SearchRec* lent_ = nullptr;
};

// A directory met in its parent's search, searched and removed through that search,
// so that its path is not walked again from the root and nothing put in its place
// meanwhile is ever reached.
void DestroyFoundDirectory(const dos::SearchRec& found, std::string_view path) {
  dos::SearchRec entry;
  dos::Error error = dos::FindFirstIn(found, "*.*", dos::AnyFile, entry);
  // Lent only once the directory could be searched: one the user may not read keeps
  // its mode as it was.
  std::optional<LentWritePermission> lent;
  if (!error) lent.emplace(found);
  DestroyEntries(path, entry, error);
  if (StopKey == Key::Esc || !IsGoneOrStopped(path, dos::RemoveFoundDirectory(found))) return;
  if (lent) lent->Forget();
  AddProgressLine(path);
}


void EraseFoundEntry(const dos::SearchRec& found, std::string_view path) {
  if (IsGoneOrStopped(path, dos::EraseFound(found))) AddProgressLine(path);
}

void DestroyEntry(const dos::SearchRec& entry, std::string_view directory) {
  std::string_view name(entry.name);
  WalkPath path = PathInDirectory(directory, name);
  bool isDirectory = (entry.attr & dos::Directory) != 0;
  if (entry.isLink || !isDirectory) {
    EraseFoundEntry(entry, path);
  } else if (entry.isMountRoot) {
    // Another file system: never entered, so the directories that hold it stay.
  } else if (path.Length() > static_cast<std::size_t>(3 + dos::DosPathLimit)) {
    // It cannot be searched: what was erased stays erased.
    StopWithRefusal(path, "is deeper than MS-DOS's paths reach");
  } else {
    DestroyFoundDirectory(entry, path);
  }
}

// The loop over the entries of `path`, whose search `error` started in `entry`,
// until they end or Esc stops the walk.
void DestroyEntries(std::string_view path, dos::SearchRec& entry, dos::Error error) {
  for (; !error && StopKey != Key::Esc; error = dos::FindNext(entry)) {
    // "." and ".." are no entries to handle: the keys wait for the next one.
    if (IsDotEntry(entry.name)) continue;
    PollStopKey();
    DestroyEntry(entry, path);
  }
}

}  // namespace

void DestroyTree(std::string_view path) {
  dos::SearchRec entry;
  DestroyEntries(path, entry, dos::FindFirst(PathInDirectory(path, "*.*"), dos::AnyFile, entry));
  if (StopKey == Key::Esc || !IsGoneOrStopped(path, dos::RemoveDirectory(path))) return;
  AddProgressLine(path);
}

void DestroyFoundTarget(std::string_view target, const dos::SearchRec* found) {
  Progress = ProgressLines{{}, 0, 0, -1};
  if (found == nullptr) {
    DestroyTree(target);  // not found: the walk's removal reports it
  } else if (found->isLink) {
    EraseFoundEntry(*found, target);
  } else if (found->isMountRoot) {
    // Refused before the warnings; one mounted since is not entered either, and its
    // removal is refused.
    IsGoneOrStopped(target, dos::RemoveFoundDirectory(*found));
  } else {
    DestroyFoundDirectory(*found, target);
  }
  ShowProgress();
}

void DestroyTarget(std::string_view target) {
  dos::SearchRec entry;
  bool found = dos::FindFirst(target, dos::AnyFile, entry) == dos::NoError;
  DestroyFoundTarget(target, found ? &entry : nullptr);
}
