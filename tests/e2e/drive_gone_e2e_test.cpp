// A drive that goes away under the loader: the ssh server of an sshfs drive killed,
// or the FUSE daemon of an sshfs or bindfs drive killed, in the middle of a copy to
// the drive, under listings, and in the middle of the viewer's count of lines.
// The copy, the count and a change into a directory end the program with "Drive
// not ready", the panel's listing shows no file; the terminal comes back, the source is intact, nothing of the copy has
// a name on the drive, and once the drive is back the next copy leaves exactly the
// file and nothing else.
#include <fstream>
#include <sstream>

#include "drive_journey.h"
#include "support/terminal_checks.h"

namespace {

struct Loss {
  DriveKind kind;
  bool server;  // the ssh server killed, else the FUSE daemon
  const char* name;
};

class DriveGoneJourney : public DriveJourney, public ::testing::WithParamInterface<Loss> {
 protected:
  DriveGoneJourney() : DriveJourney(GetParam().kind) {}

  // The drive stops answering: what calls it waits.
  void Freeze() { ASSERT_TRUE(drive.Freeze(GetParam().server)); }
  // Then it is gone, and the calls waiting on it fail.
  void Cut() { ASSERT_TRUE(GetParam().server ? drive.StopServer() : drive.KillDaemon()); }
  void GoAway() {
    Freeze();
    Cut();
  }
  void ComeBack() { ASSERT_TRUE(GetParam().server ? drive.StartServer() : drive.Remount()); }

  // The program ended with the fatal error of a drive that stopped answering (or
  // normally, when not `halted`), and the terminal is the user's again.
  void ExpectHaltedOnTheDrive(bool halted = true) {
    ExpectTerminalGivenBack(*session, halted ? "KX HALTED" : "KX is not Dos");
    std::string ended = halted ? "kx ended with 152" : "kx ended with 0";
    EXPECT_NE(session->Screen().find(ended), std::string::npos) << session->Screen();
    if (halted) {
      EXPECT_NE(session->Screen().find("Drive not ready"), std::string::npos) << session->Screen();
    }
  }

  // The hidden name a copy writes under in the store, and its size so far.
  std::int64_t CopyInProgress() {
    for (const std::string& name : Names()) {
      if (name.rfind(".kx-copy-", 0) != 0) continue;
      struct stat st {};
      if (stat(drive.Store().Join(name).c_str(), &st) == 0) return st.st_size;
    }
    return -1;
  }

  // The bytes the kernel has read so far (its /proc io count).
  std::int64_t KernelReadBytes() {
    std::ifstream io("/proc/" + std::to_string(kernel) + "/io");
    std::string key;
    std::int64_t value = -1;
    while (io >> key >> value) {
      if (key == "rchar:") return value;
    }
    return -1;
  }

  int kernel = -1;  // the kernel's process
};

// Blocks of 1 MiB that each differ, so that a block written twice or skipped shows.
std::string BigBytes(int mebibytes) {
  std::string block = PatternBytes(1 << 20, 7);
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(mebibytes) << 20);
  for (int k = 0; k < mebibytes; ++k) {
    block[0] = static_cast<char>(k);
    block[1] = static_cast<char>(k >> 8);
    bytes += block;
  }
  return bytes;
}

// After kx: its exit status, then the terminal's modes.
const std::string ExitAndModes = "echo kx ended with $?; stty -a";

constexpr int BigMebibytes = 128;
constexpr std::int64_t UnderWay = 4 << 20;  // bytes of a copy or a count under way

TEST_P(DriveGoneJourney, ACopyToTheDriveCutOffHaltsAndLeavesNothingWithAName) {
  std::string bytes = BigBytes(BigMebibytes);
  c.MakeFile("big.bin", bytes);
  Start("BIG", ExitAndModes, true);
  Step({"M-c"}, "Keep original names");
  Keys({"y"});
  ChooseDestination('D', 0);
  ASSERT_TRUE(Eventually([&] { return CopyInProgress() >= UnderWay; })) << session->Screen();
  Freeze();
  ASSERT_LT(CopyInProgress(), static_cast<std::int64_t>(bytes.size())) << "the copy is under way";
  Cut();
  ExpectHaltedOnTheDrive();
  EXPECT_EQ(c.Read("big.bin"), bytes) << "the source is intact";
  EXPECT_FALSE(drive.Store().Exists("big.bin")) << "no partial copy under the name";

  // Back again, the same copy: the file alone, whole, and nothing the cut-off one left.
  ComeBack();
  Start("BIG", "", true);
  Step({"M-c"}, "Keep original names");
  Keys({"y"});
  ChooseDestination('D', 0);
  EXPECT_TRUE(Eventually([&] { return Names() == std::vector<std::string>{"big.bin"}; }))
      << testing::PrintToString(Names());
  Quit();
  EXPECT_EQ(drive.Store().Read("big.bin"), bytes);
}

// The drive gone while the selector shows it, and a directory it never listed
// before entered. Without its daemon a FUSE drive refuses the change of directory,
// which ends the program. sshfs without its server lists that directory as
// empty: it is entered and shows no file, and its files once the server is back.
TEST_P(DriveGoneJourney, EnteringADirectoryOfTheDriveGone) {
  drive.Store().MakeFile("inner/alpha.txt", "a");
  drive.Store().MakeFile("top.txt", "t");
  Start("TOP", ExitAndModes);
  Step({"Tab"}, "Select a directory");
  See("INNER");
  GoAway();
  Keys({"Down", "Enter"});
  if (GetParam().server) {
    See("D:\\INNER\\*.*");
    See("*** NO FILE ***");
    ComeBack();
    Menu("M-s", "Date/Size", "s");
    See("Select sort-type");
    Step({"Enter"}, "ALPHA    TXT");
    Keys({"Escape"});
  }
  ExpectHaltedOnTheDrive(!GetParam().server);
  EXPECT_EQ(drive.Store().Read("inner/alpha.txt"), "a");
}

// The panel read again while a FUSE drive's daemon is gone shows no file, and the
// files again once a new daemon serves the drive. (sshfs without its server still
// answers a listing it made from its cache.)
class FuseDaemonGone : public DriveGoneJourney {};

TEST_P(FuseDaemonGone, ThePanelReadAgainShowsNoFileUntilTheDriveIsBack) {
  drive.Store().MakeFile("alpha.txt", "a");
  drive.Store().MakeFile("beta.txt", "b");
  Start("BETA");
  GoAway();
  // A new sort order reads the directory again.
  Menu("M-s", "Date/Size", "s");
  See("Select sort-type");
  Step({"Enter"}, "*** NO FILE ***");
  EXPECT_EQ(session->Screen().find("ALPHA"), std::string::npos) << session->Screen();
  ComeBack();
  Menu("M-s", "Date/Size", "s");
  See("Select sort-type");
  Step({"Enter"}, "ALPHA    TXT");
  See("BETA     TXT");
  Quit();
  EXPECT_EQ(drive.Store().Read("alpha.txt"), "a");
}

TEST_P(DriveGoneJourney, TheViewersCountCutOffHaltsTheProgram) {
  // Big enough that a fast drive is still counting when it is seen to be.
  std::string chunk;
  for (int n = 0; chunk.size() < (std::size_t{1} << 20); ++n) chunk += "line " + std::to_string(n) + " of many\r\n";
  std::string text;
  for (int k = 0; k < 256; ++k) text += chunk;
  drive.Store().MakeFile("long.txt", text);
  Start("LONG", ExitAndModes);
  kernel = FindProcess(*session, "vedudeva");
  std::int64_t before = KernelReadBytes();
  ASSERT_GE(before, 0);
  Step({"M-m"}, "ext Viewer");
  session->Type("t");
  ASSERT_TRUE(Eventually([&] { return KernelReadBytes() - before >= UnderWay; })) << session->Screen();
  Freeze();
  ASSERT_LT(KernelReadBytes() - before, static_cast<std::int64_t>(text.size())) << "the count is under way";
  Cut();
  ExpectHaltedOnTheDrive();
  EXPECT_EQ(drive.Store().Read("long.txt"), text);
}

INSTANTIATE_TEST_SUITE_P(Losses, DriveGoneJourney,
                         ::testing::Values(Loss{DriveKind::Sshfs, true, "SshServerKilled"},
                                           Loss{DriveKind::Sshfs, false, "SshfsDaemonKilled"},
                                           Loss{DriveKind::Bindfs, false, "BindfsDaemonKilled"}),
                         [](const auto& param) { return std::string(param.param.name); });

INSTANTIATE_TEST_SUITE_P(Losses, FuseDaemonGone,
                         ::testing::Values(Loss{DriveKind::Sshfs, false, "SshfsDaemonKilled"},
                                           Loss{DriveKind::Bindfs, false, "BindfsDaemonKilled"}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
