// The link between loader and kernel: one shared file, safe to map, carrying the
// mailbox and the MS-DOS state from one run to the next.
#include "platform/link/loader_link.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/mailbox.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "support/temp_folder.h"
#include "support/test_loader_link.h"

namespace {

TEST(LoaderLink, IsASealedCloseOnExecFileOfTheUserAlone) {
  TestLoaderLink loader;
  int descriptor = loader.Link().descriptor;
  // F_GETFD returns the descriptor's flags as bits, so the test masks out the one it asks about.
  EXPECT_NE(fcntl(descriptor, F_GETFD) & FD_CLOEXEC, 0);
  int seals = fcntl(descriptor, F_GET_SEALS);
  // The seals are a bit set as well. Shrink and grow together fix the file's length, and the seal
  // on sealing keeps that set from being changed later.
  EXPECT_NE(seals & F_SEAL_SHRINK, 0);
  EXPECT_NE(seals & F_SEAL_GROW, 0);
  EXPECT_NE(seals & F_SEAL_SEAL, 0) << "nobody may lift the seals";
  // Touching a mapped page that lies past a file's end raises SIGBUS, so a file cut to 16 bytes
  // would kill whichever side reads the mailbox next.
  EXPECT_NE(ftruncate(descriptor, 16), 0) << "the mapping can never lose its pages";
  struct stat status {};
  ASSERT_EQ(fstat(descriptor, &status), 0);
  // The mask drops the file type bits that st_mode also carries; 0600 is read and write for the
  // owner, nothing for group and others.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(loader.Link().header->mailboxOffset, LoaderMailboxOffset);
  EXPECT_EQ(loader.Command(), "");
  EXPECT_EQ(loader.Parameters(), "");
}

TEST(LoaderLink, KernelAndLoaderSeeTheSameMailbox) {
  TestLoaderLink loader;
  std::vector<std::string> numbers = loader.KernelParameters();
  // The parameters arrive as decimal text, as on a command line. The first is the number of the
  // kernel's descriptor, which the checks below use again.
  ASSERT_TRUE(AttachMailbox(std::stol(numbers[0]), std::stol(numbers[1])));
  loader.SetCommand(StartToken);
  EXPECT_EQ(MailboxCommand(), StartToken);
  SetMailboxCommand("C:\\TOOLS\\RUN.EXE");
  SetMailboxParameters("A B");
  EXPECT_EQ(loader.Command(), "C:\\TOOLS\\RUN.EXE");
  EXPECT_EQ(loader.Parameters(), "A B");
  int kernelDescriptor = std::stoi(numbers[0]);
  EXPECT_NE(fcntl(kernelDescriptor, F_GETFD) & FD_CLOEXEC, 0)
      << "the kernel passes the link to nobody";
  // Nothing may open a file between this call and the check after it: the system gives out the
  // lowest free number, and a reused one would look as if it were still open.
  DetachMailbox();
  EXPECT_EQ(fcntl(kernelDescriptor, F_GETFD), -1) << "detaching closes the kernel's descriptor";
  EXPECT_EQ(loader.Command(), "C:\\TOOLS\\RUN.EXE") << "the loader's view outlives it";
}

TEST(LoaderLink, KeepLinkAcrossExecClearsCloseOnExecOnly) {
  TestLoaderLink loader;
  ASSERT_TRUE(KeepLinkAcrossExec(loader.Link()));
  EXPECT_EQ(fcntl(loader.Link().descriptor, F_GETFD) & FD_CLOEXEC, 0);
}

TEST(MailboxField, TextsAreCutAt127AndALengthBeyondIsReadAs127) {
  LoaderMailbox box{};
  // 200 characters are more than a field holds: the first 127 stay, the other 73 are dropped, and
  // the length says 127.
  std::string long_text(200, 'x');
  SetFieldText(box.command, long_text);
  EXPECT_EQ(box.command.length, 127);
  EXPECT_EQ(FieldText(box.command), std::string(127, 'x'));
  box.parameters.length = 255;  // a damaged length never reaches past the field
  EXPECT_EQ(FieldText(box.parameters).size(), 127u);
}

TEST(MailboxField, WithoutAMailboxNothingIsReadOrWritten) {
  // The attached mailbox is state of the whole process, so the test detaches first and does not
  // depend on which test ran before it.
  DetachMailbox();
  SetMailboxCommand("C:\\X.EXE");
  SetMailboxParameters("Y");
  EXPECT_TRUE(MailboxCommand().Empty());
  EXPECT_TRUE(MailboxParameters().Empty());
}

TEST(Tokens, AreDistinctFitTheFieldAndNeitherIsAPrefixOfTheOther) {
  EXPECT_NE(StartToken, ReloadToken);
  EXPECT_LE(StartToken.size(), MailboxFieldCapacity);
  EXPECT_LE(ReloadToken.size(), MailboxFieldCapacity);
  // Checked in both directions, since a comparison that looks only at the beginning of a command
  // would otherwise take one token for the other.
  EXPECT_FALSE(ReloadToken.starts_with(StartToken));
  EXPECT_FALSE(StartToken.starts_with(ReloadToken));
  EXPECT_FALSE(StartToken.empty()) << "an empty command means the user quit";
}

class DosStateCarriedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    c.MakeFolder("WORK/DEEP");
    d.MakeFolder("DATA");
    std::string spec = "C=" + c.Path() + ";D=" + d.Path();
    ASSERT_TRUE(dos::ConfigureDrives(spec, c.Path()));
  }
  // Drives count from 1 here (3 is C:, 4 is D:), but from 0 in SelectDisk and CurrentDisk (2 is
  // C:, 3 is D:). The path comes back without drive letter or leading backslash, so a root is the
  // empty string.
  static std::string Directory(int drive) {
    std::string path;
    EXPECT_EQ(dos::GetCurrentDirectory(drive, path), dos::NoError);
    return path;
  }
  TempFolder c, d;
  TestLoaderLink loader;
};

TEST_F(DosStateCarriedTest, TheCurrentDriveAndDirectoriesComeBackFromTheLink) {
  ASSERT_EQ(dos::ChangeDirectory("C:\\WORK\\DEEP"), dos::NoError);
  ASSERT_EQ(dos::ChangeDirectory("D:\\DATA"), dos::NoError);
  dos::SelectDisk(3);  // D:
  StoreDosState(loader.Link());

  // The next run starts afresh in the host's working directory, on C:.
  ASSERT_TRUE(dos::ConfigureDrives("C=" + c.Path() + ";D=" + d.Path(), c.Path()));
  // Proves that the new configuration dropped the old drive; otherwise the 3 expected below could
  // be left over instead of read from the link.
  ASSERT_EQ(dos::CurrentDisk(), 2);
  TakeDosState(loader.Link());
  EXPECT_EQ(dos::CurrentDisk(), 3);
  EXPECT_EQ(Directory(3), "WORK\\DEEP");
  EXPECT_EQ(Directory(4), "DATA");
}

// A program run at a root is run only in the folder the root was (the loader's
// child compares the folder it entered with it).
TEST_F(DosStateCarriedTest, ARootIsLeftAsTheFolderItWas) {
  StoreDosState(loader.Link());
  std::uint64_t device = 0, inode = 0;
  // Device and inode together identify a folder whatever path leads to it, so they can be compared
  // with a plain stat of the host folder behind C:\.
  ASSERT_TRUE(LeftCurrentFolder(loader.Link(), device, inode));
  struct stat root {};
  ASSERT_EQ(stat(c.Path().c_str(), &root), 0);
  EXPECT_EQ(device, static_cast<std::uint64_t>(root.st_dev));
  EXPECT_EQ(inode, static_cast<std::uint64_t>(root.st_ino));
}

TEST_F(DosStateCarriedTest, ADamagedStateCannotOverrunItsFields) {
  // C: stands in WORK when the damaged state is taken, so the empty path at the end shows a real
  // return to the root, not a drive that never moved.
  ASSERT_EQ(dos::ChangeDirectory("C:\\WORK"), dos::NoError);
  StoreDosState(loader.Link());
  for (auto& directory : loader.Link().header->dosState.directories) {
    std::memset(directory, 'A', sizeof directory);  // no terminating NUL anywhere
  }
  TakeDosState(loader.Link());
  EXPECT_EQ(Directory(3), "") << "a directory that does not exist leaves the drive at its root";
}

TEST_F(DosStateCarriedTest, AliasesKeepNamingTheirFilesInTheNextRun) {
  // Two names of one alias form; only the later one (by host name) is there.
  const std::string first = "collide_a.txt", second = "collide_b.txt";
  c.MakeFile("WORK/" + second, "shown first");
  dos::SearchRec rec;
  ASSERT_EQ(dos::FindFirst("C:\\WORK\\*.TXT", dos::AnyFile, rec), dos::NoError);
  std::string shown = rec.name;
  // The name is too long for eight characters, so the alias keeps its first six and adds ~1.
  // collide_a.txt shortens to the same form.
  ASSERT_EQ(shown, "COLLID~1.TXT");
  StoreDosState(loader.Link());

  // The next run: a new process knows nothing, and the newcomer sorts first.
  dos::ForgetRememberedAliases();
  ASSERT_TRUE(dos::ConfigureDrives("C=" + c.Path() + ";D=" + d.Path(), c.Path()));
  // The aliases must be back before the newcomer is looked up: numbered afresh in name order,
  // collide_a.txt would come first and take COLLID~1.TXT.
  TakeDosState(loader.Link());
  c.MakeFile("WORK/" + first, "newcomer");
  dos::Handle handle;
  ASSERT_EQ(dos::Open("C:\\WORK\\" + shown, dos::OpenForReading, handle), dos::NoError);
  char text[16] = {};
  std::uint32_t done = 0;
  ASSERT_EQ(dos::Read(handle, text, sizeof text, done), dos::NoError);
  EXPECT_EQ(dos::Close(handle), dos::NoError);
  // The two files differ in their text, so the 11 bytes read tell which of them the alias opened.
  EXPECT_EQ(std::string(text, done), "shown first") << "the alias must name the file the panel showed";
}

}  // namespace
