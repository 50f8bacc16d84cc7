// Where the loader finds the kernel: beside its own executable, never through PATH.
#pragma once

#include <string>

// The directory of the running executable (from /proc/self/exe) joined with
// `program`; empty when the executable's own path cannot be read.
std::string ProgramBesideSelf(const std::string& program);
