/*
 * Takes the folder of the running executable, derives from it the places the kernel may stand in,
 * and picks the first that is an executable regular file.
 */
#include "loader/kernel_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

std::string OwnFolder() {
  char buffer[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
  // readlink cuts a long path without an error, so a result that fills the buffer counts as
  // unreadable.
  if (length <= 0 || length == static_cast<ssize_t>(sizeof buffer)) return {};
  std::string self(buffer, static_cast<std::size_t>(length));
  std::size_t slash = self.rfind('/');
  if (slash == std::string::npos) return {};
  return self.substr(0, slash + 1);
}

std::vector<std::string> KernelCandidates(const std::string& folder, const std::string& program) {
  std::vector<std::string> candidates{folder + program};
  // The parent of "/prefix/bin/" is "/prefix/"; the root has none.
  if (folder.size() > 1) {
    // The search starts before the closing slash: in "/usr/bin/" it starts at index 7, finds the
    // slash at 4 and gives "/usr/lib/kx/".
    std::size_t slash = folder.rfind('/', folder.size() - 2);
    if (slash != std::string::npos) {
      candidates.push_back(folder.substr(0, slash + 1) + "lib/kx/" + program);
    }
  }
  return candidates;
}

std::string FindKernel(const std::string& folder, const std::string& program) {
  for (const std::string& candidate : KernelCandidates(folder, program)) {
    struct stat status;
    if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return {};
}
