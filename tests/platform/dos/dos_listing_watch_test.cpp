// Watched listings edited in place: a run of MS-DOS calls gives what the same run
// gives with every directory listed afresh, while another process changes the same
// folders before every call, and the aliases shown keep naming the same files.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos/dos.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_handles.h"
#include "platform/dos/dos_listing_cache.h"
#include "platform/dos/dos_search.h"
#include "platform/host/fault_injection.h"
#include "shell/kernel_state.h"
#include "support/temp_folder.h"

namespace {

using Transcript = std::vector<std::string>;

// Runs `change` in a child process and waits for it: a change by another program.
void InAnotherProcess(const std::function<void()>& change) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    change();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

void Write(const std::string& path, const std::string& text) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(1);
  close(fd);
}

// The directory's modification time put back after `change`, as a file system
// whose times are coarser than the change would show it: within one tick.
void WithinOneTick(const std::string& directory, const std::function<void()>& change) {
  struct stat before;
  if (stat(directory.c_str(), &before) != 0) _exit(1);
  change();
  struct timespec times[2] = {before.st_atim, before.st_mtim};
  if (utimensat(AT_FDCWD, directory.c_str(), times, 0) != 0) _exit(1);
}

// Every entry of both folders with what it shows, the host file its name leads to,
// and the result of each call of the run.
void Dump(Transcript& out, std::map<std::string, ino_t>& shown, const std::string& root) {
  for (const char* pattern : {"C:\\*.*", "C:\\SUB\\*.*"}) {
    dos::SearchRec rec;
    dos::Error error = dos::FindFirst(pattern, dos::AnyFile, rec);
    for (; !error; error = dos::FindNext(rec)) {
      std::string directory(pattern);
      std::string path = directory.substr(0, directory.rfind('\\') + 1) + rec.name;
      std::string host;
      dos::Error resolved = dos::HostPath(path, host);
      char line[200];
      std::snprintf(line, sizeof line, "%s %02x %lld %s %d", path.c_str(), rec.attr,
                    static_cast<long long>(rec.size), host.substr(root.size()).c_str(), resolved.Number());
      out.push_back(line);
      struct stat st;
      if (rec.name[0] != '.' && lstat(host.c_str(), &st) == 0) shown[path] = st.st_ino;
    }
    out.push_back(std::string(pattern) + " ends " + std::to_string(error.Number()));
  }
}

std::string Result(const char* what, dos::Error error) { return std::string(what) + " " + std::to_string(error.Number()); }

dos::Error CreateClosed(const char* path) {
  dos::Handle handle = 0;
  dos::Error error = dos::Create(path, 0, handle);
  if (!error) error = dos::Close(handle);
  return error;
}

struct Step {
  std::function<void(const TempFolder&)> change;  // by another process, before the call
  const char* call;
  std::function<dos::Error()> run;
};

std::vector<Step> Steps() {
  return {
      {[](const TempFolder& d) { Write(d.Join("Another long name.txt"), "new"); }, "create MADE.TXT",
       [] { return CreateClosed("C:\\MADE.TXT"); }},
      {[](const TempFolder& d) { WithinOneTick(d.Path(), [&] { Write(d.Join("tick.txt"), "t"); }); },
       "delete README.TXT", [] { return dos::Delete("C:\\README.TXT"); }},
      // The same host name again, as another file.
      {[](const TempFolder& d) {
         if (unlink(d.Join("Long File Name.document").c_str()) != 0) _exit(1);
         Write(d.Join("Long File Name.document"), "made again, longer");
       },
       "rename MADE.TXT", [] { return dos::Rename("C:\\MADE.TXT", "C:\\SUB\\MOVED.TXT"); }},
      // Over a name the program has listed.
      {[](const TempFolder& d) {
         if (rename(d.Join("sub/Another long name.txt").c_str(), d.Join("sub/inner.txt").c_str()) != 0) _exit(1);
       },
       "mkdir NEWDIR", [] { return dos::MakeDirectory("C:\\SUB\\NEWDIR"); }},
      {[](const TempFolder& d) {
         WithinOneTick(d.Join("sub"), [&] {
           if (unlink(d.Join("sub/moved.txt").c_str()) != 0) _exit(1);
         });
       },
       "delete MOVED.TXT (gone)", [] { return dos::Delete("C:\\SUB\\MOVED.TXT"); }},
      // A case twin of a name that shows as itself: both get aliases now.
      {[](const TempFolder& d) { Write(d.Join("Case.TXT"), "twin"); }, "create SECOND.TXT",
       [] { return CreateClosed("C:\\SUB\\SECOND.TXT"); }},
      {[](const TempFolder& d) { Write(d.Join("sub/third long name.txt"), "3"); }, "rename SECOND.TXT",
       [] { return dos::Rename("C:\\SUB\\SECOND.TXT", "C:\\SUB\\SECOND2.TXT"); }},
      {[](const TempFolder& d) {
         if (rmdir(d.Join("sub/newdir").c_str()) != 0) _exit(1);
         if (mkdir(d.Join("sub/newdir").c_str(), 0755) != 0) _exit(1);
       },
       "rmdir NEWDIR", [] { return dos::RemoveDirectory("C:\\SUB\\NEWDIR"); }},
      // The program's own change and another's on the same name in one step.
      {[](const TempFolder& d) { Write(d.Join("sub/second2.txt"), "rewritten"); }, "delete SECOND2.TXT",
       [] { return dos::Delete("C:\\SUB\\SECOND2.TXT"); }},
      {[](const TempFolder& d) {
         if (rename(d.Join("sub").c_str(), d.Join("sub moved").c_str()) != 0) _exit(1);
         if (rename(d.Join("sub moved").c_str(), d.Join("sub").c_str()) != 0) _exit(1);
       },
       "create LAST.TXT", [] { return CreateClosed("C:\\SUB\\LAST.TXT"); }},
  };
}

void Build(TempFolder& disk) {
  disk.MakeFile("readme.txt", "0123456789");
  disk.MakeFile("Long File Name.document", "twenty bytes of text");
  disk.MakeFile("CASE.TXT", "bb");
  disk.MakeFile(".profile", "ccc");
  disk.MakeFile("sub/inner.txt", "dddd");
  disk.MakeFile("sub/Another long name.txt", "eeeee");
  disk.MakeFolder("Program Files");
}

Transcript Session(bool keeping, std::uint64_t& hits, std::vector<std::string>& moved) {
  TempFolder disk;
  Build(disk);
  ResetKernelState();
  EXPECT_TRUE(dos::ConfigureDrives("C=" + disk.Path(), disk.Path()));
  dos::SetKeepingListings(keeping);
  Transcript out;
  std::map<std::string, ino_t> shown;
  Dump(out, shown, disk.Path());
  for (const Step& step : Steps()) {
    InAnotherProcess([&] { step.change(disk); });
    out.push_back(Result(step.call, step.run()));
    std::map<std::string, ino_t> now;
    Dump(out, now, disk.Path());
    // An alias shown before names the same file for as long as that file is there.
    for (const auto& [path, inode] : shown) {
      auto it = now.find(path);
      if (it != now.end() && it->second != inode) moved.push_back(std::string(step.call) + ": " + path);
    }
    shown = now;
  }
  hits = dos::KeptListingHits();
  dos::CloseAllHandles();
  dos::ResetSearches();
  return out;
}

TEST(WatchedListings, GiveWhatFreshListingsGiveWhileAnotherProcessChangesTheFolders) {
  std::uint64_t freshHits = 0, keptHits = 0;
  std::vector<std::string> freshMoved, keptMoved;
  Transcript fresh = Session(false, freshHits, freshMoved);
  Transcript kept = Session(true, keptHits, keptMoved);
  EXPECT_EQ(freshHits, 0u);
  EXPECT_GT(keptHits, 50u) << "the listings were kept and used";
  ASSERT_EQ(kept.size(), fresh.size());
  for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], fresh[i]) << "line " << i;
  // A name leads to another file only where the other process put another file
  // under a listed host name: the document made again (unless the host gave it
  // its old inode again), the rename over INNER.TXT.
  for (const std::string& m : keptMoved) {
    EXPECT_TRUE(m.rfind("rename MADE.TXT: ", 0) == 0 || m == "mkdir NEWDIR: C:\\SUB\\INNER.TXT") << m;
  }
  auto shows = [&](const std::string& text) {
    for (const std::string& line : kept) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(shows("C:\\TICK.TXT"));        // made within one tick of the kept listing
  EXPECT_TRUE(shows("C:\\SUB\\MOVED.TXT"));  // the program's own move
  EXPECT_TRUE(shows("delete MOVED.TXT (gone) 2"));
  EXPECT_TRUE(shows("rmdir NEWDIR 0"));
}

// The program's own changes are edited into the kept listing: a run of them in a
// big folder reads the folder once, however many files it makes and erases.
TEST(WatchedListings, FollowTheProgramsOwnChangesWithoutListingAgain) {
  TempFolder disk;
  for (int i = 0; i < 300; ++i) disk.MakeFile("file number " + std::to_string(i) + ".txt", "x");
  ResetKernelState();
  ASSERT_TRUE(dos::ConfigureDrives("C=" + disk.Path(), disk.Path()));
  dos::SearchRec rec;
  std::vector<std::string> names;
  // Read twice, as the panel and then a command read it: kept from the second on.
  for (int look = 0; look < 2; ++look) {
    names.clear();
    ASSERT_EQ(dos::FindFirst("C:\\*.*", dos::AnyFile, rec), dos::NoError);
    do names.push_back(rec.name);
    while (!dos::FindNext(rec));
  }
  host::StartCountingUsualCourse();
  for (int i = 0; i < 100; ++i) {
    std::string made = "C:\\N" + std::to_string(i) + ".TXT";
    ASSERT_EQ(CreateClosed(made.c_str()), dos::NoError);
    ASSERT_EQ(dos::Delete("C:\\" + names[static_cast<std::size_t>(i)]), dos::NoError) << names[static_cast<std::size_t>(i)];
    ASSERT_EQ(dos::Rename(made, "C:\\R" + std::to_string(i) + ".TXT"), dos::NoError);
  }
  EXPECT_EQ(host::CallCount(host::Call::ListDirectory), 0) << "the folder was not read again";
  host::ClearFaults();
  // And what they left is what a fresh listing shows.
  std::vector<std::string> kept, fresh;
  for (std::vector<std::string>* into : {&kept, &fresh}) {
    if (into == &fresh) dos::SetKeepingListings(false);
    ASSERT_EQ(dos::FindFirst("C:\\*.*", dos::AnyFile, rec), dos::NoError);
    do into->push_back(rec.name);
    while (!dos::FindNext(rec));
  }
  EXPECT_EQ(kept, fresh);
  EXPECT_EQ(kept.size(), 300u);
}

}  // namespace
