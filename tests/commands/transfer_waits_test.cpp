// Copy and move return to the panel as soon as their last file is done: the keys
// they look at between files and throw away at the end are looked at without the
// idle wait for the clock's next second.
#include "commands/copy_files.h"
#include "commands/move_files.h"
#include "commands/transfer_fixture.h"

namespace {

int IdleWaits() {
  int waits = 0;
  for (const HeadlessEvent& event : HeadlessEvents()) waits += event.kind == HeadlessEvent::IdleWait ? 1 : 0;
  return waits;
}

using TransferWaits = TransferTest;

TEST_F(TransferWaits, CopyAndMoveOfTwoFilesWaitForNothingAfterTheirLastFile) {
  struct Case {
    const char* what;
    void (*command)();
    const char* answers;  // keep the names (copy only), then the drive choice
    int rights;           // Right presses to D:
  } cases[] = {{"copy", CopyFiles, "y", 1}, {"move", MoveFiles, "", 1}};
  for (const Case& c : cases) {
    source.MakeFile("one.txt", "1");
    source.MakeFile("two.txt", "2");
    ShowPanel();
    Mark("ONE.TXT");
    Mark("TWO.TXT");
    HeadlessKeys(c.answers);
    ChooseDriveAndShownDirectory(c.rights);
    // The looks between and after the files, each finding no key.
    for (int i = 0; i < 6; ++i) HeadlessAction([] {});
    HeadlessClearEvents();
    try {
      c.command();
    } catch (const HeadlessScriptEnded&) {
      ADD_FAILURE() << c.what << ": the keys ran out";
    }
    EXPECT_EQ(IdleWaits(), 0) << c.what;
    EXPECT_TRUE(target.Exists("one.txt") && target.Exists("two.txt")) << c.what;
    std::remove(target.Join("one.txt").c_str());
    std::remove(target.Join("two.txt").c_str());
    std::remove(source.Join("one.txt").c_str());
    std::remove(source.Join("two.txt").c_str());
    while (!HeadlessScriptEmpty()) (void)KeyPressed();  // the looks left over
  }
}

}  // namespace
