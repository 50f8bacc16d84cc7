// The process environment as the program sees it (COMSPEC and the rest).
#pragma once

#include <string>
#include <string_view>

// The value of the environment variable `name`, or an empty text when it is not set.
// The value is handed over byte for byte.
std::string GetEnv(std::string_view name);
