// The services that act on what a search just found, for the walks over whole
// trees: a search inside a found directory and the erase of a found entry. Both
// act only on the very entry the search saw, never on another that took its name.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos/dos_fixture.h"

namespace {

// Tests the services that take a search record in place of a path: FindFirstIn, EraseFound and
// RemoveFoundDirectory. Found makes such a record for an entry in the root, and the tests then
// change the disk, the search or the drives before using it, to see when it is refused.
// ExpectSameRecords and NamesIn run a search inside a found directory, the one against the same
// search by path, the other into a list. A record serves only while its search still stands on the
// entry, so a FindNext in between changes what it refers to or ends it.
class DosFound : public DosDrive {
 protected:
  // The search record of the entry `name` in the root, as a search gives it.
  dos::SearchRec Found(const std::string& name) {
    dos::SearchRec rec;
    EXPECT_EQ(dos::FindFirst("C:\\" + name, dos::AnyFile, rec), dos::NoError) << name;
    // Returned by value: a copy must refer to the running search as the original did, since the
    // tests hand it straight to the services.
    return rec;
  }

  // Runs both searches in step and compares them record by record, so the order has to agree too.
  void ExpectSameRecords(const std::string& path, const dos::SearchRec& directory) {
    dos::SearchRec byPath, within;
    dos::Error pathError = dos::FindFirst(path, dos::AnyFile, byPath);
    dos::Error insideError = dos::FindFirstIn(directory, "*.*", dos::AnyFile, within);
    for (; !pathError && !insideError;
         pathError = dos::FindNext(byPath), insideError = dos::FindNext(within)) {
      SCOPED_TRACE(path + " " + byPath.name);
      EXPECT_STREQ(within.name, byPath.name);
      EXPECT_EQ(within.attr, byPath.attr);
      EXPECT_EQ(within.time, byPath.time);
      EXPECT_EQ(within.size, byPath.size);
      EXPECT_EQ(within.isLink, byPath.isLink);
      EXPECT_EQ(within.isMountRoot, byPath.isMountRoot);
    }
    // The loop stops as soon as either search ends. If one listing is shorter, its NoMoreFiles
    // meets the other's NoError here.
    EXPECT_EQ(pathError, insideError);
  }

  // The list alone does not tell an empty directory from a refused one, so the way the search
  // ended goes out in error: NoMoreFiles after a full listing, or the code of the refusal with no
  // names.
  std::vector<std::string> NamesIn(const dos::SearchRec& directory, dos::Error& error) {
    std::vector<std::string> names;
    dos::SearchRec rec;
    for (error = dos::FindFirstIn(directory, "*.*", dos::AnyFile, rec); !error;
         error = dos::FindNext(rec)) {
      names.emplace_back(rec.name);
    }
    return names;
  }
};

TEST_F(DosFound, ASearchInAFoundDirectoryListsItAsItsPathWould) {
  disk.MakeFile("top/sub/deep.txt", "d");
  disk.MakeFile("top/a.txt", "a");
  disk.MakeFile("top/.dot", "h");
  dos::SearchRec top = Found("TOP");
  dos::Error error = dos::NoError;
  std::vector<std::string> inside = NamesIn(top, error);
  EXPECT_EQ(error, dos::NoMoreFiles);
  EXPECT_EQ(inside, Names("C:\\TOP\\*.*"));
  // Guards the two index reads below, as an ASSERT leaves the test when the list is too short.
  ASSERT_GE(inside.size(), 4u);
  EXPECT_EQ(inside[0], ".");
  EXPECT_EQ(inside[1], "..");

  // One level further, through the search inside TOP.
  dos::SearchRec rec;
  for (error = dos::FindFirstIn(top, "*.*", dos::AnyFile, rec); !error; error = dos::FindNext(rec)) {
    // Leaving the loop here keeps the record on SUB with its search unfinished, which the search
    // inside it needs.
    if (std::string(rec.name) == "SUB") break;
  }
  // NoError is left only by the break, so this proves that SUB was found.
  ASSERT_EQ(error, dos::NoError);
  EXPECT_EQ(NamesIn(rec, error), (std::vector<std::string>{".", "..", "DEEP.TXT"}));

  // Every record as the search by path gives it, the dot entries' times included,
  // at both levels.
  disk.SetModified("top", 1700000000);
  // The two times lie far apart, so a dot entry that carried the other directory's time would
  // show.
  disk.SetModified("top/sub", 1600000000);
  top = Found("TOP");
  ExpectSameRecords("C:\\TOP\\*.*", top);
  for (error = dos::FindFirstIn(top, "*.*", dos::AnyFile, rec); !error; error = dos::FindNext(rec)) {
    if (std::string(rec.name) == "SUB") break;
  }
  ASSERT_EQ(error, dos::NoError);
  ExpectSameRecords("C:\\TOP\\SUB\\*.*", rec);
}

TEST_F(DosFound, ASearchInsideRefusesALinkAReplacedDirectoryAnEndedSearchAndDots) {
  TempFolder outside;
  outside.MakeFile("secret.txt", "s");
  ASSERT_EQ(symlink(outside.Path().c_str(), disk.Join("link").c_str()), 0);
  disk.MakeFolder("dir/sub");
  dos::SearchRec rec;
  // Refused although the link leads to a real directory, so a walk over a tree does not leave it
  // through a link.
  EXPECT_EQ(dos::FindFirstIn(Found("LINK"), "*.*", dos::AnyFile, rec), dos::PathNotFound);

  dos::SearchRec dir = Found("DIR");
  ASSERT_EQ(rename(disk.Join("dir").c_str(), disk.Join("old").c_str()), 0);
  // The found directory lives on as "old", and this makes a different one under its former name.
  // The record must not accept it.
  disk.MakeFile("dir/planted.txt", "p");
  EXPECT_EQ(dos::FindFirstIn(dir, "*.*", dos::AnyFile, rec), dos::PathNotFound)
      << "another directory took the name";

  dos::SearchRec ended;
  // A full name has one match, so the next call ends the search and the record no longer stands on
  // an entry.
  ASSERT_EQ(dos::FindFirst("C:\\OLD", dos::AnyFile, ended), dos::NoError);
  EXPECT_EQ(dos::FindNext(ended), dos::NoMoreFiles);
  EXPECT_EQ(dos::FindFirstIn(ended, "*.*", dos::AnyFile, rec), dos::PathNotFound);

  dos::SearchRec dot;
  ASSERT_EQ(dos::FindFirst("C:\\OLD\\*.*", dos::AnyFile, dot), dos::NoError);
  ASSERT_STREQ(dot.name, ".");
  // The "." entry is the directory being listed, and a walk that went into it would go round
  // without end.
  EXPECT_EQ(dos::FindFirstIn(dot, "*.*", dos::AnyFile, rec), dos::PathNotFound);
}

TEST_F(DosFound, ASearchInsideKeepsToTheLimitOfDosPaths) {
  // Seven levels: five names of 8 with their separators make 44 characters, the sixth brings 57
  // and the seventh 70.
  std::string host = "aaaaaaaa/bbbbbbbb/cccccccc/dddddddd/eeeeeeee/ffffffff.ggg/hhhhhhhh.iii";
  disk.MakeFolder(host);
  dos::SearchRec level = Found("AAAAAAAA");
  int depth = 1;
  for (;; ++depth) {
    dos::SearchRec below;
    dos::Error error = dos::FindFirstIn(level, "*.*", dos::Directory, below);
    if (error) {
      EXPECT_EQ(error, dos::PathNotFound);
      break;
    }
    while (!error && below.name[0] == '.') error = dos::FindNext(below);
    // This also ends the loop if no refusal comes: the last folder holds nothing but dot entries,
    // so the skipping above would run into NoMoreFiles.
    ASSERT_EQ(error, dos::NoError);
    level = below;
  }
  // AAAAAAAA\...\FFFFFFFF.GGG (57 characters) is searched, HHHHHHHH.III below it
  // (70) is refused.
  EXPECT_EQ(depth, 7);
}

TEST_F(DosFound, EraseFoundRemovesTheNameAloneOfWhatTheSearchSaw) {
  disk.MakeFile("ro.txt", "r");
  ASSERT_EQ(chmod(disk.Join("ro.txt").c_str(), 0444), 0);
  TempFolder outside;
  outside.MakeFile("target.txt", "t");
  // Read-only as well, so that a change of mode made through the link on the way to erasing it
  // would show in the check at the end.
  ASSERT_EQ(chmod(outside.Join("target.txt").c_str(), 0444), 0);
  ASSERT_EQ(symlink(outside.Join("target.txt").c_str(), disk.Join("link.txt").c_str()), 0);
  ASSERT_EQ(symlink(outside.Path().c_str(), disk.Join("dirlink").c_str()), 0);
  disk.MakeFolder("dir");

  EXPECT_EQ(dos::EraseFound(Found("RO.TXT")), dos::NoError) << "read-only files go";
  EXPECT_EQ(dos::EraseFound(Found("LINK.TXT")), dos::NoError);
  // A link to a directory is erased as a name like any other, while the real directory in the next
  // check is denied.
  EXPECT_EQ(dos::EraseFound(Found("DIRLINK")), dos::NoError);
  EXPECT_EQ(dos::EraseFound(Found("DIR")), dos::AccessDenied);
  EXPECT_FALSE(disk.Exists("ro.txt"));
  EXPECT_FALSE(disk.Exists("link.txt"));
  EXPECT_FALSE(disk.Exists("dirlink"));
  EXPECT_TRUE(disk.Exists("dir"));
  EXPECT_EQ(outside.Read("target.txt"), "t");
  struct stat st {};
  ASSERT_EQ(stat(outside.Join("target.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
}

TEST_F(DosFound, EraseFoundLeavesAnEntryThatTookTheNameAndRefusesWhatIsNoName) {
  disk.MakeFile("victim.txt", "old");
  dos::SearchRec victim = Found("VICTIM.TXT");
  ASSERT_EQ(unlink(disk.Join("victim.txt").c_str()), 0);
  // The same name and folder but another file, so an erase that went by the name alone would
  // destroy it.
  disk.MakeFile("victim.txt", "new and precious");
  EXPECT_EQ(dos::EraseFound(victim), dos::FileNotFound);
  EXPECT_EQ(disk.Read("victim.txt"), "new and precious");

  disk.MakeFolder("dir");
  dos::SearchRec dot;
  ASSERT_EQ(dos::FindFirst("C:\\DIR\\*.*", dos::AnyFile, dot), dos::NoError);
  // The first record is ".", which names no entry that could be erased; the answer is that there
  // is no such file.
  EXPECT_EQ(dos::EraseFound(dot), dos::FileNotFound);
  EXPECT_TRUE(disk.Exists("dir"));

  // The same folder again as a read-only drive. The record is searched for afterwards, so the
  // refusal comes from the drive and not from an old record.
  ASSERT_TRUE(dos::ConfigureDrives("C=" + disk.Path() + ",ro", disk.Path()));
  EXPECT_EQ(dos::EraseFound(Found("VICTIM.TXT")), dos::WriteProtected);
  EXPECT_TRUE(disk.Exists("victim.txt"));
}

}  // namespace

// A directory that is, or holds, the current directory of any drive stays (16):
// one the walk has emptied and that a drive stands in (by its own path, or through
// a link as another drive's root), and one that still holds such a directory
// further down. Any other goes.
TEST_F(DosFound, RemoveFoundDirectoryLeavesEveryDrivesCurrentDirectory) {
  disk.MakeFolder("empty");
  disk.MakeFolder("outer/inner");
  disk.MakeFolder("rooted");
  disk.MakeFolder("linked");
  ASSERT_EQ(symlink(disk.Join("linked").c_str(), disk.Join("way in").c_str()), 0);
  // D has its root inside C's tree, and E reaches "linked" only through a link, so comparing the
  // paths as text would not find E's folder.
  ASSERT_TRUE(dos::ConfigureDrives("C=" + disk.Path() + ";D=" + disk.Join("rooted") + ";E=" +
                                       disk.Join("way in"),
                                   disk.Path()));
  ASSERT_EQ(dos::ChangeDirectory("C:\\OUTER\\INNER"), dos::NoError);

  EXPECT_EQ(dos::RemoveFoundDirectory(Found("ROOTED")), dos::CurrentDirectoryError);
  EXPECT_EQ(dos::RemoveFoundDirectory(Found("LINKED")), dos::CurrentDirectoryError);
  // OUTER is not empty either, but the error must name the current directory further down as the
  // reason.
  EXPECT_EQ(dos::RemoveFoundDirectory(Found("OUTER")), dos::CurrentDirectoryError);
  dos::SearchRec inner;
  for (dos::Error error = dos::FindFirstIn(Found("OUTER"), "*.*", dos::AnyFile, inner); !error;
       error = dos::FindNext(inner)) {
    if (std::string(inner.name) == "INNER") break;
  }
  // The loop can also end without finding INNER, so the name is checked before the record is used.
  ASSERT_STREQ(inner.name, "INNER");
  EXPECT_EQ(dos::RemoveFoundDirectory(inner), dos::CurrentDirectoryError);
  // No drive stands in or below this one, which shows that the refusals above are not general.
  EXPECT_EQ(dos::RemoveFoundDirectory(Found("EMPTY")), dos::NoError);
  EXPECT_FALSE(disk.Exists("empty"));
  for (const char* stays : {"rooted", "linked", "outer/inner"}) EXPECT_TRUE(disk.Exists(stays)) << stays;
}
