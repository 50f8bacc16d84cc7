// The loader's work: start the kernel with the mailbox, run the command it leaves,
// start it again with the reload token, until it leaves no command.
#pragma once

#include <string>

// Runs the kernel at `kernelPath` until the user quits; returns the kernel's last
// exit code (1 when the mailbox cannot be made).
int RunLoader(const std::string& kernelPath);

// When COMSPEC is not set or empty: the user's shell (SHELL), else /bin/sh, so that the
// kernel's shell command has something to name.
void ProvideComspec();
