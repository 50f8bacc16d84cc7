/*
 * Sets neither colour nor position, so the line begins at the caller's cursor.
 */
#include "shell/credits.h"

#include "console/message_texts.h"
#include "platform/console/console.h"

void WriteCreditsLine() {
  Write(KernelFileName);
  Write(" ");
  Write(AuthorMark());
  Write(" - ");
  Write(ReleaseDate);
  WriteLine();
}
