// The time of day and the date, as the active backend tells them (the host's local
// time on the terminal, a settable clock in the headless backend).
#pragma once

#include "platform/console/date_time.h"

LocalDateTime CurrentDateTime();
