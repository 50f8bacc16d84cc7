// The services that change the disk, addressed through aliases: each reaches the
// entry whose alias it was given and no other, and every other entry keeps its alias.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>

#include "dos_fixture.h"

namespace {

// Runs one table of changes, each against the same freshly built folder. MakeEntries resets the
// disk, Aliases records which DOS name shows each host entry, and the case then acts through those
// names. A second Aliases call afterwards lets the test compare contents and names for the entries
// that remain.
class DosAliasChanges : public DosDrive {
 protected:
  void MakeEntries() {
    for (const auto& entry : std::filesystem::directory_iterator(disk.Path())) {
      std::filesystem::remove_all(entry.path());
    }
    disk.MakeFile("Long File One.txt", "one");
    disk.MakeFile("long file two.txt", "two");
    disk.MakeFile("notes.txt", "lower");  // case twins: both get aliases
    disk.MakeFile("NOTES.TXT", "upper");
    disk.MakeFolder("My Folder");
    disk.MakeFolder("My Folder Too");
  }

  // Host name -> the DOS name that shows it.
  std::map<std::string, std::string> Aliases() {
    std::map<std::string, std::string> aliases;
    // Each listed name is resolved back to its host path, so the map rests on what the services
    // really reach. Keying by host name keeps the case twins apart.
    for (const std::string& name : Names("C:\\*.*")) {
      std::string hostPath;
      EXPECT_EQ(dos::HostPath("C:\\" + name, hostPath), dos::NoError) << name;
      aliases[std::filesystem::path(hostPath).filename().string()] = name;
    }
    return aliases;
  }

  // False for a missing entry as well as a read-only one, so callers must tell the two apart with
  // Exists.
  bool Writable(const std::string& relative) {
    struct stat st;
    return stat(disk.Join(relative).c_str(), &st) == 0 && (st.st_mode & S_IWUSR) != 0;
  }
};

TEST_F(DosAliasChanges, EachServiceReachesTheEntryItsAliasShows) {
  struct Case {
    const char* what;
    std::function<dos::Error(std::map<std::string, std::string>&)> act;
    dos::Error code;
    std::map<std::string, std::string> files;  // host name -> contents after
  };
  // Folders are left out here because the loop below gathers contents from files only.
  const std::map<std::string, std::string> all = {
      {"Long File One.txt", "one"}, {"long file two.txt", "two"}, {"notes.txt", "lower"},
      {"NOTES.TXT", "upper"}};
  auto without = [&](const std::string& name) {
    auto files = all;
    files.erase(name);
    return files;
  };
  auto with = [&](const std::string& name, const std::string& contents) {
    auto files = all;
    files[name] = contents;
    return files;
  };
  const Case cases[] = {
      {"delete one twin", [](auto& a) { return dos::Delete("C:\\" + a["notes.txt"]); },
       dos::NoError, without("notes.txt")},
      {"delete a long name", [](auto& a) { return dos::Delete("C:\\" + a["long file two.txt"]); },
       dos::NoError, without("long file two.txt")},
      {"attributes of one twin",
       [](auto& a) { return dos::SetAttributes("C:\\" + a["NOTES.TXT"], dos::ReadOnly); },
       dos::NoError, all},
      {"remove a directory", [](auto& a) { return dos::RemoveDirectory("C:\\" + a["My Folder"]); },
       dos::NoError, all},
      {"create truncating",
       [](auto& a) {
         dos::Handle h = 0;
         dos::Error error = dos::Create("C:\\" + a["Long File One.txt"], 0, h);
         // Only a successful create has a handle to close; the create's own error is what the case
         // compares.
         if (!error) {
           EXPECT_EQ(dos::Close(h), dos::NoError);
         }
         return error;
       },
       dos::NoError, with("Long File One.txt", "")},
      {"rename onto another's alias",
       [](auto& a) {
         return dos::Rename("C:\\" + a["long file two.txt"], "C:\\" + a["Long File One.txt"]);
       },
       dos::AccessDenied, all},
      {"rename onto a twin's alias",
       [](auto& a) { return dos::Rename("C:\\" + a["notes.txt"], "C:\\" + a["NOTES.TXT"]); },
       dos::AccessDenied, all},
      {"rename one twin", [](auto& a) { return dos::Rename("C:\\" + a["NOTES.TXT"], "C:\\FRESH.TXT"); },
       dos::NoError, [&] {
         auto files = without("NOTES.TXT");
         files["fresh.txt"] = "upper";
         return files;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeEntries();
    std::map<std::string, std::string> before = Aliases();
    // Four files and two folders. With fewer, a case's lookup could yield an empty alias and
    // address the root itself.
    ASSERT_EQ(before.size(), 6u);
    // The cases look names up with operator[], which may insert, so they get a copy and the
    // reference map stays as recorded.
    std::map<std::string, std::string> aliases = before;
    EXPECT_EQ(c.act(aliases), c.code);

    std::map<std::string, std::string> files;
    std::map<std::string, std::string> after = Aliases();
    for (const auto& [host, alias] : after) {
      // A prefix test that skips both folders, "My Folder" and "My Folder Too".
      if (host.rfind("My Folder", 0) != 0) files[host] = disk.Read(host);
      // What stays shows under the alias the user saw.
      if (before.count(host) != 0) {
        EXPECT_EQ(alias, before[host]) << host;
      }
    }
    EXPECT_EQ(files, c.files);
    EXPECT_EQ(disk.Exists("My Folder"), std::string(c.what) != "remove a directory");
    EXPECT_TRUE(disk.Exists("My Folder Too"));
    if (disk.Exists("NOTES.TXT")) {
      EXPECT_EQ(Writable("NOTES.TXT"), std::string(c.what) != "attributes of one twin");
    }
    // The lower-case twin must stay writable even when its upper-case twin is made read-only; the
    // second half covers the case that deletes it.
    EXPECT_TRUE(Writable("notes.txt") || !disk.Exists("notes.txt"));
  }
}

}  // namespace
