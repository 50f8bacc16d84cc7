// Copying through the whole program, stand-alone: Alt+C on the main screen copies
// the marked file to D:, and a disk that fills up in the middle of a copy says
// that the drive is full, leaves no partial file on D: and lets the program go on.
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

TEST_F(CopyScenario, ADiskFullInTheMiddleSaysTheDriveIsFullAndTheProgramGoesOn) {
  HostFilePicture before = PictureOf(folder, "report.txt");
  HeadlessAction([] { host::InjectNoSpaceAfter(100000); });
  CopyTheFirstEntryToD();
  std::string notice;
  HeadlessAction([&] { notice = ScreenRowText(13); });
  HeadlessKeys("x\x1b");
  EXPECT_EQ(RunStandAlone(), 0);
  host::ClearFaults();
  EXPECT_NE(notice.find("This drive is full"), std::string::npos) << notice;
  EXPECT_TRUE(NamesIn(other).empty());
  EXPECT_EQ(PictureOf(folder, "report.txt"), before);
}

}  // namespace
