// Where the loader finds the kernel: beside its own executable, or in the library
// folder of an installed layout, never through PATH.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The kernel's folder relative to the loader's in an installation, as the build
// set it up ("../lib/kx" for <prefix>/bin/kx and <prefix>/lib/kx/vedudeva).
#ifdef KX_KERNEL_FROM_BINDIR
inline constexpr std::string_view InstalledKernelFolder = KX_KERNEL_FROM_BINDIR;
#else
inline constexpr std::string_view InstalledKernelFolder = "../lib/kx";
#endif

// The folder that holds the running executable (from /proc/self/exe), with its
// closing slash; empty when the executable's own path cannot be read.
std::string OwnFolder();

// The places `program` may stand for a loader in `folder` (an absolute folder with
// its closing slash), in the order they are tried: the folder itself (the build
// tree, or a copy of both programs side by side), then `installed` taken from the
// folder (an installation). Each leading ".." of `installed` goes up one folder; an
// installed place above the root is left out.
std::vector<std::string> KernelCandidates(const std::string& folder, const std::string& program,
                                          std::string_view installed = InstalledKernelFolder);

// The first of the candidates that is an executable regular file; empty when none is.
std::string FindKernel(const std::string& folder, const std::string& program);
