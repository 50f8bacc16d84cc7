// A command run by /bin/sh without a terminal, for the tests of what a user or a
// packager runs: its standard output, its standard error and its exit status.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "loader/shell_quote.h"
#include "support/temp_folder.h"

struct Outcome {
  std::string out, err;
  int status = -1;
};

// Runs `command` as given (its redirections included) with no standard input:
// what it writes on the pipe, and its exit status.
inline Outcome RunOnPipe(const std::string& command) {
  Outcome run;
  FILE* pipe = popen((command + " </dev/null").c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, got);
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Standard error goes through a file of `scratch`, so the two are kept apart.
inline Outcome RunCommand(const std::string& command, const TempFolder& scratch) {
  Outcome run = RunOnPipe(command + " 2>" + QuoteForShell(scratch.Join("stderr")));
  run.err = scratch.Read("stderr");
  return run;
}

// Standard output and standard error in one text, in the order they came.
inline Outcome RunMerged(const std::string& command) { return RunOnPipe(command + " 2>&1"); }
