// The loader's program entry.
#include <cstdio>
#include <cstring>
#include <string>

#include "loader/kernel_path.h"
#include "loader/loader_loop.h"
#include "platform/dos/dos_drives.h"
#include "platform/pc/heap.h"

#ifndef KX_VERSION
#define KX_VERSION "unknown"
#endif

namespace {

constexpr const char* Usage =
    "Usage: kx [--help | -h | --version]\n"
    "Starts the file manager in the current directory. Commands it runs are run\n"
    "here on the terminal, and the file manager comes back when they end.\n"
    "The exit status is the file manager's last exit code.\n"
    "\n"
    "The drives are host folders, set by KX_DRIVES:\n"
    "  KX_DRIVES='C=/home/ann;D=/mnt/data;A=/media/stick,ro'\n"
    "(without it, C: is the home folder and Z: is /; \",ro\" makes a drive read-only).\n"
    "The keys, the other settings and the exit codes: man kx\n";

// Without a shortName only the long form counts; the null test stands first because strcmp needs a
// real string.
bool IsOption(const char* argument, const char* longName, const char* shortName = nullptr) {
  return std::strcmp(argument, longName) == 0 ||
         (shortName != nullptr && std::strcmp(argument, shortName) == 0);
}

bool IsKnownOption(const char* argument) {
  return IsOption(argument, "--help", "-h") || IsOption(argument, "--version");
}

}  // namespace

// Exit status 2 stands for a bad command line or setting, 1 for a folder or program not found;
// otherwise the status comes from RunLoader.
int main(int argc, char** argv) {
  if (argc == 2 && IsOption(argv[1], "--help", "-h")) {
    std::fputs(Usage, stdout);
    return 0;
  }
  if (argc == 2 && IsOption(argv[1], "--version")) {
    std::puts("kx " KX_VERSION);
    return 0;
  }
  // A known option that gets here has a second argument, since alone it has already returned: kx
  // --help x names x.
  if (argc != 1) {
    // An option of its own given with more names the first one that is too many.
    const char* wrong = IsKnownOption(argv[1]) ? argv[2] : argv[1];
    std::fprintf(stderr, "kx: unknown option: %s (try kx --help)\n", wrong);
    return 2;
  }
  // The heap setting is checked only when the drives pass. Either refusal ends the run here, while
  // the note below is printed and the start goes on.
  if (dos::RefuseMalformedDrives("kx") || RefuseMalformedHeap("kx")) return 2;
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
    // FindKernel only answers empty, so the places are built again here: from /opt/bin/ with the
    // default layout they read /opt/bin/vedudeva or /opt/lib/kx/vedudeva.
    for (const std::string& candidate : KernelCandidates(folder, "vedudeva")) {
      places += (places.empty() ? "" : " or ") + candidate;
    }
    std::fprintf(stderr, "kx: cannot find the program vedudeva: no executable %s\n", places.c_str());
    return 1;
  }
  return RunLoader(kernel);
}
