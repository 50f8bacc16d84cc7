/*
 * Reads the time through Backend(), so SetBackend switches the clock too.
 */
#include "platform/console/clock.h"

#include "platform/console/active_backend.h"

LocalDateTime CurrentDateTime() { return Backend().Now(); }
