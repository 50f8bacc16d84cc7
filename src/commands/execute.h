// Running programs through the loader: the file under the cursor (with the
// parameters the user types), the command interpreter, and the archiver items that
// start nothing.
//
// The kernel never starts a program itself. It leaves the command in the loader's
// mailbox, sets QuitRequested and ends normally; the loader runs the command and
// starts the kernel again.
#pragma once

#include <string_view>

#include "core/command_row.h"
#include "platform/pc/keys.h"

// The longest parameters text the prompt takes.
inline constexpr int ExecuteParametersWidth = 50;

// Runs the cursor entry, which must be an EXE, COM or BAT file (any other gets the
// " User-Error " box and nothing else happens), after asking for its parameters. A
// batch file, and parameters with a redirection or a pipe, go through the command
// interpreter (COMSPEC, tail "/C NAME params"); any other program runs directly
// (its full path, tail the parameters). Esc in the prompt keeps the typed text in
// the mailbox for the next prompt of this run and runs nothing. Reached only with a
// non-empty table under the loader.
void ExecuteProgram();

inline constexpr CommandRow ExecuteProgramRow = {.item = "E(x)ecute           ENTER",
                                                 .key = CharacterKey(Key::Enter),
                                                 .enabled = EnabledWhen::HasFilesUnderLoader,
                                                 .run = ExecuteProgram};

// True when `parameters` holds "<", ">" or "|", which only the command interpreter
// understands.
bool NeedsShell(std::string_view parameters);

// Under the loader: leaves the command interpreter (COMSPEC, empty tail) for the
// loader and ends the run. Stand-alone there is no mailbox and nobody to run it:
// nothing happens.
void StartShell();

inline constexpr CommandRow StartShellRow = {.item = "(S)hell", .run = StartShell};

// The archiver items: a box saying the feature is yet to come, until a key.
void ShowComingSoon();

inline constexpr CommandRow ZipArchiverRow = {.item = "-> (P)Kzip/PKunzip  ",
                                              .run = ShowComingSoon};
inline constexpr CommandRow ArjArchiverRow = {.item = "-> (A)rj", .run = ShowComingSoon};
