/*
 * Runs the kernel inside the test process and returns its exit code, with the error codes cleared
 * before the run and the DOS state given back after it.
 */
#include "support/headless_program.h"

#include <gtest/gtest.h>

#include "core/fatal_error.h"
#include "core/mailbox.h"
#include "panel/panel_state.h"
#include "platform/console/headless.h"
#include "platform/pc/halt.h"
#include "shell/command_line.h"
#include "shell/startup.h"

int RunHeadlessProgram(const std::vector<std::string>& parameters,
                       const std::function<void()>& before) {
  CommandLine line;
  for (const std::string& parameter : parameters) AddParameter(line, parameter);
  // Both are globals, so what an earlier run in the same process left would still stand here.
  LastDosError = 0;
  PendingIoResult = 0;
  int code = -1;
  try {
    code = RunProgram([&] {
      if (before) before();
      Main(line);
    });
  } catch (const HeadlessScriptEnded&) {
    ADD_FAILURE() << "the program still waited for a key after the script's last step";
    return -1;
  }
  ReleaseFileTable();
  HandBackDosState();
  return code;
}

int RunStandAlone() { return RunHeadlessProgram({"-DIRU"}); }
