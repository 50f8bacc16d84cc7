/*
 * Looks up an environment variable through a terminated copy, which getenv needs.
 */
#include "platform/pc/environment.h"

#include <cstdlib>

std::string GetEnv(std::string_view name) {
  std::string key(name);
  const char* value = std::getenv(key.c_str());
  return value == nullptr ? std::string() : std::string(value);
}
