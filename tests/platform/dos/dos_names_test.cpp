// The 8.3 rules and the aliases of host names.
#include <gtest/gtest.h>

#include <algorithm>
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
    const char* prefix;     // start of the alias
    const char* extension;  // "" for none
  } cases[] = {
      {"long file name.txt", "LO~", ".TXT"},
      {".bashrc", "BA~", ""},
      {"archive.tar.gz", "AR~", ".GZ"},
      {"report.jpeg", "RE~", ".JPE"},
      {"\xE6\x97\xA5\xE6\x9C\xAC.doc", "~", ".DOC"},   // no CP437 form: no prefix
      {"caf\xC3\xA9 menu.md", "CA~", ".MD"},
      {"bad\xFF\xFEname.c++", "BA~", ".C"},             // invalid UTF-8, '+' illegal
  };
  for (const Case& c : cases) {
    std::string alias = dos::AliasOf(c.host, 0);
    EXPECT_TRUE(dos::IsValidShortName(alias)) << alias;
    EXPECT_EQ(alias.rfind(c.prefix, 0), 0u) << alias;
    std::size_t dot = alias.find('.');
    EXPECT_EQ(dot == std::string::npos ? std::string() : alias.substr(dot), c.extension) << alias;
    EXPECT_EQ(alias.substr(0, alias.find('.')).size(), 8u) << alias;
    EXPECT_NE(alias, dos::AliasOf(c.host, 1)) << "variants differ";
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

class AliasAssignment : public ::testing::Test {
 protected:
  void SetUp() override { dos::ForgetRememberedAliases(); }
  void TearDown() override { dos::ForgetRememberedAliases(); }
};

TEST_F(AliasAssignment, OwnNamesWhenValidAndUniqueAliasesOtherwise) {
  auto names = NamesOf({1, 1}, {"readme.txt", "Makefile", "a.b.c", ".profile", "x y", "Caf\xC3\xA9",
                                "bad\xFF"});
  EXPECT_EQ(names["readme.txt"], "README.TXT");
  EXPECT_EQ(names["Makefile"], "MAKEFILE");
  EXPECT_EQ(names["Caf\xC3\xA9"], "CAF\x90");  // é has its capital in the code page
  for (const char* aliased : {"a.b.c", ".profile", "x y", "bad\xFF"}) {
    EXPECT_NE(names[aliased].find('~'), std::string::npos) << aliased;
  }
  ExpectUnique(names);
}

TEST_F(AliasAssignment, CaseTwinsBothGetAliasesAndKeepThemWhenOneGoes) {
  auto both = NamesOf({1, 2}, {"README.TXT", "readme.txt", "other"});
  EXPECT_NE(both["README.TXT"], "README.TXT");
  EXPECT_NE(both["readme.txt"], "README.TXT");
  ExpectUnique(both);
  // The code page's own capitals count: CAFé and CAFÉ are one DOS name.
  auto accented = NamesOf({1, 9}, {"CAF\xC3\xA9.TXT", "CAF\xC3\x89.TXT"});
  EXPECT_NE(accented["CAF\xC3\xA9.TXT"].find('~'), std::string::npos);
  EXPECT_NE(accented["CAF\xC3\x89.TXT"].find('~'), std::string::npos);
  ExpectUnique(accented);
  auto one = NamesOf({1, 2}, {"readme.txt", "other"});
  EXPECT_EQ(one["readme.txt"], both["readme.txt"]) << "a name shown once must keep naming its file";
}

TEST_F(AliasAssignment, AnAliasNeverEqualsAnotherEntrysName) {
  std::string alias = dos::AliasOf("long name.txt", 0);
  std::string lower = alias;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto names = NamesOf({1, 3}, {"long name.txt", lower});
  EXPECT_EQ(names[lower], alias) << "the entry of that name shows it";
  EXPECT_EQ(names["long name.txt"], dos::AliasOf("long name.txt", 1));
  ExpectUnique(names);
}

// Host names whose first aliases are equal: found by search, since a collision
// of the hash is rare by design.
std::vector<std::string> CollidingPair() {
  std::map<std::string, std::string> seen;
  for (int i = 0;; ++i) {
    std::string host = "z" + std::to_string(i) + " file.dat";
    auto [it, fresh] = seen.emplace(dos::AliasOf(host, 0), host);
    if (!fresh) return {it->second, host};
  }
}

TEST_F(AliasAssignment, TiesGoByHostNameOrderAndStayPutWhenTheWinnerGoes) {
  std::vector<std::string> pair = CollidingPair();
  std::sort(pair.begin(), pair.end());
  auto both = NamesOf({2, 1}, {pair[0], pair[1], "plain.txt"});
  EXPECT_EQ(both[pair[0]], dos::AliasOf(pair[0], 0));
  EXPECT_EQ(both[pair[1]], dos::AliasOf(pair[1], 1));
  EXPECT_LE(dos::RememberedAliasCount(), 2u) << "only the tie is remembered";
  auto loserAlone = NamesOf({2, 1}, {pair[1], "plain.txt"});
  EXPECT_EQ(loserAlone[pair[1]], both[pair[1]]);
  // The winner comes back: it must not take the loser's alias, nor lose its own.
  auto again = NamesOf({2, 1}, {pair[0], pair[1]});
  EXPECT_EQ(again, (std::map<std::string, std::string>{{pair[0], both[pair[0]]}, {pair[1], both[pair[1]]}}));
  // Another directory knows nothing of it.
  auto elsewhere = NamesOf({2, 2}, {pair[1]});
  EXPECT_EQ(elsewhere[pair[1]], dos::AliasOf(pair[1], 0));
}

TEST_F(AliasAssignment, ANewcomerNeverTakesTheAliasOfAnEntryAlreadyShown) {
  // The newcomer sorts first by host name, so by name order alone it would win the
  // tie and the alias the user saw would name another file.
  std::vector<std::string> pair = CollidingPair();
  std::sort(pair.begin(), pair.end());
  auto alone = NamesOf({2, 3}, {pair[1], "plain.txt"});
  ASSERT_EQ(alone[pair[1]], dos::AliasOf(pair[1], 0));
  auto both = NamesOf({2, 3}, {pair[0], pair[1], "plain.txt"});
  EXPECT_EQ(both[pair[1]], alone[pair[1]]);
  EXPECT_EQ(both[pair[0]], dos::AliasOf(pair[0], 1));
  // And it stays so at the next listing.
  EXPECT_EQ(NamesOf({2, 3}, {pair[0], pair[1]}),
            (std::map<std::string, std::string>{{pair[0], both[pair[0]]}, {pair[1], both[pair[1]]}}));
}

// Under the loader every run of the kernel is a new process: the memory goes into
// bytes at the end of a run and comes back from them at the start of the next.
TEST_F(AliasAssignment, TheMemoryComesBackFromItsBytesWholeOrCutButNeverWrong) {
  std::vector<std::string> pair = CollidingPair();
  std::sort(pair.begin(), pair.end());
  auto alone = NamesOf({5, 1}, {pair[1], "plain.txt"});
  auto twins = NamesOf({5, 2}, {"a.txt", "A.TXT"});
  std::vector<char> bytes(1 << 16);
  bytes.resize(dos::SaveAliasMemory(bytes.data(), bytes.size()));
  dos::ForgetRememberedAliases();
  dos::LoadAliasMemory(bytes.data(), bytes.size());
  // The newcomer that ties still gives way to the entry shown in the last run.
  auto both = NamesOf({5, 1}, {pair[0], pair[1], "plain.txt"});
  EXPECT_EQ(both[pair[1]], alone[pair[1]]);
  EXPECT_EQ(NamesOf({5, 2}, {"a.txt", "A.TXT"}), twins);

  // Every cut of the bytes and every damaged byte reads without a fault, and
  // what it keeps are the saved aliases, never invented ones.
  dos::ForgetRememberedAliases();
  NamesOf({5, 2}, {"a.txt", "A.TXT"});
  bytes.resize(1 << 16);
  bytes.resize(dos::SaveAliasMemory(bytes.data(), bytes.size()));
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    dos::LoadAliasMemory(bytes.data(), cut);
    EXPECT_LE(dos::RememberedAliasCount(), 2u);
  }
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    std::vector<char> damaged = bytes;
    damaged[at] = static_cast<char>(~damaged[at]);
    dos::LoadAliasMemory(damaged.data(), damaged.size());
  }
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
  // Remove every third entry, then add new ones that are not case twins.
  std::vector<std::string> after;
  for (std::size_t i = 0; i < base.size(); ++i) {
    if (i % 3 != 0) after.push_back(base[i]);
  }
  for (int i = 0; i < 100; ++i) after.push_back("Another file " + std::to_string(i) + ".txt");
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
