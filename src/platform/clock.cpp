/*
 * Asks the backend anew on each call; nothing is cached here.
 */
#include "platform/clock.h"

#include "platform/backend.h"

LocalDateTime CurrentDateTime() { return Backend().Now(); }
