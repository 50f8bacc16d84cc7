// A folder swapped for a link while the panel shows it: whoever may write in the
// drive's root renames JUNK away and puts a link to a folder outside every drive
// in its place, between the panel's listing (or the selector's choice) and the
// command. Each command then reaches the file the panel showed, in the folder it
// listed, and nothing outside the drives changes.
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

struct Swap {
  const char* what;
  bool startInJunk;               // the panel shows C:\JUNK; else C:\ (which holds A.TXT)
  std::function<void(const std::function<void()>& swap)> script;  // the keys, the swap among them
  std::function<void(const TempFolder& c, const TempFolder& d)> check;  // what the command did
};

void PrintTo(const Swap& swap, std::ostream* out) { *out << swap.what; }

std::string ModeOf(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return "none";
  return std::to_string(st.st_mode & 0777);
}

class SwappedFolderScenario : public KernelScenario, public ::testing::WithParamInterface<Swap> {
 protected:
  void SetUp() override {
    KernelScenario::SetUp();
    folder.MakeFile("a.txt", "a");
    folder.MakeFile("junk/victim.txt", "shown");
    folder.MakeFolder("junk/sub");
    folder.MakeFolder("store");
    outside.MakeFile("victim.txt", "outside");
    outside.MakeFolder("sub");
    ASSERT_EQ(chmod(outside.Join("victim.txt").c_str(), 0644), 0);
  }

  // mv junk junk2; ln -s OUTSIDE junk
  void SwapJunk() const {
    ASSERT_EQ(rename(folder.Join("junk").c_str(), folder.Join("junk2").c_str()), 0);
    ASSERT_EQ(symlink(outside.Path().c_str(), folder.Join("junk").c_str()), 0);
  }

  std::vector<std::string> OutsideNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(outside.Path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempFolder outside;  // on no drive
  TempFolder other;    // D:
};

TEST_P(SwappedFolderScenario, TheCommandReachesTheFolderThePanelShowed) {
  const Swap& c = GetParam();
  ASSERT_TRUE(dos::ConfigureDrives("C=" + folder.Path() + ";D=" + other.Path(),
                                   c.startInJunk ? folder.Join("junk") : folder.Path()));
  c.script([this] { SwapJunk(); });
  for (int k = 0; k < 4; ++k) HeadlessAction([] {});
  Keys("\x1b");
  EXPECT_EQ(RunStandAlone(), 0) << HeadlessStreamText() << Screen();
  EXPECT_TRUE(HeadlessScriptEmpty());
  ASSERT_TRUE(std::filesystem::is_symlink(folder.Join("junk"))) << "the swap came";
  EXPECT_EQ(OutsideNames(), (std::vector<std::string>{"sub", "victim.txt"})) << "nothing made or removed outside";
  EXPECT_EQ(outside.Read("victim.txt"), "outside");
  EXPECT_EQ(ModeOf(outside.Join("victim.txt")), std::to_string(0644));
  std::error_code error;
  EXPECT_TRUE(std::filesystem::is_empty(outside.Join("sub"), error)) << error.message();
  c.check(folder, other);
}

const Swap Swaps[] = {
    {"Delete", true,
     [](const auto& swap) {
       HeadlessAction(swap);
       EraseWithYes();
     },
     [](const TempFolder& c, const TempFolder&) { EXPECT_FALSE(c.Exists("junk2/victim.txt")) << "erased"; }},
    {"Rename", true,
     [](const auto& swap) {
       HeadlessAction(swap);
       RenameTo("NEW.TXT");
     },
     [](const TempFolder& c, const TempFolder&) {
       EXPECT_EQ(c.Read("junk2/new.txt"), "shown");
       EXPECT_FALSE(c.Exists("junk2/victim.txt"));
     }},
    {"MoveToAnotherDrive", true,
     [](const auto& swap) {
       HeadlessAction(swap);
       MoveToTheNextDrive();
     },
     [](const TempFolder& c, const TempFolder& d) {
       EXPECT_EQ(d.Read("victim.txt"), "shown");
       EXPECT_FALSE(c.Exists("junk2/victim.txt"));
     }},
    {"MoveOnTheSameDrive", true,
     [](const auto& swap) {
       // The selector leaves JUNK for C:\ (JUNK, JUNK2, STORE) and chooses STORE;
       // the move then goes back to the panel's directory.
       HeadlessAction(swap);
       Extended(Scan::AltF);
       Keys("m\r");
       Extended(Scan::Left);
       for (int k = 0; k < 3; ++k) Extended(Scan::Down);
       Keys("\r");
     },
     [](const TempFolder& c, const TempFolder&) {
       EXPECT_EQ(c.Read("store/victim.txt"), "shown");
       EXPECT_FALSE(c.Exists("junk2/victim.txt"));
     }},
    {"Attributes", true,
     [](const auto& swap) {
       HeadlessAction(swap);
       MakeReadOnly();
     },
     [](const TempFolder& c, const TempFolder&) {
       EXPECT_EQ(ModeOf(c.Join("junk2/victim.txt")), std::to_string(0444)) << "made read-only";
     }},
    {"CopyDestination", false,
     [](const auto& swap) {
       // New names, C:, JUNK in the selector; the swap comes at the name prompt.
       Extended(Scan::AltC);
       Keys("n\r");
       Extended(Scan::Down);
       Keys("\r");
       HeadlessAction(swap);
       Keys("\r");
     },
     [](const TempFolder& c, const TempFolder&) { EXPECT_EQ(c.Read("junk2/a.txt"), "a"); }},
    {"RenameDirectory", false,
     [](const auto& swap) {
       // JUNK, into it, SUB; the swap comes at the name field.
       Extended(Scan::AltD);
       Keys("r");
       Extended(Scan::Down);
       Extended(Scan::Right);
       Extended(Scan::Down);
       Keys("\r");
       HeadlessAction(swap);
       TypeName("NEWSUB");
     },
     [](const TempFolder& c, const TempFolder&) {
       EXPECT_TRUE(std::filesystem::is_directory(c.Join("junk2/newsub")));
       EXPECT_FALSE(c.Exists("junk2/sub"));
     }},
    {"RenameDirectoryOfThePanelsFolder", true,
     [](const auto& swap) {
       // The selector starts in JUNK, swapped already, and takes SUB.
       HeadlessAction(swap);
       Extended(Scan::AltD);
       Keys("r");
       Extended(Scan::Down);
       Keys("\r");
       TypeName("NEWSUB");
     },
     [](const TempFolder& c, const TempFolder&) {
       EXPECT_TRUE(std::filesystem::is_directory(c.Join("junk2/newsub")));
       EXPECT_FALSE(c.Exists("junk2/sub"));
     }},
};

INSTANTIATE_TEST_SUITE_P(Commands, SwappedFolderScenario, ::testing::ValuesIn(Swaps),
                         [](const ::testing::TestParamInfo<Swap>& param) { return std::string(param.param.what); });

}  // namespace
