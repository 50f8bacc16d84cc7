// The programs refuse a drive setting they cannot read instead of starting on the
// defaults, which would open the whole file system writable.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "loader/shell_quote.h"
#include "support/journey.h"

namespace {

struct Outcome {
  std::string output;  // standard output and error together
  int status;          // the exit status
};

Outcome RunWithDrives(const std::string& program, const std::string& drives) {
  std::string command = "KX_DRIVES=" + QuoteForShell(drives) + " " + QuoteForShell(program) +
                        " </dev/null 2>&1";
  Outcome outcome{"", -1};
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return outcome;
  char buffer[512];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) outcome.output.append(buffer, got);
  int status = pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

TEST(DriveSetting, AMalformedValueIsRefusedInOneLineNamingTheEntry) {
  for (const char* name : {"kx", "vedudeva"}) {
    std::string program = std::string(KX_BUILD_DIR) + "/" + name;
    TEST_NEEDS(IsExecutable(program)) << "the built program " << program;
    for (const auto& [drives, bad] : {std::pair{"C=/tmp;C=/", "\"C=/\""}, {"C=/tmp; 1=/x", "\"1=/x\""},
                                      {"C=/tmp;D", "\"D\""}, {"C=tmp", "\"C=tmp\""}}) {
      Outcome outcome = RunWithDrives(program, drives);
      EXPECT_EQ(outcome.status, 2) << name << " with " << drives;
      EXPECT_EQ(outcome.output.find(std::string(name) + ": KX_DRIVES: " + bad), 0u) << outcome.output;
      EXPECT_EQ(outcome.output.find('\n'), outcome.output.size() - 1) << "one line: " << outcome.output;
    }
  }
}

}  // namespace
