/*
 * Writes a fixed text and halts, so control never comes back. CheckLoaderHandshake relies on that:
 * the code after its call uses Mailbox without testing it.
 */
#include "shell/illegal_execution.h"

#include "console/texts.h"
#include "platform/console/console.h"
#include "platform/pc/halt.h"
#include "shell/credits.h"

void ShowIllegalExecution() {
  WriteBright("VEDUDEVA.EXE : Illegal Execution Error");
  WriteLine();
  WriteLine();
  Write("This is the main ");
  WriteBright("KX");
  Write(" program.");
  WriteLine();
  WriteBright("One of the following errors have occured :");
  WriteLine();
  Write("   - VEDUDEVA.EXE has been not been lauched by KX.EXE");
  WriteLine();
  Write("or - VEDUDEVA.EXE has been launched from a \"dirty\" shell!");
  WriteLine();
  WriteLine();
  WriteCreditsLine();
  Halt(RunCode::NormalEnd);
}
