// Entries swapped behind the panel's back by whoever may write where they stand:
// the drive's root folder renamed away and a link to a folder outside every drive
// put under its name, or a file shown in the panel replaced by a link to a file
// outside, between the listing and the command. Nothing outside the drives may
// change, and the program goes on.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "command_keys.h"
#include "kernel_scenario.h"
#include "platform/pc/keys.h"

namespace {

using namespace command_keys;

// The last steps: whatever the command still shows settles, and Esc quits.
void EndOfScript() {
  for (int k = 0; k < 4; ++k) HeadlessAction([] {});
  Keys("\x1b");
}

bool ScreenShows(std::string_view text) {
  for (int row = 1; row <= ScreenRows; ++row) {
    if (ScreenRowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

std::string ModeOf(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return "none";
  return std::to_string(st.st_mode & 0777);
}

// The outside folder: VICTIM.TXT, mode 0644, holding "outside", and nothing else
// but the folders made by AlsoFolder.
class OutsideFolder {
 public:
  OutsideFolder() {
    folder.MakeFile("victim.txt", "outside");
    chmod(folder.Join("victim.txt").c_str(), 0644);
  }
  void AlsoFolder(const std::string& name) {
    folder.MakeFolder(name);
    names.push_back(name);
    std::sort(names.begin(), names.end());
  }
  void ExpectUntouched() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
      found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, names) << "nothing made, removed or renamed outside";
    EXPECT_EQ(folder.Read("victim.txt"), "outside");
    EXPECT_EQ(ModeOf(folder.Join("victim.txt")), std::to_string(0644));
  }
  TempFolder folder;
  std::vector<std::string> names{"victim.txt"};
};

struct Swap {
  const char* what;
  std::function<void(const std::function<void()>& swap)> script;  // the keys, the swap among them
};

void PrintTo(const Swap& swap, std::ostream* out) { *out << swap.what; }

// C: is the folder DRIVE of the fixture's folder, at its root, holding VICTIM.TXT
// and SUB, and D: the empty folder D; whoever may write beside them renames one
// (DRIVE, or D for a copy there) with a 2 added and links its name to the outside,
// which holds the same names as C:. The swapped root reads as a drive
// without its disk: refused in a box, or the end of the program with "Drive not
// ready" where a command goes back to it, never a change to the outside.
struct RootSwap {
  const char* what;
  int exitCode;
  std::function<void(const std::function<void()>& swap)> script;
  const char* swapped = "drive";
};

void PrintTo(const RootSwap& swap, std::ostream* out) { *out << swap.what; }

class SwappedRootScenario : public KernelScenario, public ::testing::WithParamInterface<RootSwap> {
 protected:
  void SetUp() override {
    KernelScenario::SetUp();
    folder.MakeFile("drive/victim.txt", "shown");
    folder.MakeFolder("drive/sub");
    folder.MakeFolder("d");
    outside.AlsoFolder("sub");
  }
  void SwapRoot(const std::string& name) const {
    ASSERT_EQ(rename(folder.Join(name).c_str(), folder.Join(name + "2").c_str()), 0);
    ASSERT_EQ(symlink(outside.folder.Path().c_str(), folder.Join(name).c_str()), 0);
  }
  OutsideFolder outside;
};

TEST_P(SwappedRootScenario, NothingOutsideTheDrivesChanges) {
  ASSERT_TRUE(dos::ConfigureDrives("C=" + folder.Join("drive") + ";D=" + folder.Join("d"), folder.Join("drive")));
  GetParam().script([this] { SwapRoot(GetParam().swapped); });
  HeadlessAction([] {
    if (ScreenShows(" Sys-")) Keys("\x1b");  // the refusal's box
    EndOfScript();
  });
  EXPECT_EQ(RunStandAlone(), GetParam().exitCode) << HeadlessStreamText() << Screen();
  if (GetParam().exitCode == 0) {
    EXPECT_TRUE(HeadlessScriptEmpty());
  }
  ASSERT_TRUE(std::filesystem::is_symlink(folder.Join(GetParam().swapped))) << "the swap came";
  outside.ExpectUntouched();
}

// The directory commands take SUB, the first entry of the selector at C:\.
void ChooseSub() {
  Extended(Scan::Down);
  Keys("\r");
}

// Most swaps come before the command, some at its own question, after the drive's
// write test passed.
const RootSwap RootSwaps[] = {
    {"Delete", 0, [](const auto& swap) { HeadlessAction(swap); EraseWithYes(); }},
    {"DeleteAtItsQuestion", 0,
     [](const auto& swap) {
       Extended(Scan::Delete);
       HeadlessAction(swap);
       Keys("y");
     }},
    {"Rename", 0, [](const auto& swap) { HeadlessAction(swap); RenameTo("NEW.TXT"); }},
    // A rename refused by a drive not ready ends the program, as for a disk taken out.
    {"RenameAtItsField", 152,
     [](const auto& swap) {
       Extended(Scan::AltF);
       Keys("r");
       HeadlessAction(swap);
       TypeName("NEW.TXT");
     }},
    {"Attributes", 0, [](const auto& swap) { HeadlessAction(swap); MakeReadOnly(); }},
    // The move goes back to C:\ from the drive selector, and cannot.
    {"MoveToAnotherDrive", 152, [](const auto& swap) { HeadlessAction(swap); MoveToTheNextDrive(); }},
    {"MakeDirectoryAtItsField", 0,
     [](const auto& swap) {
       Extended(Scan::AltD);
       Keys("n");
       HeadlessAction(swap);
       TypeName("VICTIM");
     }},
    {"RenameDirectoryAtItsField", 0,
     [](const auto& swap) {
       Extended(Scan::AltD);
       Keys("r");
       ChooseSub();
       HeadlessAction(swap);
       TypeName("NEWSUB");
     }},
    // As the rename: a copy whose create finds the drive not ready ends the program.
    {"CopyToTheRootAtItsNameField", 152,
     [](const auto& swap) {
       Extended(Scan::AltC);
       Keys("n");
       Extended(Scan::Right);
       Keys("\r\x1b");
       HeadlessAction(swap);
       TypeName("OTHER.TXT");
     },
     "d"},
    {"DeleteDirectoryAtItsQuestion", 0,
     [](const auto& swap) {
       Extended(Scan::AltD);
       Keys("d");
       ChooseSub();
       HeadlessAction(swap);
       Keys("y");
     }},
};

INSTANTIATE_TEST_SUITE_P(Commands, SwappedRootScenario, ::testing::ValuesIn(RootSwaps),
                         [](const ::testing::TestParamInfo<RootSwap>& param) { return std::string(param.param.what); });

// C: holds A.TXT ("new") and D: holds A.TXT ("old"); whoever may write in D:
// replaces D:\A.TXT with a link to the outside file while the overwrite warning
// waits for its Y.
class SwappedFileScenario : public KernelScenario, public ::testing::WithParamInterface<Swap> {
 protected:
  void SetUp() override {
    KernelScenario::SetUp();
    folder.MakeFile("c/a.txt", "new");
    folder.MakeFile("d/a.txt", "old");
  }
  void SwapFile() const {
    ASSERT_EQ(rename(folder.Join("d/a.txt").c_str(), folder.Join("d/a2.txt").c_str()), 0);
    ASSERT_EQ(symlink(outside.folder.Join("victim.txt").c_str(), folder.Join("d/a.txt").c_str()), 0);
  }
  OutsideFolder outside;
};

TEST_P(SwappedFileScenario, NothingOutsideTheDrivesChanges) {
  ASSERT_TRUE(dos::ConfigureDrives("C=" + folder.Join("c") + ";D=" + folder.Join("d"), folder.Join("c")));
  GetParam().script([this] { SwapFile(); });  // the script ends itself
  EXPECT_EQ(RunStandAlone(), 0) << HeadlessStreamText() << Screen();
  EXPECT_TRUE(HeadlessScriptEmpty());
  ASSERT_TRUE(std::filesystem::is_symlink(folder.Join("d/a.txt")) || folder.Exists("d/a.txt")) << "the swap came";
  outside.ExpectUntouched();
  EXPECT_EQ(folder.Read("d/a2.txt"), "old");
}

// Runs `then` once the screen shows `text`: looked at again at each wait of the
// program (nothing else is left in the script meanwhile), a bounded number of times.
void WhenShown(std::string text, std::function<void()> then, int looks = 200) {
  HeadlessAction([text = std::move(text), then = std::move(then), looks]() mutable {
    if (ScreenShows(text)) {
      then();
    } else if (looks > 0) {
      WhenShown(std::move(text), std::move(then), looks - 1);
    } else {
      ADD_FAILURE() << "never shown: " << text;
      EndOfScript();
    }
  });
}

// The swap comes just before the first host call of its kind after the Y to the
// overwrite warning of a copy or move to D:\.
Swap FileSwapAt(const char* what, bool move, host::Call call) {
  return {what, [=](const auto& swap) {
            Keys(" ");
            Extended(move ? Scan::AltF : Scan::AltC);
            Keys(move ? "m" : "y");
            Extended(Scan::Right);
            Keys("\r\x1b");
            WhenShown("OVERWRITE", [=] {
              host::InjectAction(call, 1, swap);
              Keys("y");
              EndOfScript();
            });
          }};
}

const Swap FileSwaps[] = {
    FileSwapAt("CopyOverBeforeTheCreate", false, host::Call::Open),
    FileSwapAt("CopyOverBeforeTheRename", false, host::Call::Rename),
    FileSwapAt("MoveOverBeforeTheCreate", true, host::Call::Open),
    FileSwapAt("MoveOverBeforeTheRename", true, host::Call::Rename),
};

INSTANTIATE_TEST_SUITE_P(Commands, SwappedFileScenario, ::testing::ValuesIn(FileSwaps),
                         [](const ::testing::TestParamInfo<Swap>& param) { return std::string(param.param.what); });

}  // namespace
