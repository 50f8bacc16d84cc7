// Where the loader finds the kernel: beside its own executable, or in the library
// folder of an installed layout, never through PATH.
#pragma once

#include <string>
#include <vector>

// The folder that holds the running executable (from /proc/self/exe), with its
// closing slash; empty when the executable's own path cannot be read.
std::string OwnFolder();

// The places `program` may stand for a loader in `folder` (an absolute folder with
// its closing slash), in the order they are tried: the folder itself (the build
// tree, or a copy of both programs side by side), then lib/kx/ of the folder's
// parent (an installation: <prefix>/bin/kx and <prefix>/lib/kx/vedudeva).
std::vector<std::string> KernelCandidates(const std::string& folder, const std::string& program);

// The first of the candidates that is an executable regular file; empty when none is.
std::string FindKernel(const std::string& folder, const std::string& program);
