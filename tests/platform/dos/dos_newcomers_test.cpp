// The name of an entry the program makes, given from the listing alone, is the
// name and the memory a listing of the directory with it would give.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos/dos_alias_memory.h"
#include "platform/dos/dos_listing.h"
#include "platform/dos/dos_names.h"

namespace {

using dos::DirectoryId;

void ListInto(DirectoryId id, std::vector<std::string> hosts, dos::ListedDirectory& listed,
              std::vector<std::string>& dosNames) {
  std::sort(hosts.begin(), hosts.end());
  std::vector<std::string_view> views(hosts.begin(), hosts.end());  // copied by FillListing
  std::vector<dos::DosNameText> texts;
  dos::AssignDosNameTexts(id, views, texts);
  dosNames.clear();
  for (const dos::DosNameText& text : texts) dosNames.emplace_back(text.View());
  dos::FillListing(listed, views, texts, std::vector<std::uint8_t>(hosts.size(), 0));
}

std::string Memory(DirectoryId id) {
  auto found = dos::RememberedAliases.find({id.device, id.inode});
  if (found == dos::RememberedAliases.end()) return "none";
  std::string text;
  for (std::size_t i = 0; i < found->second.nameHashes.size(); ++i) {
    text += std::to_string(found->second.nameHashes[i]) + ":" + std::to_string(found->second.numbers[i]) + " ";
  }
  return text;
}

TEST(NewcomerNames, AreWhatAListingWithThemGives) {
  struct Case {
    std::vector<std::string> existing;
    std::string newcomer;
    bool inPlace;  // named without a listing; false where other names move
  } cases[] = {
      {{"CMakeLists.txt", "readme.txt"}, "CMakeCache.txt", true},          // the next free number
      {{"CMakeLists.txt", "cmakel~2.txt"}, "CMakeLists2.txt", true},       // 2 is an own name
      {{"a long name.text", "a long name 2.text"}, "a long name 3.text", true},
      {{"readme.txt"}, "notes.txt", true},                                 // an own name
      {{"readme.txt"}, ".hidden", true},                                   // a dot name: aliased
      {{"README.TXT", "x.txt"}, "readme.txt", false},                      // a case twin
      {{"Case.txt", "CASE.TXT"}, "case.TXT", false},                       // a third twin
      {{"CMakeLists.txt"}, "cmakel~1.txt", false},                         // takes a shown alias
      {{"along.text", "a long name.text"}, "alongx.text", true},          // forms that meet
      {{"cmakel~1.txt", "CMAKEL~1.TXT"}, "CMakeLists.txt", true},          // ~1 is twins' own name
  };
  for (const Case& c : cases) {
    DirectoryId id{1, 42};
    dos::ForgetRememberedAliases();
    dos::ListedDirectory listed;
    std::vector<std::string> before;
    ListInto(id, c.existing, listed, before);
    std::string memoryBefore = Memory(id);
    std::string given;
    bool named = dos::NameNewEntry(id, listed, c.newcomer, given);
    std::string memoryAfter = Memory(id);
    EXPECT_EQ(named, c.inPlace) << c.newcomer;
    // The same directory listed with the newcomer, from the memory as it was.
    dos::ForgetRememberedAliases();
    dos::ListedDirectory relisted;
    std::vector<std::string> ignored;
    ListInto(id, c.existing, relisted, ignored);
    std::vector<std::string> all = c.existing;
    all.push_back(c.newcomer);
    std::sort(all.begin(), all.end());
    std::vector<std::string> fresh;
    dos::AssignDosNames(id, all, fresh);
    if (!named) {
      EXPECT_EQ(memoryAfter, memoryBefore) << c.newcomer << ": nothing remembered";
      continue;
    }
    EXPECT_EQ(memoryAfter, Memory(id)) << c.newcomer;
    std::vector<std::string> sortedExisting = c.existing;
    std::sort(sortedExisting.begin(), sortedExisting.end());
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i] == c.newcomer) {
        EXPECT_EQ(given, fresh[i]) << c.newcomer;
      } else {
        auto at = std::find(sortedExisting.begin(), sortedExisting.end(), all[i]) - sortedExisting.begin();
        EXPECT_EQ(fresh[i], before[static_cast<std::size_t>(at)]) << all[i] << " kept its name";
      }
    }
  }
  dos::ForgetRememberedAliases();
}

}  // namespace
