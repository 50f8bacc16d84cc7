// The directory services that write - rename (of a plain directory, and of a
// hidden, read-only dot directory that keeps its hidden bit under a plain name) and
// make directory - with each of their host calls failed in turn with each error
// the host gives, and killed at each: a failure leaves the disk exactly as it was,
// a success is whole, and a kill leaves the directory with all it holds under one
// of its two names.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "dos_fixture.h"

namespace {

using host::Call;

constexpr Call SteppedCalls[] = {Call::Open,  Call::Close,    Call::Rename,   Call::Link,  Call::Unlink,
                                 Call::Mkdir, Call::GetXattr, Call::SetXattr, Call::Chmod, Call::Stat,
                                 Call::ListDirectory, Call::Resolve};

constexpr int HostErrors[] = {EIO,    ENOSPC, EDQUOT, EACCES, EPERM,       EROFS,
                              ENOENT, EXDEV,  EINTR,  EBUSY,  ENAMETOOLONG};

// What the disk holds, as a user would miss it: each entry's kind, mode, stored
// attribute and, for a file, its bytes.
using DiskPicture = std::map<std::string, std::string>;

struct DirectoryCase {
  const char* what;
  std::function<void(TempFolder&)> prepare;
  std::function<dos::Error()> run;
  std::function<void(const DiskPicture& before, const DiskPicture& after)> expectDone;
  // Every name a kill may leave the directory under.
  std::vector<std::string> names;
  // The one step whose failure changes an attribute of a directory that stays: the
  // read-only mode given back after the hidden bit was stored under the new name
  // (the rename is then taken back; a host that refuses that mode a moment after
  // it took it leaves the directory writable). Call::TerminalModes for none.
  Call lentModeGivenBack = Call::TerminalModes;
};

std::string StoredOf(const std::string& path) {
  char value[64];
  ssize_t length = getxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value);
  return length > 0 ? std::string(value, static_cast<std::size_t>(length)) : std::string();
}

DiskPicture PictureOfDisk(const TempFolder& disk) {
  DiskPicture picture;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(disk.Path())) {
    std::string path = entry.path().string();
    struct stat st {};
    lstat(path.c_str(), &st);
    std::string text = std::to_string(st.st_mode) + " " + StoredOf(path);
    if (S_ISREG(st.st_mode)) text += " " + disk.Read(path.substr(disk.Path().size() + 1));
    picture[path.substr(disk.Path().size() + 1)] = text;
  }
  return picture;
}

// The DOS name of the one hidden directory of the root, looked up before any fault
// is armed.
std::string HiddenName;

void LookUpHiddenName() {
  dos::SearchRec rec;
  EXPECT_EQ(dos::FindFirst("C:\\*.*", dos::Directory | dos::Hidden, rec), dos::NoError);
  HiddenName = rec.name;
  dos::ResetSearches();
}

// Whatever it was named, the directory holds its file.
void ExpectHeldUnderOneName(const TempFolder& disk, const std::vector<std::string>& names) {
  int found = 0;
  for (const std::string& name : names) {
    if (!disk.Exists(name)) continue;
    ++found;
    EXPECT_EQ(disk.Read(name + "/inside.txt"), "inside") << name;
  }
  EXPECT_EQ(found, 1);
}

const DirectoryCase Cases[] = {
    {"rename of a directory", [](TempFolder& disk) { disk.MakeFile("util/inside.txt", "inside"); },
     [] { return dos::Rename("C:\\UTIL", "C:\\NEW"); },
     [](const DiskPicture& before, const DiskPicture& after) {
       EXPECT_EQ(after.count("util"), 0u);
       EXPECT_EQ(after.at("new"), before.at("util"));
       EXPECT_EQ(after.at("new/inside.txt"), before.at("util/inside.txt"));
     },
     {"util", "new"}},
    {"rename of a hidden read-only dot directory to a plain name",
     [](TempFolder& disk) {
       disk.MakeFile(".cfg/inside.txt", "inside");
       ASSERT_EQ(chmod(disk.Join(".cfg").c_str(), 0555), 0);
       LookUpHiddenName();
     },
     [] { return dos::Rename("C:\\" + HiddenName, "C:\\CFG"); },
     [](const DiskPicture& before, const DiskPicture& after) {
       EXPECT_EQ(after.count(".cfg"), 0u);
       EXPECT_EQ(after.at("cfg"), std::to_string(S_IFDIR | 0555) + " 0x2");
       EXPECT_EQ(after.at("cfg/inside.txt"), before.at(".cfg/inside.txt"));
     },
     {".cfg", "cfg"},
     Call::Chmod},
    {"make directory", [](TempFolder& disk) { disk.MakeFile("util/inside.txt", "inside"); },
     [] { return dos::MakeDirectory("C:\\UTIL\\NEW"); },
     [](const DiskPicture& before, const DiskPicture& after) {
       DiskPicture expected = before;
       expected.erase("util/new");
       DiskPicture made = after;
       ASSERT_EQ(made.count("util/new"), 1u);
       EXPECT_EQ(std::stoi(made.at("util/new")) & S_IFMT, S_IFDIR);
       made.erase("util/new");
       EXPECT_EQ(made, expected);
     },
     {"util"}},
};

class DosDirectoryFaults : public DosDrive, public ::testing::WithParamInterface<DirectoryCase> {
 protected:
  void TearDown() override {
    // A read-only directory left by a case is made removable again.
    for (const auto& entry : std::filesystem::directory_iterator(disk.Path())) {
      chmod(entry.path().c_str(), 0755);
    }
    DosDrive::TearDown();
  }

  void Reset() {
    host::ClearFaults();
    for (const auto& entry : std::filesystem::directory_iterator(disk.Path())) {
      chmod(entry.path().c_str(), 0755);
      std::filesystem::remove_all(entry.path());
    }
    ResetKernelState();
    ASSERT_TRUE(dos::ConfigureDrives("C=" + disk.Path(), disk.Path()));
    GetParam().prepare(disk);
    before = PictureOfDisk(disk);
  }

  // How often a run that succeeds uses each kind of call.
  std::vector<std::int64_t> CountSteps() {
    Reset();
    host::StartCounting();
    EXPECT_EQ(GetParam().run(), dos::NoError);
    std::vector<std::int64_t> counts;
    for (Call call : SteppedCalls) counts.push_back(host::CallCount(call));
    host::ClearFaults();
    GetParam().expectDone(before, PictureOfDisk(disk));
    return counts;
  }

  DiskPicture before;
};

TEST_P(DosDirectoryFaults, AFailedStepLeavesTheDiskAsItWas) {
  std::vector<std::int64_t> counts = CountSteps();
  int failures = 0;
  for (std::size_t kind = 0; kind < std::size(SteppedCalls); ++kind) {
    for (std::int64_t n = 1; n <= counts[kind]; ++n) {
      for (int err : HostErrors) {
        SCOPED_TRACE("call " + std::to_string(kind) + " use " + std::to_string(n) + " errno " +
                     std::to_string(err));
        Reset();
        host::InjectFault(SteppedCalls[kind], static_cast<int>(n), err);
        dos::Error error = GetParam().run();
        host::ClearFaults();
        if (error == dos::NoError) {
          GetParam().expectDone(before, PictureOfDisk(disk));
        } else if (SteppedCalls[kind] == GetParam().lentModeGivenBack && n == 2) {
          ++failures;
          ExpectHeldUnderOneName(disk, {GetParam().names[0]});
        } else {
          ++failures;
          EXPECT_EQ(PictureOfDisk(disk), before);
        }
      }
    }
  }
  EXPECT_GT(failures, 0);
}

TEST_P(DosDirectoryFaults, AKillAtAnyStepKeepsTheDirectoryWhole) {
  std::vector<std::int64_t> counts = CountSteps();
  for (std::size_t kind = 0; kind < std::size(SteppedCalls); ++kind) {
    for (std::int64_t n = 1; n <= counts[kind]; ++n) {
      SCOPED_TRACE("call " + std::to_string(kind) + " use " + std::to_string(n));
      Reset();
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        host::InjectKill(SteppedCalls[kind], static_cast<int>(n));
        (void)GetParam().run();
        _exit(0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
      ExpectHeldUnderOneName(disk, GetParam().names);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Services, DosDirectoryFaults, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<DirectoryCase>& param) {
                           std::string name;
                           for (const char* c = param.param.what; *c != '\0'; ++c) {
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           }
                           return name;
                         });

}  // namespace
