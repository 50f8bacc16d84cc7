// The 8.3 rules and the aliases of host names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/dos_alias_memory.h"
#include "platform/dos/dos_names.h"

namespace {

using dos::AssignDosNames;
using dos::DirectoryId;

TEST(ShortNames, ValidityFollowsTheEightThreeRules) {
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {
      {"README.TXT", true},   {"A", true},           {"ABCDEFGH.IJK", true},
      {"ABCDEFGHI", false},   {"A.ABCD", false},     {"A.", false},
      {".A", false},          {"", false},           {"A.B.C", false},
      {"readme.txt", false},  {"A B.TXT", false},    {"A*B", false},
      {"!#$%&'()", true},     {"-@^_{}~`.!#$", true}, {"\x82T\xE9.\xFF", true},
      {"A+B", false},         {"A[1]", false},       {"A;B", false},
  };
  for (const Case& c : cases) EXPECT_EQ(dos::IsValidShortName(c.name), c.valid) << c.name;
}

TEST(ShortNames, ComponentsAreCutAsMsDosCutsThem) {
  struct Case {
    const char* given;
    bool wildcards;
    const char* cut;  // nullptr: refused
  } cases[] = {
      {"longfilename.text", false, "LONGFILE.TEX"},
      {"readme.txt", false, "README.TXT"},
      {"name.", false, "NAME"},
      {"x.y.z", false, nullptr},
      {".hidden", false, nullptr},
      {"a?b", false, nullptr},
      {"*.*", true, "*.*"},
      {"verylongpat*.t?tx", true, "VERYLONG.T?T"},
      {"a b", true, nullptr},
      {"", false, nullptr},
  };
  for (const Case& c : cases) {
    std::string out;
    bool ok = dos::CutToShortName(c.given, c.wildcards, out);
    EXPECT_EQ(ok, c.cut != nullptr) << c.given;
    if (ok && c.cut) {
      EXPECT_EQ(out, c.cut) << c.given;
    }
  }
}

TEST(ShortNames, FcbMatchingIsMsDosMatching) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.*", "README.TXT", true},  {"*.*", "MAKEFILE", true},  {"*", "MAKEFILE", true},
      {"*", "README.TXT", false},   {"*.TXT", "A.TXT", true},   {"*.TXT", "A.TX", false},
      {"A?.TXT", "A.TXT", true},    {"A?.TXT", "AB.TXT", true}, {"A?.TXT", "ABC.TXT", false},
      {"AB*CD.*", "ABXYZ.C", true}, {"*.T*", "X.TXT", true},    {"*.T*", "X", false},
      {"????????.???", "X", true},  {"*.*", ".", true},         {"*", "..", true},
      {"*.TXT", ".", false},        {"README", "README.TXT", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos::FcbMatches(dos::ToFcb(c.pattern), dos::ToFcb(c.name)), c.matches)
        << c.pattern << " vs " << c.name;
  }
}

TEST(Aliases, HaveTheAgreedFormAndAreValidNames) {
  struct Case {
    const char* host;
    std::uint32_t number;
    const char* alias;
  } cases[] = {
      {"CMakeLists.txt", 1, "CMAKEL~1.TXT"},
      {"dos_attributes.cpp", 1, "DOS_AT~1.CPP"},
      {"long file name.txt", 12, "LONGF~12.TXT"},  // the prefix gives way to the digits
      {"long file name.txt", 123456, "L~123456.TXT"},
      {"x.txt", 9999999, "~9999999.TXT"},
      {"x.txt", 10000000, "~005YC1S.TXT"},           // beyond seven digits: base 36
      {".bashrc", 1, "BASHRC~1"},                    // leading dots aside
      {"archive.tar.gz", 2, "ARCHIV~2.GZ"},          // the last extension
      {"report.jpeg", 1, "REPORT~1.JPE"},
      {"a.b.c", 1, "AB~1.C"},
      {"name.", 1, "NAME~1"},
      {"\xE6\x97\xA5\xE6\x9C\xAC.doc", 1, "~1.DOC"},  // no CP437 form: no prefix
      {"caf\xC3\xA9 menu.md", 3, "CAF\x90ME~3.MD"},   // the code page's own capital
      {"bad\xFF\xFEname.c++", 1, "BADNAM~1.C"},       // invalid UTF-8, '+' illegal
  };
  for (const Case& c : cases) {
    std::string alias = dos::AliasOf(c.host, c.number);
    EXPECT_EQ(alias, c.alias) << c.host << " " << c.number;
    EXPECT_TRUE(dos::IsValidShortName(alias)) << alias;
  }
}

// Runs AssignDosNames and returns host name -> DOS name.
std::map<std::string, std::string> NamesOf(DirectoryId dir, std::vector<std::string> hosts) {
  std::sort(hosts.begin(), hosts.end());
  std::vector<std::string> dosNames;
  AssignDosNames(dir, hosts, dosNames);
  std::map<std::string, std::string> out;
  for (std::size_t i = 0; i < hosts.size(); ++i) out[hosts[i]] = dosNames[i];
  return out;
}

void ExpectUnique(const std::map<std::string, std::string>& names) {
  std::set<std::string> seen;
  for (const auto& [host, dos] : names) {
    EXPECT_TRUE(dos::IsValidShortName(dos)) << host << " -> " << dos;
    EXPECT_TRUE(seen.insert(dos).second) << "two entries named " << dos;
  }
}

using Names = std::map<std::string, std::string>;

class AliasAssignment : public ::testing::Test {
 protected:
  void SetUp() override { dos::ForgetRememberedAliases(); }
  void TearDown() override { dos::ForgetRememberedAliases(); }
};

TEST_F(AliasAssignment, OwnNamesWhenValidAndUniqueAliasesOtherwise) {
  auto names = NamesOf({1, 1}, {"readme.txt", "Makefile", "a.b.c", ".profile", "x y", "Caf\xC3\xA9",
                                "bad\xFF"});
  EXPECT_EQ(names, (Names{{"readme.txt", "README.TXT"},
                          {"Makefile", "MAKEFILE"},
                          {"Caf\xC3\xA9", "CAF\x90"},  // é has its capital in the code page
                          {"a.b.c", "AB~1.C"},
                          {".profile", "PROFIL~1"},
                          {"x y", "XY~1"},
                          {"bad\xFF", "BAD~1"}}));
}

TEST_F(AliasAssignment, NumbersFollowTheHostNamesSoTheNameOrderIsTheirs) {
  std::vector<std::string> hosts;
  for (int i = 1; i <= 30; ++i) hosts.push_back("log_file_number_" + std::to_string(i) + ".txt");
  hosts.push_back("log_file_other.txt");  // another name of the same form
  hosts.push_back("LOG_FI~3.TXT");         // an own name the numbers must pass by
  auto names = NamesOf({1, 4}, hosts);
  ExpectUnique(names);
  EXPECT_EQ(names["LOG_FI~3.TXT"], "LOG_FI~3.TXT");
  EXPECT_EQ(names["log_file_number_1.txt"], "LOG_FI~1.TXT");
  EXPECT_EQ(names["log_file_number_10.txt"], "LOG_FI~2.TXT");
  EXPECT_EQ(names["log_file_number_11.txt"], "LOG_FI~4.TXT");
  EXPECT_EQ(names["log_file_number_9.txt"], "LOG_F~31.TXT");
  EXPECT_EQ(names["log_file_other.txt"], "LOG_F~32.TXT");
  // Sorted by DOS name, the aliased entries come in the order of their host names.
  std::vector<std::pair<std::string, std::string>> byDosName;
  for (const auto& [host, dosName] : names) {
    if (host != "LOG_FI~3.TXT") byDosName.emplace_back(dosName, host);
  }
  std::sort(byDosName.begin(), byDosName.end());
  std::vector<std::string> hostOrder;
  for (const auto& entry : byDosName) hostOrder.push_back(entry.second);
  EXPECT_TRUE(std::is_sorted(hostOrder.begin(), hostOrder.end()));
}

TEST_F(AliasAssignment, CaseTwinsBothGetAliasesAndKeepThemWhenOneGoes) {
  auto both = NamesOf({1, 2}, {"README.TXT", "readme.txt", "other"});
  EXPECT_EQ(both, (Names{{"README.TXT", "README~1.TXT"}, {"readme.txt", "README~2.TXT"}, {"other", "OTHER"}}));
  // The code page's own capitals count: CAFé and CAFÉ are one DOS name.
  auto accented = NamesOf({1, 9}, {"CAF\xC3\xA9.TXT", "CAF\xC3\x89.TXT"});
  EXPECT_EQ(accented, (Names{{"CAF\xC3\x89.TXT", "CAF\x90~1.TXT"}, {"CAF\xC3\xA9.TXT", "CAF\x90~2.TXT"}}));
  auto one = NamesOf({1, 2}, {"readme.txt", "other"});
  EXPECT_EQ(one["readme.txt"], "README~2.TXT") << "a name shown once must keep naming its file";
}

TEST_F(AliasAssignment, AnAliasNeverEqualsAnotherEntrysName) {
  auto names = NamesOf({1, 3}, {"long name.txt", "longna~1.txt"});
  EXPECT_EQ(names, (Names{{"longna~1.txt", "LONGNA~1.TXT"}, {"long name.txt", "LONGNA~2.TXT"}}));
  // Nor another form's alias where two digits leave both forms the same prefix.
  std::vector<std::string> hosts;
  for (int i = 0; i < 10; ++i) {
    hosts.push_back("abcdex " + std::to_string(i));
    hosts.push_back("abcdey " + std::to_string(i));
  }
  auto crowded = NamesOf({1, 5}, hosts);
  ExpectUnique(crowded);
  EXPECT_EQ(crowded["abcdey 8"], "ABCDEY~9");
  EXPECT_EQ(crowded["abcdex 9"], "ABCDE~10");
  EXPECT_EQ(crowded["abcdey 9"], "ABCDE~11");
}

TEST_F(AliasAssignment, AGoneEntrysNumberStaysWithTheRestAndANewcomerTakesTheLowestFree) {
  auto three = NamesOf({2, 1}, {"report one.txt", "report three.txt", "report two.txt"});
  EXPECT_EQ(three, (Names{{"report one.txt", "REPORT~1.TXT"},
                          {"report three.txt", "REPORT~2.TXT"},
                          {"report two.txt", "REPORT~3.TXT"}}));
  auto two = NamesOf({2, 1}, {"report one.txt", "report two.txt"});
  EXPECT_EQ(two["report two.txt"], "REPORT~3.TXT");
  // A newcomer that sorts first still never takes a number that names a shown file.
  auto again = NamesOf({2, 1}, {"report four.txt", "report one.txt", "report two.txt", "report zero.txt"});
  EXPECT_EQ(again, (Names{{"report four.txt", "REPORT~2.TXT"},
                          {"report one.txt", "REPORT~1.TXT"},
                          {"report two.txt", "REPORT~3.TXT"},
                          {"report zero.txt", "REPORT~4.TXT"}}));
  // Another directory knows nothing of it.
  EXPECT_EQ(NamesOf({2, 2}, {"report two.txt"})["report two.txt"], "REPORT~1.TXT");
}

TEST_F(AliasAssignment, AnAliasTakenByANewOwnNameMoves) {
  auto before = NamesOf({2, 3}, {"long name.txt", "plain.txt"});
  ASSERT_EQ(before["long name.txt"], "LONGNA~1.TXT");
  auto after = NamesOf({2, 3}, {"long name.txt", "LongNa~1.txt", "plain.txt"});
  EXPECT_EQ(after["LongNa~1.txt"], "LONGNA~1.TXT");
  EXPECT_EQ(after["long name.txt"], "LONGNA~2.TXT");
  EXPECT_EQ(NamesOf({2, 3}, {"long name.txt", "LongNa~1.txt"})["long name.txt"], "LONGNA~2.TXT");
}

// The memory in bytes as the program before this form wrote it: a record kind 1,
// a directory, one host name and its alias.
std::vector<char> OldFormMemory() {
  std::vector<char> bytes;
  auto put = [&](const void* data, std::size_t size) {
    bytes.insert(bytes.end(), static_cast<const char*>(data), static_cast<const char*>(data) + size);
  };
  std::uint8_t kind = 1;
  std::uint64_t device = 5, inode = 3;
  std::uint32_t count = 1, hostLength = 14, aliasLength = 12;
  put(&kind, 1);
  put(&device, 8);
  put(&inode, 8);
  put(&count, 4);
  put(&hostLength, 4);
  put("zz file b.text", 14);
  put(&aliasLength, 4);
  put("ZZ~4ABCD.TEX", 12);
  return bytes;
}

// Under the loader every run of the kernel is a new process: the memory goes into
// bytes at the end of a run and comes back from them at the start of the next.
TEST_F(AliasAssignment, TheMemoryComesBackFromItsBytesWholeOrCutButNeverWrong) {
  auto alone = NamesOf({5, 1}, {"zz file b.text", "plain.txt"});
  auto twins = NamesOf({5, 2}, {"a.txt", "A.TXT"});
  auto other = NamesOf({5, 4}, {"zz file b.text", "zz file c.text"});
  std::vector<char> bytes(1 << 16);
  bytes.resize(dos::SaveAliasMemory(bytes.data(), bytes.size()));
  dos::ForgetRememberedAliases();
  dos::LoadAliasMemory(bytes.data(), bytes.size());
  // The newcomer that sorts first still gives way to the entry shown in the last run.
  auto both = NamesOf({5, 1}, {"zz file a.text", "zz file b.text", "plain.txt"});
  EXPECT_EQ(both["zz file b.text"], alone["zz file b.text"]);
  EXPECT_EQ(both["zz file a.text"], "ZZFILE~2.TEX");
  EXPECT_EQ(NamesOf({5, 2}, {"a.txt"})["a.txt"], twins["a.txt"]);

  // Every cut of the bytes and every damaged byte reads without a fault, and what it
  // keeps are the saved aliases, never invented ones.
  dos::ForgetRememberedAliases();
  NamesOf({5, 4}, {"zz file b.text", "zz file c.text"});
  bytes.resize(1 << 16);
  bytes.resize(dos::SaveAliasMemory(bytes.data(), bytes.size()));
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    dos::LoadAliasMemory(bytes.data(), cut);
    EXPECT_EQ(dos::RememberedAliasCount(), cut == bytes.size() ? 2u : 0u) << cut;
  }
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    std::vector<char> damaged = bytes;
    damaged[at] = static_cast<char>(~damaged[at]);
    dos::LoadAliasMemory(damaged.data(), damaged.size());
    EXPECT_LE(dos::RememberedAliasCount(), 2u);
  }
  dos::LoadAliasMemory(bytes.data(), bytes.size());
  EXPECT_EQ(NamesOf({5, 4}, {"zz file a.text", "zz file b.text", "zz file c.text"}),
            (Names{{"zz file a.text", "ZZFILE~3.TEX"},
                   {"zz file b.text", other["zz file b.text"]},
                   {"zz file c.text", other["zz file c.text"]}}));

  // What an older program left reads as nothing, not as numbers.
  std::vector<char> old = OldFormMemory();
  dos::LoadAliasMemory(old.data(), old.size());
  EXPECT_EQ(dos::RememberedAliasCount(), 0u);
  std::vector<char> tiny(20);
  EXPECT_EQ(dos::SaveAliasMemory(tiny.data(), tiny.size()), 0u) << "no record fits: none is cut";
}

TEST_F(AliasAssignment, NamesStayWhenOthersComeAndGo) {
  std::vector<std::string> base;
  for (int i = 0; i < 300; ++i) base.push_back("Document number " + std::to_string(i) + ".txt");
  base.push_back("short.txt");
  base.push_back("SHORT.TXT");
  auto before = NamesOf({3, 1}, base);
  ExpectUnique(before);
  // Remove every third entry, then add new ones of the same form that sort first.
  std::vector<std::string> after;
  for (std::size_t i = 0; i < base.size(); ++i) {
    if (i % 3 != 0) after.push_back(base[i]);
  }
  for (int i = 0; i < 100; ++i) after.push_back("Document new " + std::to_string(i) + ".txt");
  auto later = NamesOf({3, 1}, after);
  ExpectUnique(later);
  for (const auto& [host, dosName] : later) {
    if (before.count(host)) {
      EXPECT_EQ(dosName, before[host]) << host;
    }
  }
}

TEST_F(AliasAssignment, AVanishedEntryIsForgotten) {
  auto twins = NamesOf({4, 1}, {"a.txt", "A.TXT"});
  ASSERT_GT(dos::RememberedAliasCount(), 0u);
  NamesOf({4, 1}, {"other"});
  EXPECT_EQ(dos::RememberedAliasCount(), 0u);
  // A new a.txt is a new file: it shows under its own name again.
  EXPECT_EQ(NamesOf({4, 1}, {"a.txt"})["a.txt"], "A.TXT");
}

}  // namespace
