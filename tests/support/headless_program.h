// Running the whole kernel on the headless console, as the program entry runs it.
//
// The test prepares the world first - the headless backend (UseHeadlessBackend),
// the drives (dos::ConfigureDrives on temporary folders), the heap, the key script
// and a user's screen - then runs the program and looks at what it left: the screen
// memory, the console, the kernel's state and the exit code.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Runs Main with `parameters` inside RunProgram, then hands the DOS state back to
// the link as the entry does, and returns the exit code. The error codes a fresh
// program starts with (LastDosError, PendingIoResult) are reset first. A program
// still waiting for a key when the script has none left fails the test and gives -1.
// `before`, when given, runs first inside the program, before Main: to install an
// exit procedure that the kernel's own must hand over to.
int RunHeadlessProgram(const std::vector<std::string>& parameters,
                       const std::function<void()>& before = {});

// The same, stand-alone: the parameters are just the switch.
int RunStandAlone();
