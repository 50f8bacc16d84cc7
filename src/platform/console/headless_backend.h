// The built-in headless backend (see headless.h for what tests can do with it).
#pragma once

#include "platform/console/backend.h"

// The one headless backend of the process; active until a program chooses another.
ConsoleBackend& BuiltInHeadlessBackend();
