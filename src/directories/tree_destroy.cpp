#include "directories/tree_destroy.h"

#include <cstdint>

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

// A directory met in its parent's search, searched through that search so that its
// path is not walked again from the root. A read-only one gets its write permission
// back first, as the host would keep its entries otherwise; its other attributes
// stay, in case Esc leaves it. A refusal there shows in the removals that follow.
void DestroyFoundDirectory(const dos::SearchRec& found, std::string_view path) {
  if ((found.attr & dos::ReadOnly) != 0) (void)dos::SetAttributes(path, found.attr & ~dos::ReadOnly);
  dos::SearchRec entry;
  DestroyEntries(path, entry, dos::FindFirstIn(found, "*.*", dos::AnyFile, entry));
}

void EraseFoundEntry(const dos::SearchRec& found, std::string_view path) {
  RequireDosSuccess(dos::EraseFound(found));
  AddProgressLine(path);
}

void DestroyEntry(const dos::SearchRec& entry, std::string_view directory) {
  std::string_view name(entry.name);
  if (IsDotEntry(name)) return;
  WalkPath path = PathInDirectory(directory, name);
  bool isDirectory = (entry.attr & dos::Directory) != 0;
  if (entry.isLink || !isDirectory) {
    EraseFoundEntry(entry, path);
  } else if (!entry.isMountRoot) {
    DestroyFoundDirectory(entry, path);
  }
}

// The loop over the entries of `path`, whose search `error` started in `entry`,
// then the removal of `path` itself, unless Esc stopped the walk.
void DestroyEntries(std::string_view path, dos::SearchRec& entry, dos::Error error) {
  for (; !error && StopKey != Key::Esc; error = dos::FindNext(entry)) {
    PollStopKey();
    DestroyEntry(entry, path);
  }
  if (StopKey == Key::Esc) return;
  RequireDosSuccess(dos::RemoveDirectory(path));
  AddProgressLine(path);
}

}  // namespace

void DestroyTree(std::string_view path) {
  dos::SearchRec entry;
  DestroyEntries(path, entry, dos::FindFirst(PathInDirectory(path, "*.*"), dos::AnyFile, entry));
}

void DestroyTarget(std::string_view target) {
  Progress = ProgressLines{{}, 0, 0, -1};
  dos::SearchRec entry;
  if (dos::FindFirst(target, dos::AnyFile, entry) != dos::NoError) {
    DestroyTree(target);  // not found: the walk's removal reports it
  } else if (entry.isLink) {
    EraseFoundEntry(entry, target);
  } else {
    DestroyFoundDirectory(entry, target);
  }
  ShowProgress();
}
