// The programs refuse a setting they cannot read instead of starting on the
// defaults: a drive setting would open the whole file system writable, a heap
// setting would run on a heap the user did not ask for.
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

Outcome RunLine(const std::string& command) {
  Outcome outcome{"", -1};
  FILE* pipe = popen((command + " </dev/null 2>&1").c_str(), "r");
  if (pipe == nullptr) return outcome;
  char buffer[512];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) outcome.output.append(buffer, got);
  int status = pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

// A setting that cannot be read, and the line that must begin the refusal.
struct BadSetting {
  const char* variable;
  const char* value;
  const char* named;
};

const BadSetting BadSettings[] = {
    {"KX_DRIVES", "C=/tmp;C=/", "KX_DRIVES: \"C=/\""},
    {"KX_DRIVES", "C=/tmp; 1=/x", "KX_DRIVES: \"1=/x\""},
    {"KX_DRIVES", "C=/tmp;D", "KX_DRIVES: \"D\""},
    {"KX_DRIVES", "C=tmp", "KX_DRIVES: \"C=tmp\""},
    {"KX_DRIVES", "C=/data,rw", "KX_DRIVES: \"C=/data,rw\""},  // not the folder "/data,rw"
    {"KX_HEAP", "64M", "KX_HEAP: \"64M\""},
    {"KX_HEAP", "-1", "KX_HEAP: \"-1\""},
    {"KX_HEAP", " 4096", "KX_HEAP: \" 4096\""},
    {"KX_HEAP", "99999999999999999999999", "KX_HEAP: \"99999999999999999999999\""},
};

void ExpectRefused(const std::string& command, const std::string& name, const BadSetting& bad) {
  std::string line = std::string(bad.variable) + "=" + QuoteForShell(bad.value) + " " + command;
  Outcome outcome = RunLine(line);
  EXPECT_EQ(outcome.status, 2) << line;
  EXPECT_EQ(outcome.output.find(name + ": " + bad.named), 0u) << line << "\n" << outcome.output;
  EXPECT_EQ(outcome.output.find('\n'), outcome.output.size() - 1) << "one line: " << outcome.output;
}

TEST(Settings, AMalformedValueIsRefusedInOneLineNamingIt) {
  for (const char* name : {"kx", "vedudeva"}) {
    std::string program = std::string(KX_BUILD_DIR) + "/" + name;
    TEST_NEEDS(IsExecutable(program)) << "the built program " << program;
    for (const BadSetting& bad : BadSettings) ExpectRefused(QuoteForShell(program), name, bad);
  }
}

TEST(Settings, TheKernelOnTheLoadersCommandLineSpeaksAsKx) {
  // The user ran kx: whatever the kernel under it says goes under kx's name.
  std::string kernel = QuoteForShell(KernelPath());
  for (const BadSetting& bad : BadSettings) ExpectRefused(kernel + " 3 128", "kx", bad);
}

TEST(Settings, SoundValuesStart) {
  // Without a terminal a start that gets past the settings stops at the terminal.
  std::string kernel = QuoteForShell(KernelPath()) + " -DIRU";
  for (const char* settings : {"KX_HEAP=1048576", "KX_HEAP=", "KX_DRIVES='C=/tmp;D=/,RO'"}) {
    Outcome outcome = RunLine(std::string(settings) + " " + kernel);
    EXPECT_EQ(outcome.status, 1) << settings;
    EXPECT_NE(outcome.output.find("vedudeva: standard input and output must be a terminal"),
              std::string::npos) << settings << "\n" << outcome.output;
  }
}

}  // namespace
