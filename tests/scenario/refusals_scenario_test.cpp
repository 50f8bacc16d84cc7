// Ordinary refusals through the whole program: a name that MS-DOS refuses, typed in
// Rename or as a copy's new name, a marked file that another program erased before the command reached it,
// in each command that handles files one by one, and files the host will not read,
// write or erase (a fifo, a dangling link, a directory of the file's name, an
// immutable file, a folder that refuses erasing). Each shows a box that names the
// file, the command goes on with the next file, and the program keeps running until
// Esc ends it normally. A current directory removed by another program gives way to
// the nearest one left.
#include <linux/fs.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>

#include "kernel_scenario.h"
#include "platform/pc/keys.h"

namespace {

// The screens seen while the program waited for a key, for the case's checks.
std::string& SeenScreens() {
  static std::string seen;
  return seen;
}

std::string ScreenNow() {
  std::string text;
  for (int row = 1; row <= ScreenRows; ++row) text += ScreenRowText(row) + "\n";
  return text;
}

// Looks at the screen at the next few waits, so that a box shown after a poll or two
// of the keyboard is still seen before the key that closes it.
void LookAtTheScreen(int waits = 6) {
  for (int k = 0; k < waits; ++k) HeadlessAction([] { SeenScreens() += ScreenNow(); });
}

void Keys(std::string_view keys) { HeadlessKeys(keys); }
// Looks at the keyboard that find nothing: the keys after them are not typed ahead,
// so that no stop key read between two files, and no look of the viewer while it
// reads a file, takes them.
void Pause() {
  for (int k = 0; k < 4; ++k) HeadlessAction([] {});
}
void Extended(std::uint8_t scan) { HeadlessExtendedKey(scan); }

// The new-name prompt's answer: the field emptied, `name` typed, Enter.
void TypeName(std::string_view name) { Keys(std::string(12, '\b') + std::string(name) + "\r"); }

struct Refusal {
  const char* what;
  const char* erased;    // the host file another program erases before the command; "" none
  std::function<void()> script;  // the keys of the command, with the look at its box
  const char* boxName;   // the name the box shows
  const char* boxText;   // and the refusal's words
  const char* done;      // a host file of C: or D: ("d/NAME") that the work on the next
  const char* doneText;  // file leaves holding this text; "" for none
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.what; }

// C: and D: each hold A.TXT, B.TXT and C.TXT, D:'s older ones.
class TwoDrivesScenario : public KernelScenario {
 protected:
  void SetUp() override {
    KernelScenario::SetUp();
    ASSERT_TRUE(dos::ConfigureDrives("C=" + folder.Path() + ";D=" + other.Path(), folder.Path()));
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
      folder.MakeFile(name, name);
      other.MakeFile(name, std::string("old ") + name);
    }
    SeenScreens().clear();
  }

  static std::string ReadHostFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string HostFile(std::string_view name) const {
    return name.substr(0, 2) == "d/" ? other.Join(name.substr(2)) : folder.Join(name);
  }

  // Runs the program on the keys of `script`, then Esc: it ends normally with every
  // key read, having shown a box naming `boxName` with `boxText`, and left the host
  // file `done` holding `doneText` (none for "").
  void RunExpectingTheBox(const std::function<void()>& script, const char* boxName, const char* boxText,
                          const char* done, const char* doneText) {
    script();
    Pause();
    Keys("\x1b");
    EXPECT_EQ(RunStandAlone(), 0) << HeadlessStreamText() << ScreenNow();
    EXPECT_TRUE(HeadlessScriptEmpty());
    const std::string& seen = SeenScreens();
    EXPECT_NE(seen.find(" Sys-Error "), std::string::npos) << seen;
    EXPECT_NE(seen.find(boxName), std::string::npos) << seen;
    EXPECT_NE(seen.find(boxText), std::string::npos) << seen;
    if (done[0] != '\0') {
      EXPECT_EQ(ReadHostFile(HostFile(done)), doneText) << done;
    }
  }

  TempFolder other;  // D:
};

class RefusalScenario : public TwoDrivesScenario, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusalScenario, ShowsABoxNamingTheFileAndTheProgramGoesOn) {
  const Refusal& c = GetParam();
  std::string erased = c.erased[0] != '\0' ? folder.Join(c.erased) : std::string();
  if (!erased.empty()) {
    // Marks A.TXT and B.TXT first; the erase comes while the program waits.
    Keys("  ");
    HeadlessAction([erased] { std::filesystem::remove(erased); });
  }
  RunExpectingTheBox(c.script, c.boxName, c.boxText, c.done, c.doneText);
}

const Refusal Refusals[] = {
    {"RenameToANameWithABlank", "",
     [] {
       Extended(Scan::AltF); Keys("r"); TypeName("A B.TXT"); LookAtTheScreen(); Keys("k");
     },
     "A B.TXT", "Path not found", "a.txt", "a.txt"},
    {"RenameToAWildcardStar", "",
     [] {
       Extended(Scan::AltF); Keys("r"); TypeName("B*C.TXT"); LookAtTheScreen(); Keys("k");
     },
     "B*C.TXT", "Path not found", "a.txt", "a.txt"},
    {"RenameToAWildcardQuestionMark", "",
     [] {
       Extended(Scan::AltF); Keys("r"); TypeName("B?.TXT"); LookAtTheScreen(); Keys("k");
     },
     "B?.TXT", "Path not found", "a.txt", "a.txt"},
    {"CopyUnderATypedNameWithABlank", "",
     [] {
       Extended(Scan::AltC); Keys("n"); Extended(Scan::Right); Keys("\r\x1b");
       TypeName("A B.TXT"); LookAtTheScreen(); Keys("k");
     },
     "D:\\A B.TXT", "Path not found", "d/a.txt", "old a.txt"},
    {"RenameOfAnErasedFileGoesOnWithTheNext", "a.txt",
     [] {
       Extended(Scan::AltF); Keys("r"); TypeName("NEW.TXT"); LookAtTheScreen(); Keys("k");
       TypeName("RENAMED.TXT");
     },
     "A.TXT", "File not found", "renamed.txt", "b.txt"},
    {"DeleteOfAnErasedFile", "a.txt",
     [] {
       Extended(Scan::Delete); Keys("y"); LookAtTheScreen(); Keys("k"); Keys("n");
     },
     "A.TXT", "Impossible to erase", "b.txt", "b.txt"},
    {"CopyOfAnErasedFileGoesOnWithTheNext", "a.txt",
     [] {
       Extended(Scan::AltC); Keys("y"); Extended(Scan::Right); Keys("\r\x1b");
       LookAtTheScreen(); Keys("k"); Pause();
       // B.TXT is there on D: too: the overwrite warning, and Y.
       Keys("y");
     },
     "A.TXT", "File not found", "d/b.txt", "b.txt"},
    {"MoveOfAnErasedFileToAnotherDrive", "a.txt",
     [] {
       Extended(Scan::AltF); Keys("m"); Extended(Scan::Right); Keys("\r\x1b");
       LookAtTheScreen(); Keys("k"); Pause(); Keys("y");
     },
     "A.TXT", "File not found", "d/b.txt", "b.txt"},
    {"ViewOfAnErasedFileGoesOnWithTheNext", "a.txt",
     [] {
       Extended(Scan::AltM); Keys("t"); LookAtTheScreen(); Keys("k"); Pause(); Keys("\x1b");
     },
     "A.TXT", "File not found", "", ""},
    {"AttributesOfAnErasedFile", "a.txt",
     [] {
       Extended(Scan::AltF); Keys("a"); Keys("y"); Keys("\r"); LookAtTheScreen(); Keys("k");
     },
     "A.TXT", "File not found", "", ""},
    {"CompareOfAnErasedFileGoesOnWithTheNext", "a.txt",
     [] {
       Extended(Scan::AltF); Keys("o"); Extended(Scan::Right); Keys("\r\x1b");
       Keys("\r"); LookAtTheScreen(); Keys("k");
       Keys("\r"); Keys("\r"); Keys("\r");
     },
     "A.TXT", "File not found", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Commands, RefusalScenario, ::testing::ValuesIn(Refusals),
                         [](const ::testing::TestParamInfo<Refusal>& param) { return std::string(param.param.what); });

// On one drive the rename itself finds the file gone, with no look before it.
TEST_F(TwoDrivesScenario, MoveOfAnErasedFileIntoASubdirectoryGoesOnWithTheNext) {
  folder.MakeFolder("sub");
  Keys("  ");
  std::string erased = folder.Join("a.txt");
  HeadlessAction([erased] { std::filesystem::remove(erased); });
  RunExpectingTheBox(
      [] {
        Extended(Scan::AltF); Keys("m"); Keys("\r"); Extended(Scan::Down); Keys("\r");
        LookAtTheScreen(); Keys("k");
      },
      "A.TXT", "File not found", "sub/b.txt", "b.txt");
  EXPECT_FALSE(std::filesystem::exists(folder.Join("sub/a.txt")));
  EXPECT_EQ(ReadHostFile(folder.Join("c.txt")), "c.txt") << "not marked, stays";
}

// The same for entries the host will not read, write or erase. A.TXT and B.TXT are
// marked; `prepare` makes the entry in A.TXT's way before the program starts, and
// `undo` gives back what the test's folders need to be removed.
struct HostRefusal {
  const char* what;
  std::function<void(const TempFolder& c, const TempFolder& d)> prepare;
  std::function<void()> script;
  const char* boxName;
  const char* boxText;
  const char* done;      // a host file the work on B.TXT leaves holding `doneText`
  const char* doneText;
  const char* kept;      // a host file that must still hold `keptText`; "" none
  const char* keptText;
  std::function<void(const TempFolder& c, const TempFolder& d)> undo = {};
};

void PrintTo(const HostRefusal& refusal, std::ostream* out) { *out << refusal.what; }

class HostRefusalScenario : public TwoDrivesScenario, public ::testing::WithParamInterface<HostRefusal> {
 protected:
  void TearDown() override {
    if (GetParam().undo) GetParam().undo(folder, other);
    TwoDrivesScenario::TearDown();
  }
};

void FifoInPlaceOfA(const TempFolder& c, const TempFolder&) {
  std::filesystem::remove(c.Join("a.txt"));
  ASSERT_EQ(mkfifo(c.Join("a.txt").c_str(), 0644), 0);
}

// A.TXT and B.TXT are there on D: too: the overwrite warning of each comes first,
// and Y; the refusal of A.TXT follows its warning.
void CopyBothToD() {
  Extended(Scan::AltC); Keys("y"); Extended(Scan::Right); Keys("\r\x1b");
  Keys("y"); LookAtTheScreen(); Keys("k"); Pause();
  Keys("y");
}

void MoveBothToD() {
  Extended(Scan::AltF); Keys("m"); Extended(Scan::Right); Keys("\r\x1b");
  Keys("y"); LookAtTheScreen(); Keys("k"); Pause();
  Keys("y");
}

const HostRefusal HostRefusals[] = {
    {"CopyOfAFifo", FifoInPlaceOfA, CopyBothToD, "C:\\A.TXT", "File access denied", "d/b.txt", "b.txt", "d/a.txt",
     "old a.txt"},
    {"CopyOfADanglingLink",
     [](const TempFolder& c, const TempFolder&) {
       std::filesystem::remove(c.Join("a.txt"));
       std::filesystem::create_symlink("nowhere", c.Join("a.txt"));
     },
     CopyBothToD, "C:\\A.TXT", "File access denied", "d/b.txt", "b.txt", "d/a.txt", "old a.txt"},
    {"CopyOntoADirectoryOfItsName",
     [](const TempFolder&, const TempFolder& d) {
       std::filesystem::remove(d.Join("a.txt"));
       std::filesystem::create_directory(d.Join("a.txt"));
     },
     [] {
       // A directory of that name is no file to warn about.
       Extended(Scan::AltC); Keys("y"); Extended(Scan::Right); Keys("\r\x1b");
       LookAtTheScreen(); Keys("k"); Pause(); Keys("y");
     },
     "D:\\A.TXT", "File access denied", "d/b.txt", "b.txt", "a.txt", "a.txt"},
    {"CopyOverAnImmutableFile",
     [](const TempFolder&, const TempFolder& d) { ASSERT_TRUE(SetInodeFlags(d.Join("a.txt"), FS_IMMUTABLE_FL, true)); },
     CopyBothToD, "D:\\A.TXT", "File access denied", "d/b.txt", "b.txt", "d/a.txt", "old a.txt",
     [](const TempFolder&, const TempFolder& d) { SetInodeFlags(d.Join("a.txt"), FS_IMMUTABLE_FL, false); }},
    // Each replacement is refused before it is written: a name linked there could
    // never be removed again.
    {"CopyOverFilesOfAFolderThatRefusesErasing",
     [](const TempFolder&, const TempFolder& d) { ASSERT_TRUE(SetInodeFlags(d.Path(), FS_APPEND_FL, true)); },
     [] { CopyBothToD(); LookAtTheScreen(); Keys("k"); },
     "D:\\A.TXT", "File access denied", "d/b.txt", "old b.txt", "d/a.txt", "old a.txt",
     [](const TempFolder&, const TempFolder& d) { SetInodeFlags(d.Path(), FS_APPEND_FL, false); }},
    {"MoveOfAFifoToAnotherDrive", FifoInPlaceOfA, MoveBothToD, "C:\\A.TXT", "File access denied", "d/b.txt", "b.txt",
     "d/a.txt", "old a.txt"},
    {"MoveOnOneDriveOntoADirectoryOfItsName",
     [](const TempFolder& c, const TempFolder&) { std::filesystem::create_directories(c.Join("sub/a.txt")); },
     [] {
       // C: again, and SUB in the selector.
       Extended(Scan::AltF); Keys("m"); Keys("\r"); Extended(Scan::Down); Keys("\r");
       LookAtTheScreen(); Keys("k");
     },
     "C:\\A.TXT", "File access denied", "sub/b.txt", "b.txt", "a.txt", "a.txt"},
    {"MoveFromAFolderThatRefusesErasing",
     [](const TempFolder& c, const TempFolder&) { ASSERT_TRUE(SetInodeFlags(c.Path(), FS_APPEND_FL, true)); },
     [] {
       // Each source stays beside its copy, named in a box.
       Extended(Scan::AltF); Keys("m"); Extended(Scan::Right); Keys("\r\x1b");
       Keys("y"); LookAtTheScreen(); Keys("k"); Pause(); Keys("y"); Keys("k");
     },
     "C:\\A.TXT", "File access denied", "d/b.txt", "b.txt", "a.txt", "a.txt",
     [](const TempFolder& c, const TempFolder&) { SetInodeFlags(c.Path(), FS_APPEND_FL, false); }},
    {"ViewOfAFifo", FifoInPlaceOfA,
     [] { Extended(Scan::AltM); Keys("t"); LookAtTheScreen(); Keys("k"); Pause(); Keys("\x1b"); },
     "A.TXT", "File access denied", "", "", "b.txt", "b.txt"},
    // D:\A.TXT and D:\B.TXT are compared with their own names (Enter twice); A.TXT
    // cannot be read, B.TXT's result box takes Enter, the closing notice too.
    {"CompareOfAFifo", FifoInPlaceOfA,
     [] {
       Extended(Scan::AltF); Keys("o"); Extended(Scan::Right); Keys("\r\x1b");
       Keys("\r"); LookAtTheScreen(); Keys("k");
       Keys("\r"); Keys("\r"); Keys("\r");
     },
     "A.TXT", "File access denied", "", "", "d/a.txt", "old a.txt"},
};

TEST_P(HostRefusalScenario, ShowsABoxNamingTheFileAndTheProgramGoesOn) {
  const HostRefusal& c = GetParam();
  c.prepare(folder, other);
  Keys("  ");
  RunExpectingTheBox(c.script, c.boxName, c.boxText, c.done, c.doneText);
  if (c.kept[0] != '\0') {
    EXPECT_EQ(ReadHostFile(HostFile(c.kept)), c.keptText) << c.kept;
  }
  // Nothing written on the way is left under a hidden name.
  for (const TempFolder* drive : {&folder, &other}) {
    for (const auto& entry : std::filesystem::directory_iterator(drive->Path())) {
      EXPECT_NE(entry.path().filename().string().rfind(".kx-", 0), 0u) << entry.path();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, HostRefusalScenario, ::testing::ValuesIn(HostRefusals),
                         [](const ::testing::TestParamInfo<HostRefusal>& param) {
                           return std::string(param.param.what);
                         });

using RemovedDirectoryScenario = KernelScenario;

// Backspace in a directory that another program removed: the panel shows the nearest
// directory left, and where the drive's own folder went, the drive stays where it
// was and shows no files, as a drive without its disk.
TEST_F(RemovedDirectoryScenario, BackspaceGoesOnWhereTheDirectoryWasRemoved) {
  struct Case {
    const char* removed;  // what another program removes
    const char* root;     // the drive's folder
    const char* shown;    // the panel's directory afterwards
  } cases[] = {
      {"top", "", "C:\\*.*"},
      {"top", "top", "C:\\DEEP\\*.*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root);
    UseHeadlessBackend();
    ResetKernelState();
    folder.MakeFile("top/deep/f.txt", "f");
    ASSERT_TRUE(dos::ConfigureDrives("C=" + folder.Join(c.root), folder.Join("top/deep")));
    HeadlessAction([&] { std::filesystem::remove_all(folder.Join(c.removed)); });
    Keys("\b");
    std::string bottom;
    HeadlessAction([&] { bottom = Trimmed(24); });
    Keys("\x1b");
    EXPECT_EQ(RunStandAlone(), 0) << HeadlessStreamText();
    EXPECT_NE(bottom.find(std::string("in ") + c.shown), std::string::npos) << bottom;
  }
}

}  // namespace
