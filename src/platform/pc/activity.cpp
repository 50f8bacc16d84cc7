#include "platform/pc/activity.h"

namespace {
// Set by every service that is work rather than drawing; cleared by KeyPressed.
bool active = true;
}  // namespace

void NoteActivity() { active = true; }

bool TakeActivity() {
  bool was = active;
  active = false;
  return was;
}
