#include "platform/dos/dos_hidden_names.h"

#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/host/host_calls.h"
#include "platform/pc/monotonic_clock.h"

namespace dos {

namespace {

// A tag of this machine, so that the sweep of a shared network drive leaves alone
// what a copy on another machine is writing there: its process numbers say
// nothing here.
const std::string& MachineTag() {
  static std::string tag;
  if (tag.empty()) {
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    std::uint32_t hash = 2166136261u;
    for (const char* c = name; *c != '\0'; ++c) hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
    char text[16];
    std::snprintf(text, sizeof text, "%08x", hash);
    tag = text;
  }
  return tag;
}

}  // namespace

std::string HiddenCopyName() {
  static unsigned counter = 0;
  char name[96];
  std::snprintf(name, sizeof name, "%s%s-%d-%u-%lx", HiddenCopyPrefix.data(), MachineTag().c_str(),
                static_cast<int>(getpid()), ++counter,
                static_cast<unsigned long>(MonotonicNanoseconds() % 1'000'000'000));
  return name;
}

// A process number in use again keeps the name: it may be that process's own.
bool IsAbandonedHiddenName(std::string_view name) {
  if (name.substr(0, HiddenCopyPrefix.size()) != HiddenCopyPrefix) return false;
  name.remove_prefix(HiddenCopyPrefix.size());
  const std::string& tag = MachineTag();
  if (name.size() <= tag.size() || name.substr(0, tag.size()) != tag || name[tag.size()] != '-') {
    return false;
  }
  name.remove_prefix(tag.size() + 1);
  long pid = 0;
  std::size_t digits = 0;
  for (; digits < name.size() && digits < 9 && name[digits] >= '0' && name[digits] <= '9'; ++digits) {
    pid = pid * 10 + (name[digits] - '0');
  }
  if (digits == 0 || digits == name.size() || name[digits] != '-' || pid <= 0) return false;
  return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool IsOwnHiddenName(std::string_view name) {
  static const std::string own = std::string(HiddenCopyPrefix) + MachineTag() + "-" + std::to_string(getpid()) + "-";
  return name.substr(0, own.size()) == own;
}

}  // namespace dos
