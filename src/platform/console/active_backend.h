// Which backend (backend.h) the console talks to. Exactly one is active; until a
// program chooses one, the built-in headless backend with an empty key script is.
#pragma once

#include "platform/console/backend.h"

// The active backend.
ConsoleBackend& Backend();
// Makes `backend` the active one (it must outlive its use); nullptr restores the
// built-in headless backend.
void SetBackend(ConsoleBackend* backend);
