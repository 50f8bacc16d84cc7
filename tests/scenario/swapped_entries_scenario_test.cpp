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

// The outside folder: VICTIM.TXT, mode 0644, holding "outside", and nothing else.
class OutsideFolder {
 public:
  OutsideFolder() {
    folder.MakeFile("victim.txt", "outside");
    chmod(folder.Join("victim.txt").c_str(), 0644);
  }
  void ExpectUntouched() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
      names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"victim.txt"})) << "nothing made or removed outside";
    EXPECT_EQ(folder.Read("victim.txt"), "outside");
    EXPECT_EQ(ModeOf(folder.Join("victim.txt")), std::to_string(0644));
  }
  TempFolder folder;
};

struct Swap {
  const char* what;
  std::function<void(const std::function<void()>& swap)> script;  // the keys, the swap among them
};

void PrintTo(const Swap& swap, std::ostream* out) { *out << swap.what; }

// C: is the folder DRIVE of the fixture's folder, at its root, holding VICTIM.TXT;
// whoever may write beside it renames it to DRIVE2 and links DRIVE to the outside.
// Open fault, disabled until it is mended: a drive's root is reached by its name,
// so each of these commands changes the outside file of the same name.
class SwappedRootScenario : public KernelScenario, public ::testing::WithParamInterface<Swap> {
 protected:
  void SetUp() override {
    KernelScenario::SetUp();
    folder.MakeFile("drive/victim.txt", "shown");
    folder.MakeFolder("d");
  }
  void SwapRoot() const {
    ASSERT_EQ(rename(folder.Join("drive").c_str(), folder.Join("drive2").c_str()), 0);
    ASSERT_EQ(symlink(outside.folder.Path().c_str(), folder.Join("drive").c_str()), 0);
  }
  OutsideFolder outside;
};

TEST_P(SwappedRootScenario, DISABLED_NothingOutsideTheDrivesChanges) {
  ASSERT_TRUE(dos::ConfigureDrives("C=" + folder.Join("drive") + ";D=" + folder.Join("d"), folder.Join("drive")));
  GetParam().script([this] { SwapRoot(); });
  EndOfScript();
  EXPECT_EQ(RunStandAlone(), 0) << HeadlessStreamText() << Screen();
  EXPECT_TRUE(HeadlessScriptEmpty());
  ASSERT_TRUE(std::filesystem::is_symlink(folder.Join("drive"))) << "the swap came";
  outside.ExpectUntouched();
}

const Swap RootSwaps[] = {
    {"Delete", [](const auto& swap) { HeadlessAction(swap); EraseWithYes(); }},
    {"Rename", [](const auto& swap) { HeadlessAction(swap); RenameTo("NEW.TXT"); }},
    {"Attributes", [](const auto& swap) { HeadlessAction(swap); MakeReadOnly(); }},
    {"MoveToAnotherDrive", [](const auto& swap) { HeadlessAction(swap); MoveToTheNextDrive(); }},
};

INSTANTIATE_TEST_SUITE_P(Commands, SwappedRootScenario, ::testing::ValuesIn(RootSwaps),
                         [](const ::testing::TestParamInfo<Swap>& param) { return std::string(param.param.what); });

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
