// Tests of what the host's permissions refuse, run without the super-user's rights,
// which no permission refuses: so that they also prove something where the tests
// run as root (CI does).
#pragma once

#include <functional>
#include <string>
#include <vector>

// Runs `body` in a forked child that has no more rights than an ordinary user,
// and fails the test when anything in it failed. As root, `folders` (with all in
// them) are first given to `nobody` and the child becomes `nobody`; as any other
// user the child keeps the user's identity and the folders stay as they are. The
// child starts with the parent's state (drives, kernel state) and its EXPECTs
// report in the child's output as usual.
void ExpectUnprivileged(const std::vector<std::string>& folders, const std::function<void()>& body);
