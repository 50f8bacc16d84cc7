// DOS paths on a real drive: matching, cutting, "..", symbolic links, limits.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "dos_fixture.h"

namespace {

using DosPaths = DosDrive;

// A text shorter than the prefix compares unequal, so it gives false and reads nothing past its
// end.
bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

TEST_F(DosPaths, ComponentsMatchCaseBlindAndLongOnesAreCut) {
  disk.MakeFile("Docs/readme.txt", "hello");
  disk.MakeFile("Docs/longfile.txt", "cut");
  struct Case {
    const char* path;
    const char* host;
  } cases[] = {
      {"C:\\DOCS\\README.TXT", "Docs/readme.txt"},
      {"c:/docs/ReadMe.Txt", "Docs/readme.txt"},
      {"\\docs\\longfilename.txtx", "Docs/longfile.txt"},
      {"C:DOCS\\README.TXT", "Docs/readme.txt"},
      {"C:\\DOCS\\.\\..\\DOCS\\README.TXT", "Docs/readme.txt"},
      {"C:\\DOCS\\", "Docs"},
  };
  // Each component is cut to eight characters and three before it is matched, so LONGFILENAME.TXTX
  // finds longfile.txt. The result carries the host's own spelling, and a closing backslash leaves
  // no slash at its end.
  for (const Case& c : cases) {
    std::string host;
    ASSERT_EQ(dos::HostPath(c.path, host), dos::NoError) << c.path;
    EXPECT_EQ(host, disk.Join(c.host)) << c.path;
  }
}

TEST_F(DosPaths, RelativePathsStartAtTheCurrentDirectory) {
  disk.MakeFile("a/b/file.txt", "x");
  ASSERT_EQ(dos::ChangeDirectory("C:\\A\\B"), dos::NoError);
  std::string host;
  ASSERT_EQ(dos::HostPath("FILE.TXT", host), dos::NoError);
  EXPECT_EQ(host, disk.Join("a/b/file.txt"));
  // The two ".." take off B and A, and A is then looked up again from the root.
  ASSERT_EQ(dos::HostPath("..\\..\\A", host), dos::NoError);
  EXPECT_EQ(host, disk.Join("a"));
}

TEST_F(DosPaths, DotDotNeverClimbsAboveTheRoot) {
  TempFolder outside;
  outside.MakeFile("secret.txt", "no");
  disk.MakeFolder("sub");
  for (const char* path : {"C:\\..\\..\\..\\SECRET.TXT", "..\\..\\SECRET.TXT", "C:/sub/../../x",
                           "C:\\SUB\\..\\..\\..\\.."}) {
    std::string host;
    ASSERT_EQ(dos::HostPath(path, host), dos::NoError) << path;
    // A missing last component is no error to HostPath, so only the prefix tells whether the path
    // has left the drive.
    EXPECT_TRUE(StartsWith(host, disk.Path())) << path << " -> " << host;
  }
  dos::Handle h;
  // The surplus ".." stays at the root. That directory exists and the file does not, hence
  // FileNotFound and not PathNotFound.
  EXPECT_EQ(dos::Open("C:\\..\\SECRET.TXT", dos::OpenForReading, h), dos::FileNotFound);
}

TEST_F(DosPaths, SymbolicLinksStandingInsideAreFollowedAndNothingElseLeadsOut) {
  TempFolder outside;
  outside.MakeFile("inner/data.txt", "through the link");
  ASSERT_EQ(symlink(outside.Join("inner").c_str(), disk.Join("link").c_str()), 0);
  std::string host;
  ASSERT_EQ(dos::HostPath("C:\\LINK\\DATA.TXT", host), dos::NoError);
  EXPECT_EQ(host, disk.Join("link/data.txt")) << "built from the link that stands inside";
  // ".." after the link is lexical: back to the drive's root, not the link target's parent.
  ASSERT_EQ(dos::HostPath("C:\\LINK\\..\\..\\INNER", host), dos::NoError);
  // The first ".." takes LINK off and the second stays at the root. INNER matches nothing there,
  // so it becomes the new lower-case name inner.
  EXPECT_EQ(host, disk.Join("inner"));
  EXPECT_EQ(dos::ChangeDirectory("C:\\LINK"), dos::NoError);
  // From C:\LINK the two ".." end at the root again, which has no INNER. Here INNER is a directory
  // on the way and not the last component, so HostPath itself fails.
  EXPECT_EQ(dos::HostPath("..\\..\\INNER\\DATA.TXT", host), dos::PathNotFound)
      << "the link's target's parent is not reached";
  dos::Handle h;
  EXPECT_EQ(dos::Open("..\\..\\INNER\\DATA.TXT", dos::OpenForReading, h), dos::PathNotFound);
}

TEST_F(DosPaths, MalformedPathsAndUnknownDrivesAreRefused) {
  disk.MakeFile("a/f.txt");
  dos::Handle h;
  dos::SearchRec rec;
  // F.TXT does stand in A, so the doubled backslash alone is what fails here.
  EXPECT_EQ(dos::Open("C:\\A\\\\F.TXT", dos::OpenForReading, h), dos::PathNotFound);
  EXPECT_EQ(dos::Open("C:\\A+B\\F.TXT", dos::OpenForReading, h), dos::PathNotFound);
  EXPECT_EQ(dos::Open("Q:\\F.TXT", dos::OpenForReading, h), dos::PathNotFound);
  EXPECT_EQ(dos::Open("C:\\A\\F?.TXT", dos::OpenForReading, h), dos::PathNotFound);
  EXPECT_EQ(dos::FindFirst("Q:\\*.*", dos::AnyFile, rec), dos::PathNotFound);
  EXPECT_EQ(dos::FindFirst("C:\\A\\F|.*", dos::AnyFile, rec), dos::PathNotFound);
  EXPECT_EQ(dos::Open("C:\\A\\F.TXT\\G", dos::OpenForReading, h), dos::PathNotFound)
      << "a file used as a directory";
}

TEST_F(DosPaths, DirectoryPartsLongerThanMsDosAllowsAreRefused) {
  // 7 levels of 8.3 names: 7 * 12 + 6 = 90 characters.
  std::string host, dos = "C:";
  for (int i = 0; i < 7; ++i) {
    host += (i ? "/" : "") + std::string("dir") + std::to_string(i) + "xxxx.ext";
    dos += "\\DIR" + std::to_string(i) + "XXXX.EXT";
  }
  disk.MakeFile(host + "/file.txt", "deep");
  // A level takes 13 characters, a backslash and the 12 of its name. Five levels are 65 with the
  // first backslash and 64 without it; six are 77 without it.
  std::string five = dos.substr(0, 2 + 5 * 13);   // 64 characters after "C:\"
  std::string six = dos.substr(0, 2 + 6 * 13);
  EXPECT_EQ(dos::ChangeDirectory(five), dos::NoError);
  EXPECT_EQ(dos::ChangeDirectory(six), dos::PathNotFound);
  dos::SearchRec rec;
  EXPECT_EQ(dos::FindFirst(six + "\\*.*", dos::AnyFile, rec), dos::PathNotFound);
  EXPECT_EQ(dos::MakeDirectory(six + "\\NEW"), dos::AccessDenied);
  // The parent fits exactly at 64, and "\NEW" would bring it to 68.
  EXPECT_EQ(dos::MakeDirectory(five + "\\NEW"), dos::AccessDenied) << "the new one would be too long";
  std::string current;
  ASSERT_EQ(dos::GetCurrentDirectory(0, current), dos::NoError);
  // The refused change to six levels left the five-level directory current. Its text has neither
  // the drive nor the first backslash.
  EXPECT_EQ(current.size(), 64u);
}

TEST_F(DosPaths, NewNamesBecomeLowerCaseHostNames) {
  std::string host;
  // The DOS byte 0x82 is an e with an acute accent, which UTF-8 writes as the two bytes C3 A9.
  ASSERT_EQ(dos::HostPath("C:\\NEW\x82.TXT", host), dos::NoError);
  EXPECT_EQ(host, disk.Join("new\xC3\xA9.txt"));
  ASSERT_EQ(dos::MakeDirectory("C:\\MIXED.DIR"), dos::NoError);
  EXPECT_TRUE(disk.Exists("mixed.dir"));
}

}  // namespace
