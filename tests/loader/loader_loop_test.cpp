// The loader's five steps, with a stand-in kernel: a shell script that reads the
// mailbox through its inherited descriptor, logs what it was given, and leaves the
// command its test asks for.
#include "loader/loader_loop.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/dos/dos_drives.h"
#include "platform/link/loader_link.h"
#include "support/temp_folder.h"

namespace {

// $1 and $2 are the descriptor and the mailbox's offset. The script logs its
// parameters, the token and where it runs; then, on the start token, it leaves
// FAKE_COMMAND and FAKE_TAIL and writes FAKE_DIRECTORY as the current directory of
// C: into the link's DOS state, with no device and inode for it (a folder it could
// not hold, so that the loader does not check it); on anything else it leaves no command and ends with
// 7. With FAKE_REFUSE set it touches nothing and ends with 3.
std::string FakeKernelScript() {
  return std::string(R"sh(#!/bin/sh
link=/proc/$$/fd/$1
length=$(od -An -tu1 -j "$2" -N1 "$link" | tr -d ' ')
token=$(dd if="$link" bs=1 skip=$(($2 + 1)) count="$length" 2>/dev/null)
echo "kernel $# $2 $token $(pwd)" >> "$FAKE_LOG"
[ -n "$FAKE_REFUSE" ] && exit 3
put() {
  { printf "\\$(printf %03o "$(printf %s "$2" | wc -c)")"; printf %s "$2"; } |
    dd of="$link" bs=1 seek="$1" conv=notrunc 2>/dev/null
}
if [ "$token" = ")sh") + std::string(StartToken) + R"sh(" ]; then
  put "$2" "$FAKE_COMMAND"
  put $(($2 + 128)) "$FAKE_TAIL"
  printf '%s\0' "$FAKE_DIRECTORY" | dd of="$link" bs=1 seek="$FAKE_DIRECTORY_AT" conv=notrunc 2>/dev/null
  for at in $FAKE_FOLDER_ID_AT; do
    head -c 8 /dev/zero | dd of="$link" bs=1 seek="$at" conv=notrunc 2>/dev/null
  done
  exit 0
fi
put "$2" ""
exit 7
)sh";
}

class LoaderLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dos::ConfigureDrives("C=" + folder.Path(), folder.Path()));
    kernel = folder.Join("kernel.sh");
    folder.MakeFile("kernel.sh", FakeKernelScript());
    folder.MakeFile("hello.sh", "#!/bin/sh\necho \"hello $# $1 $2 $(pwd)\" >> \"$FAKE_LOG\"\n");
    folder.MakeFolder("sub");
    chmod(kernel.c_str(), 0700);
    chmod(folder.Join("hello.sh").c_str(), 0700);
    setenv("FAKE_LOG", folder.Join("log").c_str(), 1);
    std::size_t at = offsetof(LoaderLinkHeader, dosState) + offsetof(dos::DosState, directories) +
                     2 * sizeof(dos::DosState::directories[0]);
    setenv("FAKE_DIRECTORY_AT", std::to_string(at).c_str(), 1);
    std::size_t state = offsetof(LoaderLinkHeader, dosState);
    std::string ids = std::to_string(state + offsetof(dos::DosState, devices) + 2 * sizeof(std::uint64_t)) + " " +
                      std::to_string(state + offsetof(dos::DosState, inodes) + 2 * sizeof(std::uint64_t));
    setenv("FAKE_FOLDER_ID_AT", ids.c_str(), 1);
    setenv("FAKE_DIRECTORY", "", 1);
    setenv("FAKE_TAIL", "", 1);
  }
  void TearDown() override {
    for (const char* name : {"FAKE_LOG", "FAKE_DIRECTORY_AT", "FAKE_FOLDER_ID_AT", "FAKE_DIRECTORY",
                             "FAKE_COMMAND", "FAKE_TAIL", "FAKE_REFUSE"}) {
      unsetenv(name);
    }
  }

  std::string Here() const {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) == nullptr ? std::string() : std::string(buffer);
  }
  std::string KernelLine(std::string_view token) const {
    return "kernel 2 " + std::to_string(LoaderMailboxOffset) + " " + std::string(token) + " " +
           Here() + "\n";
  }

  TempFolder folder;
  std::string kernel;
};

TEST_F(LoaderLoop, RunsTheLeftCommandWhereTheKernelLeftItAndRestartsWithTheReloadToken) {
  setenv("FAKE_COMMAND", "C:\\HELLO.SH", 1);
  setenv("FAKE_TAIL", " one  two", 1);
  setenv("FAKE_DIRECTORY", "SUB", 1);
  EXPECT_EQ(RunLoader(kernel), 7) << "the kernel's last exit code";
  EXPECT_EQ(folder.Read("log"), KernelLine(StartToken) + "hello 2 one two " + folder.Join("sub") +
                                    "\n" + KernelLine(ReloadToken));
}

TEST_F(LoaderLoop, ACommandThatCannotRunGetsOneLineAndTheKernelComesBack) {
  setenv("FAKE_COMMAND", "C:\\MISSING.EXE", 1);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunLoader(kernel), 7);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "kx: C:\\MISSING.EXE: no such program\n");
  EXPECT_EQ(folder.Read("log"), KernelLine(StartToken) + KernelLine(ReloadToken));
}

TEST_F(LoaderLoop, EndsAtOnceWhenTheKernelQuitsOrLeavesTheTokenUntaken) {
  setenv("FAKE_COMMAND", "", 1);
  EXPECT_EQ(RunLoader(kernel), 0);
  EXPECT_EQ(folder.Read("log"), KernelLine(StartToken));

  // A kernel that refused the start (or died before its handshake) leaves the token;
  // the loader must not take it for a command.
  folder.MakeFile("log");
  setenv("FAKE_REFUSE", "1", 1);
  EXPECT_EQ(RunLoader(kernel), 3);
  EXPECT_EQ(folder.Read("log"), KernelLine(StartToken));
}

TEST_F(LoaderLoop, AKernelThatCannotBeStartedEndsTheLoader) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunLoader(folder.Join("no-kernel")), 127);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("kx: cannot run"), std::string::npos);
}

TEST(ProvideComspec, NamesTheUsersShellOnlyWhenComspecIsUnsetOrEmpty) {
  const char* savedComspec = std::getenv("COMSPEC");
  const char* savedShell = std::getenv("SHELL");
  std::string comspec = savedComspec ? savedComspec : "";
  std::string shell = savedShell ? savedShell : "";
  struct Case {
    const char* comspec;  // null: unset
    const char* shell;
    const char* expected;
  };
  const Case cases[] = {{nullptr, "/bin/zsh", "/bin/zsh"},
                        {nullptr, nullptr, "/bin/sh"},
                        {nullptr, "", "/bin/sh"},
                        // An empty COMSPEC names no interpreter: Shell would end the run.
                        {"", "/bin/zsh", "/bin/zsh"},
                        {"C:\\COMMAND.COM", "/bin/zsh", "C:\\COMMAND.COM"}};
  for (const Case& c : cases) {
    c.comspec ? setenv("COMSPEC", c.comspec, 1) : unsetenv("COMSPEC");
    c.shell ? setenv("SHELL", c.shell, 1) : unsetenv("SHELL");
    ProvideComspec();
    EXPECT_STREQ(std::getenv("COMSPEC"), c.expected);
  }
  savedComspec ? setenv("COMSPEC", comspec.c_str(), 1) : unsetenv("COMSPEC");
  savedShell ? setenv("SHELL", shell.c_str(), 1) : unsetenv("SHELL");
}

}  // namespace
