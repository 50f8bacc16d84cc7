#include "platform/pc/activity.h"

namespace {
// Set by every service that is work rather than drawing; cleared by KeyPressed.
bool active = true;
unsigned long long marks = 0;
unsigned long long turns = 0;
}  // namespace

void NoteActivity() {
  active = true;
  ++marks;
}

unsigned long long ActivityMarks() { return marks; }

bool TakeActivity() {
  bool was = active;
  active = false;
  return was;
}

void NoteKeyTurn() { ++turns; }

unsigned long long KeyTurns() { return turns; }
