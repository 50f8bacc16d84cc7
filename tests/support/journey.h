// The shared set-up of the end-to-end journeys: the programs of the build, tmux, a
// temporary folder of the journey's own, the environment the programs start in,
// and the way a journey waits (Eventually, eventually.h).
//
// A journey that cannot run here (no tmux, a program not built) is skipped on a
// developer's machine and fails under CI (requirement.h).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/eventually.h"
#include "support/requirement.h"
#include "support/temp_folder.h"
#include "support/tmux_session.h"

// The programs of the build: the loader kx, the kernel vedudeva, and kxdemo, the
// terminal backend's demonstration.
std::string LoaderPath();
std::string KernelPath();
std::string DemoPath();

// Whether `command`, run by /bin/sh without output, succeeds ("command -v man").
bool ShellSucceeds(const std::string& command);
// Whether tmux is installed and can start a server here (asked once).
bool TmuxCanStart();
bool IsExecutable(const std::string& path);

class Journey : public ::testing::Test {
 protected:
  // tmux and the three programs. A fixture's own SetUp calls this first and
  // stops when it skipped or failed (`if (IsSkipped() || HasFatalFailure()) return;`)
  // before it starts anything.
  void SetUp() override;

  // Starts `command` (sh -c) in `where` with `environment`, in a terminal of
  // `width` x `height`, and waits until the screen shows `shown` (when given).
  void Start(const std::string& command, const std::string& where,
             const std::vector<std::string>& environment, const std::string& shown = "",
             int width = 80, int height = 25);
  // kx in `where` with the drives `drives` (KX_DRIVES's value), sh as the command
  // interpreter and the journey's folder as home, `extra` entries added; waits
  // until the screen shows `shown`.
  void StartLoader(const std::string& drives, const std::string& where, const std::string& shown,
                   const std::vector<std::string>& extra = {});
  // The kernel alone (vedudeva -DIRU) on the journey's folder as C:, `extra`
  // entries added; waits for the panel's bottom row.
  void StartKernel(const std::vector<std::string>& extra = {});
  // Esc, and the program ends with status 0.
  void Quit();

  // Sends `bytes` so that the program of the pane named `program` reads them in
  // one read of their own: it is stopped while they arrive and let go once they
  // all wait in its terminal; returns when it has read them, with the program
  // stopped again at once for `ThenStop` (the next call lets it go). False when
  // that could not be brought about (no such program, the terminal unreadable).
  enum Afterwards { ThenRun, ThenStop };
  bool SendBytesReadAsOne(const std::string& program, const std::string& bytes,
                          Afterwards afterwards = ThenRun);

  TempFolder folder;  // the journey's files; also the programs' home
  std::unique_ptr<TmuxSession> session;
};
