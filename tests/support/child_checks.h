// Checks run in a forked child of the test: for a body that might block for good
// (the test then fails instead of hanging) and for one that must run without the
// super-user's rights, which no permission refuses (so that a test of what
// permissions refuse proves something where the tests run as root, as CI does).
//
// The child starts with the parent's state (drives, kernel state); its EXPECTs
// report in the child's output as usual, and the parent fails the test when any
// failed.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Runs `body` in a child and waits for it, for at most Eventually's deadline
// (eventually.h): a child still running then is killed and the test fails.
void ExpectInChild(const std::function<void()>& body);

// The same in a child that has no more rights than an ordinary user. As root,
// `folders` (with all in them) are first given to `nobody` and the child becomes
// `nobody`; as any other user the child keeps the user's identity and the
// folders stay as they are.
void ExpectUnprivileged(const std::vector<std::string>& folders, const std::function<void()>& body);
