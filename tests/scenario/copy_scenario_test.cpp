// Copying through the whole program, stand-alone: Alt+C on the main screen copies
// the marked file to D:, and a disk that fills up in the middle of a copy ends the
// program with the disk write error, named in the exit report, with no partial
// file left on D:.
#include "common/copy_fixture.h"
#include "platform/pc/keys.h"
#include "scenario/kernel_scenario.h"

namespace {

class CopyScenario : public KernelScenario {
 protected:
  void SetUp() override {
    KernelScenario::SetUp();
    ASSERT_TRUE(dos::ConfigureDrives("C=" + folder.Path() + ";D=" + other.Path(), folder.Path()));
    folder.MakeFile("report.txt", PatternBytes(150000, 9));
  }

  // Space on the first entry, Alt+C, keep the names, D: and its root.
  static void CopyTheFirstEntryToD() {
    HeadlessKeys(" ");
    HeadlessExtendedKey(Scan::AltC);
    HeadlessKeys("y");
    HeadlessExtendedKey(Scan::Right);
    HeadlessKeys("\r\x1b");
    for (int i = 0; i < 4; ++i) HeadlessAction([] {});
  }

  TempFolder other;  // D:
};

TEST_F(CopyScenario, AltCCopiesTheMarkedFileAndTheRunEndsWell) {
  CopyTheFirstEntryToD();
  HeadlessKeys("\x1b");
  EXPECT_EQ(RunStandAlone(), 0);
  EXPECT_EQ(other.Read("report.txt"), folder.Read("report.txt"));
}

TEST_F(CopyScenario, ADiskFullInTheMiddleEndsTheProgramWithItsCodeAndNoPartialFile) {
  HostFilePicture before = PictureOf(folder, "report.txt");
  HeadlessAction([] { host::InjectNoSpaceAfter(100000); });
  CopyTheFirstEntryToD();
  EXPECT_EQ(RunStandAlone(), 101);
  host::ClearFaults();
  EXPECT_NE(HeadlessStreamText().find("Disk write error"), std::string::npos) << HeadlessStreamText();
  EXPECT_NE(HeadlessStreamText().find("EXITCODE = 101"), std::string::npos);
  EXPECT_TRUE(NamesIn(other).empty());
  EXPECT_EQ(PictureOf(folder, "report.txt"), before);
}

}  // namespace
