// The switch of a real terminal (a pseudo-terminal here) to raw key input.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host/fault_injection.h"
#include "platform/terminal/terminal_device.h"

namespace {

class TerminalModes : public ::testing::Test {
 protected:
  void SetUp() override {
    host::ClearFaults();
    // O_NOCTTY keeps the pseudo-terminal from becoming the test process's controlling terminal.
    // The slave end can be opened only after grantpt and unlockpt have succeeded on the master.
    master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    const char* term = getenv("TERM");
    if (term != nullptr) savedTerm = term;
    setenv("TERM", "xterm", 1);
  }
  void TearDown() override {
    host::ClearFaults();
    if (savedTerm.empty()) unsetenv("TERM"); else setenv("TERM", savedTerm.c_str(), 1);
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }

  // A descriptor still at -1 was not opened; TearDown runs even when an assertion in SetUp fails,
  // so it tests both before closing.
  int master = -1;
  int slave = -1;
  // Empty stands for a TERM that was not set, which TearDown removes again.
  std::string savedTerm;
};

TEST_F(TerminalModes, ARefusedSwitchToRawInputRefusesTheTerminal) {
  termios before{};
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  // With a null new action sigaction only reports the current handler, here the one to compare
  // with afterwards.
  struct sigaction oldTerm{};
  sigaction(SIGTERM, nullptr, &oldTerm);

  host::InjectFault(host::Call::TerminalModes, 1, EIO);
  EXPECT_FALSE(StartTerminalOn(slave, slave));
  // A false result alone could come from a refusal before the modes were touched, and the
  // comparisons below would then prove nothing.
  ASSERT_GE(host::CallCount(host::Call::TerminalModes), 1) << "the switch was reached";

  termios after{};
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag) << "the user's line editing and echo stay";
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  struct sigaction nowTerm{};
  sigaction(SIGTERM, nullptr, &nowTerm);
  EXPECT_EQ(nowTerm.sa_handler, oldTerm.sa_handler) << "the guards are taken down again";
}

}  // namespace
