// Every piece of state the kernel keeps between two calls, where it lives, and the
// one reset that puts all of it back as a fresh process finds it.
//
// A run of the kernel is one process: at start-up all of this is as the reset
// leaves it. Tests run the kernel, or a part of it, many times in one process, so
// each fixture starts with `ResetKernelState` instead of knowing the homes itself.
// A subsystem that gets state of its own adds it to this list and to the reset.
//
//   platform/console_state.h   Console: window, cursor, text mode, queued keys,
//                              pending Ctrl+Break; TextAttr (platform/console.h)
//   platform/screen_memory.h   ScreenMemory: the text screen's cells
//   platform/bios.cpp          the cursor shape word and the keyboard controller
//   platform/monotonic_clock.h the test clock, while a test uses one
//   platform/heap.cpp          the program's heap and what it gave out
//   platform/fault_injection.h the host-call failures a test has armed
//   platform/halt.h            ExitCode, ExitProc (reset by RunProgram itself)
//   platform/dos_drives.h      the drive table and current directories (set by
//                              ConfigureDrives, which every fixture calls itself)
//   platform/dos_held_directories.h  the folders held as current directories (with
//                              the drive table) and the selector's choice
//   platform/dos_handles.h     the open files
//   platform/dos_replace.h     the copies being written under no name (none between commands)
//   platform/dos_search.h      the find-first searches in progress
//   platform/dos_names.h       the aliases remembered for host names
//   platform/dos_listing_cache.h  the directory listings kept between calls
//   platform/dos_step_listings.h  remote listings held for the user's step (reset
//                              with the kept listings)
//   core/shell_state.h         LaunchedByLoader, QuitRequested, the user's
//                              screen, window, cursor row and cursor shape
//   core/fatal_error.h         PendingIoResult
//   core/mailbox.h             Mailbox, the loader's link
//   panel/panel_state.h        the file table, cursor, totals, filter, order, the
//                              display choice and LastDosError
//   common/copy_file.h         PlantedShortCopy, a test's planted fault (off)
//   common/drive_tests.cpp     the letters' generator of the write test's scratch names
//   common/overwrite_warning.h OverwriteComparison, what the warning's C answer runs
//   directories/tree_destroy.h StopKey, the tree deletion's key
//   viewer/viewer_state.h      Viewer: the viewed file and its buffers
#pragma once

// Puts every piece of state listed above back as a fresh process has it, with the
// cursor on `cursorRow` (the headless screen's memory is left as it is). The
// drive table is the caller's: it depends on the folders of the test.
void ResetKernelState(int cursorRow = 25);
