// The loader's program entry.
#include <cstdio>
#include <cstring>
#include <string>

#include "loader/kernel_path.h"
#include "loader/loader_loop.h"
#include "platform/dos/dos_drives.h"

namespace {

constexpr const char* Usage =
    "Usage: kx [--help | --version]\n"
    "Starts the file manager in the current directory. Commands it runs are run\n"
    "here on the terminal, and the file manager comes back when they end.\n"
    "The exit status is the file manager's last exit code.\n";

constexpr const char* Version = "kx 1.0\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(Usage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs(Version, stdout);
    return 0;
  }
  if (argc != 1) {
    std::fprintf(stderr, "kx: unknown argument: %s\n", argv[1]);
    std::fputs(Usage, stderr);
    return 2;
  }
  if (dos::RefuseMalformedDrives("kx")) return 2;
  std::string note = dos::StartingPlaceNote();
  if (!note.empty()) std::fprintf(stderr, "kx: %s\n", note.c_str());
  std::string folder = OwnFolder();
  if (folder.empty()) {
    std::fputs("kx: cannot find its own directory\n", stderr);
    return 1;
  }
  std::string kernel = FindKernel(folder, "vedudeva");
  if (kernel.empty()) {
    std::string places;
    for (const std::string& candidate : KernelCandidates(folder, "vedudeva")) {
      places += (places.empty() ? "" : " or ") + candidate;
    }
    std::fprintf(stderr, "kx: cannot find the program vedudeva: no executable %s\n", places.c_str());
    return 1;
  }
  return RunLoader(kernel);
}
