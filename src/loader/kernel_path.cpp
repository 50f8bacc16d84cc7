#include "loader/kernel_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace {

// `folder` (with its closing slash) followed by `relative`, each leading "../" of
// it taken off `folder`, so that messages name a plain path. False when it would
// go above the root.
bool JoinFolder(std::string folder, std::string_view relative, std::string& joined) {
  while (relative == ".." || relative.substr(0, 3) == "../") {
    if (folder.size() <= 1) return false;
    folder.erase(folder.rfind('/', folder.size() - 2) + 1);
    relative.remove_prefix(relative.size() > 2 ? 3 : 2);
  }
  joined = folder + std::string(relative);
  if (!joined.empty() && joined.back() != '/') joined += '/';
  return true;
}

}  // namespace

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

std::vector<std::string> KernelCandidates(const std::string& folder, const std::string& program,
                                          std::string_view installed) {
  std::vector<std::string> candidates{folder + program};
  std::string kernelFolder;
  if (JoinFolder(folder, installed, kernelFolder)) candidates.push_back(kernelFolder + program);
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
