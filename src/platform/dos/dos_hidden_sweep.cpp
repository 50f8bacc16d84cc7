#include "platform/dos/dos_hidden_sweep.h"

#include <string>
#include <vector>

#include "platform/dos/dos_hidden_names.h"
#include "platform/dos/dos_step_listings.h"
#include "platform/host/host_calls.h"

namespace dos {

void SweepAbandoned(int directoryFd, const Listing& listing) {
  if (!listing.contents) return;
  // The names sort together: only those from the first with the prefix on are
  // looked at, not the whole folder at every copy.
  const ListedDirectory& listed = *listing.contents;
  std::size_t low = 0, high = EntryCount(listed);
  while (low < high) {
    std::size_t middle = (low + high) / 2;
    if (EntryAt(listed, middle).hostName < HiddenCopyPrefix) low = middle + 1;
    else high = middle;
  }
  std::vector<std::string> abandoned;
  for (std::size_t k = low; k < EntryCount(listed); ++k) {
    std::string_view name = EntryAt(listed, k).hostName;
    if (name.substr(0, HiddenCopyPrefix.size()) != HiddenCopyPrefix) break;
    if (IsAbandonedHiddenName(name)) abandoned.emplace_back(name);
  }
  for (const std::string& name : abandoned) host::UnlinkAt(directoryFd, name.c_str(), 0);
  // A listing held for the step still shows them.
  if (!abandoned.empty()) DropStepListing(listing.id);
}

}  // namespace dos
