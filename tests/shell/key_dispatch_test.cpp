// Which key does what on the main screen, and when a key's condition keeps it quiet.
#include "shell/key_dispatch.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "panel/cursor_movement.h"
#include "panel/panel_state.h"
#include "panel/selection.h"
#include "platform/dos.h"
#include "platform/dos_drives.h"
#include "platform/headless.h"
#include "shell/command_slots.h"
#include "core/shell_state.h"
#include "support/temp_folder.h"
#include "shell/kernel_state.h"

namespace {

using Action = void (*)();

struct World {
  std::uint16_t files;
  bool underLoader;
  bool driveReadable;
};

struct DispatchCase {
  bool extended;
  std::uint8_t code;
  Action expected;  // null: the key does nothing
};

class KeyDispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetKernelState();
    drive.MakeFolder("ROOT");
    ASSERT_TRUE(dos::ConfigureDrives("C=" + drive.Join("ROOT"), drive.Join("ROOT")));
  }
  void TearDown() override {
    FileCount = 0;
    LaunchedByLoader = false;
  }
  void Enter(const World& world) {
    FileCount = world.files;
    LaunchedByLoader = world.underLoader;
    if (!world.driveReadable && drive.Exists("ROOT")) {
      ASSERT_EQ(rmdir(drive.Join("ROOT").c_str()), 0);  // the drive is not ready now
    }
  }
  void Expect(const World& world, std::initializer_list<DispatchCase> cases) {
    Enter(world);
    for (const DispatchCase& c : cases) {
      const KeyRow* row = ChosenRow(c.extended ? ExtendedKeyRows : CharKeyRows, c.code);
      Action chosen = row == nullptr ? nullptr : row->action;
      EXPECT_EQ(chosen, c.expected) << (c.extended ? "scan code " : "character ") << int(c.code)
                                    << " with " << world.files << " files, loader "
                                    << world.underLoader << ", drive readable "
                                    << world.driveReadable;
    }
  }
  TempFolder drive;
};

constexpr bool Ext = true, Chr = false;

TEST_F(KeyDispatchTest, WithFilesUnderTheLoaderEveryListedKeyActs) {
  Expect({3, true, true}, {
      {Ext, 0x21, StartMenuBar},  {Ext, 0x20, StartMenuBar},    {Ext, 0x13, StartMenuBar},
      {Ext, 0x1F, StartMenuBar},  {Ext, 0x32, StartMenuBar},    {Ext, 0x1E, StartMenuBar},
      {Ext, 0x48, MoveUp},        {Ext, 0x4B, MoveLeft},        {Ext, 0x4D, MoveRight},
      {Ext, 0x50, MoveDown},      {Ext, 0x49, PageUp},          {Ext, 0x51, PageDown},
      {Ext, 0x53, StartDeleteFiles}, {Ext, 0x2E, StartCopyFiles},
      {Chr, 8, StartGoToParent},  {Chr, 9, StartChangeDirectory}, {Chr, 13, StartExecuteProgram},
      {Chr, 27, RequestQuit},     {Chr, 32, ToggleSelection},   {Chr, 45, ReverseSelection},
  });
}

TEST_F(KeyDispatchTest, KeysOutsideTheTablesDoNothingWhateverTheirCode) {
  Expect({3, true, true}, {
      // Home, End, Ins, F1, F10, Alt+Q, Alt+X: not main-screen keys.
      {Ext, 0x47, nullptr}, {Ext, 0x4F, nullptr}, {Ext, 0x52, nullptr}, {Ext, 0x3B, nullptr},
      {Ext, 0x44, nullptr}, {Ext, 0x10, nullptr}, {Ext, 0x2D, nullptr},
      // Characters whose codes are the scan codes of acting keys stay characters.
      {Chr, 'H', nullptr}, {Chr, 'P', nullptr}, {Chr, 'S', nullptr}, {Chr, '!', nullptr},
      {Chr, 'a', nullptr}, {Chr, 'q', nullptr}, {Chr, 'Q', nullptr}, {Chr, 0, nullptr},
      // Scan codes equal to acting characters stay scan codes.
      {Ext, 27, nullptr}, {Ext, 13, nullptr}, {Ext, 32, StartMenuBar},  // 20h is Alt+D
  });
}

TEST_F(KeyDispatchTest, WithAnEmptyTableOnlyEscTabBackspaceAndTheBarAct) {
  Expect({0, true, true}, {
      {Ext, 0x21, StartMenuBar}, {Ext, 0x1E, StartMenuBar},
      {Ext, 0x48, nullptr}, {Ext, 0x4B, nullptr}, {Ext, 0x4D, nullptr}, {Ext, 0x50, nullptr},
      {Ext, 0x49, nullptr}, {Ext, 0x51, nullptr}, {Ext, 0x53, nullptr}, {Ext, 0x2E, nullptr},
      {Chr, 8, StartGoToParent}, {Chr, 9, StartChangeDirectory}, {Chr, 13, nullptr},
      {Chr, 27, RequestQuit}, {Chr, 32, nullptr}, {Chr, 45, nullptr},
  });
}

TEST_F(KeyDispatchTest, StandAloneEnterDoesNothing) {
  Expect({3, false, true}, {{Chr, 13, nullptr}, {Chr, 32, ToggleSelection}});
}

TEST_F(KeyDispatchTest, TabDoesNothingOnADriveThatCannotBeRead) {
  Expect({3, true, false}, {{Chr, 9, nullptr}, {Chr, 8, StartGoToParent}, {Chr, 27, RequestQuit}});
  EXPECT_LT(dos::GetDiskSpace(0).free, 0) << "the world of this test: a drive not ready";
}

TEST_F(KeyDispatchTest, EscRequestsTheQuitAndAnExtendedKeyReadsItsScanCode) {
  UseHeadlessBackend();
  QuitRequested = false;
  LastKey = 27;
  DispatchCharKey();
  EXPECT_TRUE(QuitRequested);

  QuitRequested = false;
  HeadlessKeys("\x47");  // the second code of Home
  DispatchExtendedKey();
  EXPECT_EQ(LastKey, 0x47);
  EXPECT_FALSE(QuitRequested);
}

}  // namespace
