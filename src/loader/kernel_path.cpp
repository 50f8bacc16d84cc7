#include "loader/kernel_path.h"

#include <unistd.h>

#include <climits>

std::string ProgramBesideSelf(const std::string& program) {
  char buffer[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
  if (length <= 0 || length == static_cast<ssize_t>(sizeof buffer)) return {};
  std::string self(buffer, static_cast<std::size_t>(length));
  std::size_t slash = self.rfind('/');
  if (slash == std::string::npos) return {};
  return self.substr(0, slash + 1) + program;
}
