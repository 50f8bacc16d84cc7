/*
 * Resets the subsystems in order of dependence: host and DOS resources, then the console, then the
 * users of the heap and the heap itself, and last the plain variables. A holder goes before what
 * it holds, so the reset of a new subsystem belongs ahead of anything it still has to give back.
 */
#include "shell/kernel_state.h"

#include "common/compare_report.h"
#include "common/copy_file.h"
#include "common/drive_tests.h"
#include "common/overwrite_warning.h"
#include "core/fatal_error.h"
#include "core/mailbox.h"
#include "core/shell_state.h"
#include "directories/tree_destroy.h"
#include "panel/panel_state.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_handles.h"
#include "platform/dos/dos_listing_cache.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_replace.h"
#include "platform/dos/dos_search.h"
#include "platform/host/fault_injection.h"
#include "platform/pc/bios.h"
#include "platform/pc/heap.h"
#include "platform/pc/monotonic_clock.h"
#include "viewer/viewer_state.h"

namespace {

void ResetShellState() {
  LaunchedByLoader = false;
  QuitRequested = false;
  UserScreen = {};
  // A full 80 by 25 window with attribute 07h, light grey on black, gives ExitReport something
  // valid to restore even when no user window was saved.
  UserWindow = {1, 1, 80, 25, 0x07, 1, 1};
  UserCursorRow = 1;
  UserCursorShape = 0x0607;
  PendingIoResult = 0;
  DetachMailbox();
}

}  // namespace

void ResetKernelState(int cursorRow) {
  // Armed failures are cleared first, or the closing calls below could run into them.
  host::ClearFaults();
  dos::AbandonAllReplacements();  // first: each is an open handle too
  dos::CloseAllHandles();
  dos::ResetSearches();
  dos::ForgetRememberedAliases();
  dos::ResetListingCache();
  dos::ReleaseEntryDirectory();
  dos::ReleaseChosenDirectory();
  ResetBios();
  UseRealClock();
  ResetConsole(cursorRow);
  // What the viewer and the file table still hold goes back to the heap they came
  // from, before that is forgotten.
  Viewer = {};
  ReleaseFileTable();
  ResetHeap();
  ResetShellState();
  ResetPanelState();
  SeedProbeLetters(0);
  PlantedShortCopy = false;
  OverwriteComparison = CompareWithReport;
  StopKey = 0;
}
