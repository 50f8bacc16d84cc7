// Every command under the loader on every kind of drive of the matrix: the file
// commands (copy and move on the drive and to C:, rename, delete), attributes,
// compare and the viewer, the directory commands with the tree view and the tree
// deletion; and on a read-only mount, what may be done and what is refused.
// Results are checked where the files really are.
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstdlib>

#include "drive_journey.h"

namespace {

class DriveMatrixJourney : public DriveJourney, public ::testing::WithParamInterface<DriveKind> {
 protected:
  DriveMatrixJourney() : DriveJourney(GetParam()) {}
};

std::int64_t ModifiedSeconds(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_mtime) : -1;
}

TEST_P(DriveMatrixJourney, CopyMoveRenameAndDelete) {
  TempFolder& d = drive.Store();
  std::string alpha = PatternBytes(200000, 1);
  d.MakeFile("alpha.bin", alpha);
  d.SetModified("alpha.bin", 1700000000);
  d.MakeFile("beta.txt", "beta\n");
  d.MakeFile("delta.txt", "delta\n");
  d.MakeFile("gamma.txt", "gamma\n");
  d.MakeFolder("sub");
  Start("GAMMA");

  // ALPHA.BIN (under the cursor) copied on the drive, into D:\SUB.
  Step({"M-c"}, "Keep original names");
  Keys({"y"});
  ChooseDestination('D', 1);
  EXPECT_TRUE(Eventually([&] { return Holds("sub/alpha.bin", alpha); }));
  EXPECT_EQ(ModifiedSeconds(d.Join("sub/alpha.bin")), 1700000000);
  EXPECT_EQ(Holds("alpha.bin", alpha), true);

  // BETA.TXT copied to the other drive.
  See("D:\\*.*");
  Step({"Right", "M-c"}, "Keep original names");
  Keys({"y"});
  ChooseDestination('C', 0);
  EXPECT_TRUE(Eventually([&] { return c.Exists("beta.txt") && c.Read("beta.txt") == "beta\n"; }));

  // GAMMA.TXT (the fourth entry) moved on the drive: a rename into D:\SUB.
  See("D:\\*.*");
  Keys({"Right", "Right", "Right"});
  Menu("M-f", "Move", "m");
  ChooseDestination('D', 1);
  EXPECT_TRUE(Eventually([&] { return Holds("sub/gamma.txt", "gamma\n") && !d.Exists("gamma.txt"); }));

  // DELTA.TXT (now the third) moved to the other drive.
  See("D:\\*.*");
  Keys({"Right", "Right"});
  Menu("M-f", "Move", "m");
  ChooseDestination('C', 0);
  EXPECT_TRUE(Eventually([&] { return c.Exists("delta.txt") && !d.Exists("delta.txt"); }));
  EXPECT_EQ(c.Read("delta.txt"), "delta\n");

  // ALPHA.BIN renamed, then erased under its new name.
  See("D:\\*.*");
  Menu("M-f", "Rename", "r");
  See("Type in new name for :");
  Retype("omega.bin");
  See("OMEGA");
  EXPECT_TRUE(Eventually([&] { return Holds("omega.bin", alpha) && !d.Exists("alpha.bin"); }));
  Keys({"Right", "DC"});  // OMEGA.BIN, after BETA.TXT
  See("Erase file :");
  Keys({"y"});
  EXPECT_TRUE(Eventually([&] { return !d.Exists("omega.bin"); }));
  Quit();
  EXPECT_EQ(Names(), (std::vector<std::string>{"beta.txt", "sub"}));
  EXPECT_EQ(Names("sub"), (std::vector<std::string>{"alpha.bin", "gamma.txt"}));
}

TEST_P(DriveMatrixJourney, AttributesViewerAndCompare) {
  TempFolder& d = drive.Store();
  for (TempFolder* place : {&d, &c}) {
    place->MakeFile("same.dat", std::string(20480, 's'));
    place->MakeFile("notes.txt", Notes());
  }
  d.MakeFile("diff.dat", std::string(10240, 'd'));
  c.MakeFile("diff.dat", std::string(10239, 'd') + "x");
  Start("SAME");

  // Read-only and hidden set on NOTES.TXT, the second entry.
  Keys({"Right"});
  Menu("M-f", "Modify Attributes", "a");
  See("File : NOTES.TXT :");
  Keys({"Right", "Space", "Right", "Space"});
  See("A         R         H         .");
  Keys({"Enter"});
  std::string path = d.Join("notes.txt");
  EXPECT_TRUE(Eventually([&] {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
  })) << "read-only is the write bits, on every drive";
  if (drive.KeepsUserAttributes()) {
    See("NOTES    TXT  ARH.");
    char value[32] = {};
    ssize_t n = getxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value - 1);
    ASSERT_GT(n, 2) << "hidden is stored";
    EXPECT_NE(std::strtoul(value + 2, nullptr, 16) & 0x02, 0u) << value;
  } else {
    // A drive without extended attributes says so, and the panel shows the truth.
    See("This drive cannot keep");
    EXPECT_TRUE(session->WaitFor("the attributes : H ")) << session->Screen();
    EXPECT_TRUE(session->WaitFor("NOTES.TXT")) << session->Screen();
    Keys({"x"});
    See("NOTES    TXT  AR..");
  }

  // The viewer on NOTES.TXT.
  See("D:\\*.*");
  Keys({"Right"});
  Step({"M-m"}, "ext Viewer");
  session->Type("t");
  See("BUFFER:    40 <- lines ->     40:TOTAL");
  // The status row comes first: the lines below it may still be on their way.
  EXPECT_TRUE(Eventually([&] { return session->Row(2).rfind("line 01 of the notes", 0) == 0; }))
      << session->Screen();
  Step({"PageDown"}, "  1::40 (EOF)");
  EXPECT_TRUE(Eventually([&] { return session->Row(24).rfind("line 40 of the notes", 0) == 0; }))
      << session->Screen();
  Keys({"Escape"});

  // Compared with C:\, only the differing DIFF.DAT stays marked.
  See("D:\\*.*");
  session->Type("-");
  Menu("M-f", "Compare", "o");
  ChooseDestination('C', 0);
  See(" Compare with... ");
  Step({"F2"}, "Files are DIFFERENT");
  Step({"Enter"}, "Files are EQUAL");
  Keys({"Enter", "Enter"});
  See("Only files which successfully passed");
  Step({"Enter"}, "Selected :       10 Ko");
  Quit();
  EXPECT_EQ(d.Read("notes.txt"), Notes());
}

TEST_P(DriveMatrixJourney, DirectoriesTheTreeAndItsDeletion) {
  TempFolder& d = drive.Store();
  d.MakeFile("doomed/a.txt", "a");
  d.MakeFile("doomed/sub/b.txt", "b");
  d.MakeFile("keep/k.txt", "k");
  d.MakeFile("marker.txt", "m");
  Start("MARKER");

  Menu("M-d", "New directory", "n");
  See("Name of the new directory");
  session->Type("fresh");
  Keys({"Enter"});
  EXPECT_TRUE(Eventually([&] { return IsDirectory("fresh"); }));

  // The selector lists "\", DOOMED, FRESH, KEEP.
  See("D:\\*.*");
  Menu("M-d", "Rename a directory", "r");
  See("Select a directory");
  Keys({"Down", "Down", "Enter"});
  See("New name :");
  See("FRESH");
  Retype("ripe");
  EXPECT_TRUE(Eventually([&] { return IsDirectory("ripe") && !IsDirectory("fresh"); }));

  // "\", DOOMED, KEEP, RIPE.
  See("D:\\*.*");
  Menu("M-d", "Delete a directory", "d");
  See("Select a directory");
  Keys({"Down", "Down", "Down", "Enter"});
  See("Delete this directory : ?");
  See("D:\\RIPE");
  Keys({"y"});
  EXPECT_TRUE(Eventually([&] { return !IsDirectory("ripe"); }));

  See("D:\\*.*");
  Menu("M-d", "View tree", "v");
  See("Press any Key");
  EXPECT_EQ(session->Row(2).rfind("D:", 0), 0u) << session->Screen();
  EXPECT_EQ(session->Row(4).rfind(" \u251C" "DOOMED\u2510", 0), 0u) << session->Screen();
  EXPECT_EQ(session->Row(5).rfind(" \u2502      \u2514" "SUB", 0), 0u) << session->Screen();
  EXPECT_EQ(session->Row(6).rfind(" \u2514" "KEEP", 0), 0u) << session->Screen();
  Step({"x"}, "MARKER");

  Menu("M-d", "Delete a Tree", "t");
  See("KEEP");
  Keys({"Down", "Enter"});
  See("WATCH-OUT !");
  See("D:\\DOOMED");
  Step({"y"}, "----- WARNING! -----");
  Keys({"y"});
  EXPECT_TRUE(Eventually([&] { return !d.Exists("doomed"); }));
  Quit();
  EXPECT_EQ(Names(), (std::vector<std::string>{"keep", "marker.txt"}));
  EXPECT_EQ(d.Read("keep/k.txt"), "k");
}

INSTANTIATE_TEST_SUITE_P(Writable, DriveMatrixJourney,
                         ::testing::Values(DriveKind::Tmpfs, DriveKind::Ext4, DriveKind::Xfs,
                                           DriveKind::Btrfs, DriveKind::Bindfs, DriveKind::Sshfs),
                         [](const auto& param) { return DriveKindName(param.param); });

class ReadOnlyDriveJourney : public DriveJourney {
 protected:
  ReadOnlyDriveJourney() : DriveJourney(DriveKind::ReadOnlyBind) {}
  // `keys` lead to the write test of D:, which refuses.
  void Refused(const std::vector<std::string>& keys, bool choosesDrive = false) {
    See("D:\\*.*");
    Keys(keys);
    if (choosesDrive) {
      See(" Select a drive ");
      Keys({"Enter"});
    }
    See("This drive is write-protected");
    Dismiss("This drive is write-protected");
  }
};

TEST_F(ReadOnlyDriveJourney, ReadsCopiesOutAndRefusesEveryChange) {
  TempFolder& d = drive.Store();
  std::string alpha = PatternBytes(100000, 2);
  d.MakeFile("alpha.bin", alpha);
  d.MakeFile("notes.txt", Notes());
  d.MakeFile("sub/inner.txt", "inner");
  c.MakeFile("notes.txt", Notes());
  Start("NOTES");

  // Copied out to C:.
  Step({"M-c"}, "Keep original names");
  Keys({"y"});
  ChooseDestination('C', 0);
  EXPECT_TRUE(Eventually([&] { return c.Exists("alpha.bin") && c.Read("alpha.bin") == alpha; }));

  // Every change of D: is refused by the write test.
  Refused({"M-c", "y"}, true);                        // a copy onto D:
  Refused({"M-f", "m"}, true);                        // a move, which erases on D:
  Refused({"DC"});                                    // delete
  Refused({"M-f", "r"});                              // rename
  Refused({"M-f", "a"});                              // attributes
  Refused({"M-d", "n"});                              // make directory
  Refused({"M-d", "t"});                              // tree deletion

  // Compare and the viewer read it.
  See("D:\\*.*");
  Keys({"Right"});
  Menu("M-f", "Compare", "o");
  ChooseDestination('C', 0);
  See(" Compare with... ");
  Step({"F2"}, "Files are EQUAL");
  Step({"Enter"}, "Only files which successfully passed");
  Keys({"Enter"});
  See("D:\\*.*");
  Keys({"Right"});
  Step({"M-m"}, "ext Viewer");
  session->Type("t");
  See("BUFFER:    40 <- lines ->     40:TOTAL");
  Keys({"Escape"});
  See("D:\\*.*");
  Menu("M-d", "View tree", "v");
  See("Press any Key");
  EXPECT_EQ(session->Row(4).rfind(" \u2514" "SUB", 0), 0u) << session->Screen();
  Step({"x"}, "NOTES");
  Quit();
  EXPECT_EQ(Names(), (std::vector<std::string>{"alpha.bin", "notes.txt", "sub"}));
  EXPECT_EQ(d.Read("alpha.bin"), alpha);
  EXPECT_EQ(d.Read("sub/inner.txt"), "inner");
}

}  // namespace
