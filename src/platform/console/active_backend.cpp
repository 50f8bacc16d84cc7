#include "platform/console/active_backend.h"

#include "platform/console/headless_backend.h"

namespace {
// The backend the console talks to; nullptr means the built-in headless one.
ConsoleBackend* active = nullptr;
}  // namespace

ConsoleBackend& Backend() { return active != nullptr ? *active : BuiltInHeadlessBackend(); }

void SetBackend(ConsoleBackend* backend) { active = backend; }
